/*
 * Checks the file dialog through a presenter that records every request and answers with the files
 * or folder set on it, answering as a cancel when none is set. The tests cover how SplitPath cuts
 * a path, what an open or save dialog asks and how it splits the answer, the default extension
 * added on save, the buffer left after a cancel, the walk over a multi-select buffer, and the
 * folder browser. Each test sets its answer before calling DoModal or SelectFolder.
 */
#include "support/QtAnsweringPresenters.h"
#include "support/QtTestApp.h"

#include "controls/FileDialogST.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/MessageBoxPresenter.h"

#include <optional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Each test gets its own fixture, so requests and answers never carry over from one test to the
// next.
class FileDialog : public QtFixture {
protected:
  CAnsweringFilePresenter presenter;  // installed for the test's life
};

// The name is cut at the last dot that follows the last separator: "a.b.c" gives "a.b" and ".c",
// while "/dir.d/name" has no extension because its dot lies in the directory. The backslash path
// yields drive "C:", and an empty path gives four empty parts.
TEST(FileDialogPath, SplitsLikeTheRunTimeLibrary) {
  const struct {
    const char* path;
    const char *drive, *dir, *name, *ext;
  } cases[] = {
      {"/home/dsp/presets/hall.qjas", "", "/home/dsp/presets/", "hall", ".qjas"},
      {"/home/dsp/presets/hall", "", "/home/dsp/presets/", "hall", ""},
      {"/home/dsp/a.b.c", "", "/home/dsp/", "a.b", ".c"},
      {"C:\\Presets\\hall.qjas", "C:", "\\Presets\\", "hall", ".qjas"},
      {"hall.qjac", "", "", "hall", ".qjac"},
      {"/dir.d/name", "", "/dir.d/", "name", ""},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    const SplitPathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.drive, c.drive) << c.path;
    EXPECT_EQ(parts.dir, c.dir) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.ext, c.ext) << c.path;
  }
}

// The starting path is split into folder "/home/dsp/" and name "old.qjas" for the request. The
// answer is cut at its last dot, giving title "hall.v2" and extension ".qjas". OFN_EXPLORER is set
// in the flags even though the caller passed only OFN_FILEMUSTEXIST.
TEST_F(FileDialog, OpenDialogAsksThePresenterAndSplitsTheChoice) {
  presenter.files = {"/home/dsp/presets/hall.v2.qjas"};
  CFileDialogST dialog(true, "qjas", "/home/dsp/old.qjas", OFN_FILEMUSTEXIST, "Data File (*.qjas)|*.qjas||");
  ASSERT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(presenter.requests.size(), 1u);
  const FileDialogRequest& asked = presenter.requests[0];
  EXPECT_TRUE(asked.open);
  EXPECT_FALSE(asked.multiple);
  EXPECT_EQ(asked.folder, "/home/dsp/");
  EXPECT_EQ(asked.fileName, "old.qjas");
  EXPECT_EQ(asked.filter, "Data File (*.qjas)|*.qjas||");
  EXPECT_EQ(asked.defaultExt, "qjas");
  EXPECT_EQ(dialog.GetFlags() & OFN_EXPLORER, OFN_EXPLORER);
  EXPECT_EQ(dialog.GetPathName(), "/home/dsp/presets/hall.v2.qjas");
  EXPECT_EQ(dialog.GetFileName(), "hall.v2.qjas");
  EXPECT_EQ(dialog.GetFileTitle(), "hall.v2");
  EXPECT_EQ(dialog.GetFileExt(), ".qjas");
  EXPECT_EQ(dialog.GetFileDir(), "/home/dsp/presets/");
  EXPECT_EQ(dialog.GetFileDrive(), "");
}

// Matching ignores case, so "hall.QJAA" is kept. "hall.txt" becomes "hall.txt.qjaa", and a
// trailing dot is not doubled: "hall." becomes "hall.qjaa". One presenter serves every case, so
// back() is the request of the current case.
TEST_F(FileDialog, SaveNamesTakeTheDefaultExtensionUnlessTheyHaveIt) {
  const struct {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"/tmp/hall", "/tmp/hall.qjaa"},
      {"/tmp/hall.QJAA", "/tmp/hall.QJAA"},
      {"/tmp/hall.txt", "/tmp/hall.txt.qjaa"},
      {"/tmp/hall.", "/tmp/hall.qjaa"},
  };
  for (const auto& c : cases) {
    presenter.files = {c.chosen};
    CFileDialogST dialog(false, "qjaa");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(presenter.requests.back().open);
    EXPECT_TRUE(presenter.requests.back().forceExtension) << "the dialog's question names the file saved";
    EXPECT_EQ(dialog.GetPathName(), c.saved);
  }
}

// With no answer set, the starting path stays as the path name, and a dialog built with no
// arguments has no position to walk from.
TEST_F(FileDialog, CancelLeavesTheBufferAlone) {
  CFileDialogST dialog(true, "", "/home/dsp/start.qjas");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.GetPathName(), "/home/dsp/start.qjas");
  CFileDialogST plain;
  EXPECT_EQ(plain.DoModal(), IDCANCEL);
  EXPECT_EQ(plain.GetStartPosition(), 0u);
}

// The cap of ten stops a walk whose position never reaches zero from looping forever.
std::vector<std::string> Walk(const CFileDialogST& dialog) {
  std::vector<std::string> paths;
  POSITION pos = dialog.GetStartPosition();
  while (pos != 0 && paths.size() < 10) paths.push_back(dialog.GetNextPathName(pos));
  return paths;
}

TEST_F(FileDialog, MultipleSelectionWalksFolderAndNames) {
  presenter.files = {"/home/dsp/a.qjas", "/home/dsp/b.qjas", "/home/dsp/c d.qjas"};
  CFileDialogST dialog(true, "qjas", "", OFN_ALLOWMULTISELECT);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(presenter.requests.back().multiple);
  // The buffer is the folder without its trailing slash, then each name, each ended by a NUL: 10 +
  // 7 + 7 + 9 = 33 bytes, plus the literal's own closing NUL for 34. The walk puts the slash back
  // and keeps "c d.qjas" whole.
  EXPECT_EQ(dialog.FileBuffer(), std::string("/home/dsp\0a.qjas\0b.qjas\0c d.qjas\0", 34));
  EXPECT_EQ(Walk(dialog), (std::vector<std::string>{"/home/dsp/a.qjas", "/home/dsp/b.qjas", "/home/dsp/c d.qjas"}));
}

TEST_F(FileDialog, WalkOverBuffersAsTheDialogLeavesThem) {
  const struct {
    DWORD flags;
    std::string buffer;
    std::vector<std::string> paths;
  } cases[] = {
      {0, "/x/one.qjas", {"/x/one.qjas"}},
      {OFN_ALLOWMULTISELECT, std::string("/x/one.qjas\0", 12), {"/x/one.qjas"}},
      {OFN_ALLOWMULTISELECT, std::string("/x/\0a\0b\0\0", 10), {"/x/a", "/x/b"}},  // no second separator
      {OFN_ALLOWMULTISELECT, std::string("C:\\p\\\0a\0\0", 9), {"C:\\p\\a"}},
      {OFN_ALLOWMULTISELECT, std::string("/\0a\0b\0", 6), {"/a", "/b"}},
  };
  for (const auto& c : cases) {
    CFileDialogST dialog(true, "", "", c.flags);
    dialog.SetFileBuffer(c.buffer);
    EXPECT_EQ(Walk(dialog), c.paths) << c.buffer;
  }
}

// The first call cancels, yet its request still carries the title and the starting folder. Once a
// folder is set, the same dialog returns IDOK and reports that folder.
TEST_F(FileDialog, FolderBrowserStartsWhereAskedAndReportsTheChoice) {
  CFileDialogST dialog;
  EXPECT_EQ(dialog.SelectFolder("Firmware folder", "/home/dsp"), IDCANCEL);
  EXPECT_EQ(presenter.requests.back().folder, "/home/dsp");
  EXPECT_EQ(presenter.requests.back().title, "Firmware folder");
  presenter.folder = "/home/dsp/fw";
  EXPECT_EQ(dialog.SelectFolder("Firmware folder", "/home/dsp"), IDOK);
  EXPECT_EQ(dialog.GetSelectedFolder(), "/home/dsp/fw");
}

}  // namespace

}  // namespace KTV_SUITE_ID
