// A file written beside its target and put in place only once whole: a
// commit puts the new bytes there (a new file rw-r--r--, a replaced one
// keeping its mode), a failed or dropped write leaves the old file as it
// was and no temporary file, and a place that cannot take the file or a
// write cut short says why by kind: a full disk only when its file system
// has no room left, else the system's own reason.
#include "platform/PendingFile.h"
#include "support/PlatformFileSizeLimit.h"
#include "support/PlatformLockedFolder.h"
#include "support/PlatformSmallDisk.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>

// Faults by name in a failure's text.
inline void PrintTo(FileWriteFault fault, std::ostream* out) {
  static const char* const kNames[] = {"None", "NoFolder", "NoPermission", "ReadOnly", "DiskFull", "NotWhole", "Other"};
  *out << kNames[static_cast<int>(fault)];
}

namespace KTV_SUITE_ID {

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) entries.insert(entry.path().filename().string());
  return entries;
}

class PendingFile : public ::testing::Test {
protected:
  // Writes `text` into the pending file as another writer would, by name.
  static void WriteInto(const CPendingFile& file, const std::string& text) {
    std::ofstream(file.TemporaryPath(), std::ios::binary | std::ios::trunc) << text;
  }

  CPlatformTempDir m_dir;
};

TEST_F(PendingFile, ACommitPutsTheWholeFileInPlaceUnderAHiddenNameUntilThen) {
  const std::string target = m_dir.File("report.pdf");
  CPendingFile file;
  ASSERT_TRUE(file.Create(target));
  const fs::path temporary(file.TemporaryPath());
  EXPECT_EQ(temporary.parent_path(), fs::path(m_dir.Path()));
  EXPECT_EQ(temporary.filename().string().front(), '.') << "hidden while it is written";
  EXPECT_EQ(temporary.extension(), ".pdf") << "the writer knows its kind by the extension";
  WriteInto(file, "whole");
  EXPECT_FALSE(fs::exists(target));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Read(target), "whole");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
  EXPECT_EQ(Entries(m_dir.Path()), std::set<std::string>{"report.pdf"});
}

TEST_F(PendingFile, AReplacedFileKeepsItsModeAndAFailedOrDroppedOneStaysAsItWas) {
  const std::string target = m_dir.File("report.pdf");
  const struct {
    const char* what;
    int failure;  // 0: written whole
    bool commit;
    bool replaced;
  } cases[] = {
      {"committed", 0, true, true},
      {"cut short by a full disk", ENOSPC, true, false},
      {"never committed", 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(target, std::ios::trunc) << "old";
    fs::permissions(target, fs::perms(0600));
    {
      CPendingFile file;
      ASSERT_TRUE(file.Create(target));
      WriteInto(file, "new");
      if (c.failure) file.Fail(c.failure);
      if (c.commit) {
        EXPECT_EQ(file.Commit(), c.replaced);
      }
      EXPECT_EQ(file.Fault(), c.failure ? FileWriteFault::DiskFull : FileWriteFault::None);
    }
    EXPECT_EQ(Read(target), c.replaced ? "new" : "old");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
    EXPECT_EQ(Entries(m_dir.Path()), std::set<std::string>{"report.pdf"}) << "no temporary file is left";
  }
}

// The program's own writes: whole, the file takes every byte given; cut
// short, the write fails and the old file stays.
TEST_F(PendingFile, BytesWrittenThroughItArriveWholeOrNotAtAll) {
  const std::string target = m_dir.File("preset.qjas");
  std::ofstream(target) << "old";
  const std::string bytes(4096, 'x');
  {
    CPendingFile file;
    ASSERT_TRUE(file.Create(target));
    ASSERT_TRUE(file.Write(bytes.data(), 100));
    ASSERT_TRUE(file.Write(bytes.data() + 100, bytes.size() - 100));
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(Read(target), bytes);
  {
    CPlatformFileSizeLimit limit(1024);
    CPendingFile file;
    ASSERT_TRUE(file.Create(target));
    EXPECT_FALSE(file.Write("new", 3) && file.Write(bytes.data(), bytes.size()));
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(Read(target), bytes) << "the old file stays as it was";
  EXPECT_EQ(Entries(m_dir.Path()), std::set<std::string>{"preset.qjas"}) << "no temporary file is left";
}

// A file cut short, by the program's own writes or by another writer that
// stops without a word: the disk is said to be full only when its file
// system has no room left; otherwise the file is not whole, for the
// system's reason when there is one.
TEST_F(PendingFile, AFileCutShortSaysWhatStoppedIt) {
  // FullDiskLater: the disk fills after the writer's last bytes, which end
  // inside a block, so one byte more still fits.
  enum class Stop { Nothing, FileSizeLimit, FullDisk, FullDiskLater };
  const struct {
    const char* what;
    Stop stop;
    bool ownWrite;
    FileWriteFault fault;
    const char* reason;
  } cases[] = {
      {"a full disk, own write", Stop::FullDisk, true, FileWriteFault::DiskFull, "No space left on device"},
      {"a full disk, another writer", Stop::FullDisk, false, FileWriteFault::DiskFull, "No space left on device"},
      {"a disk full after the writer's last bytes", Stop::FullDiskLater, false, FileWriteFault::DiskFull,
       "No space left on device"},
      {"a file-size limit with room left, own write", Stop::FileSizeLimit, true, FileWriteFault::NotWhole,
       "File too large"},
      {"a file-size limit with room left, another writer", Stop::FileSizeLimit, false, FileWriteFault::NotWhole,
       "File too large"},
      {"a writer that stopped with room left and nothing in its way", Stop::Nothing, false, FileWriteFault::NotWhole,
       ""},
  };
  CPlatformSmallDisk disk(m_dir.File("small"), CPlatformSmallDisk::Access::Writable);
  const std::string bytes(16 * 1024, 'x');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool onDisk = c.stop == Stop::FullDisk || c.stop == Stop::FullDiskLater;
    if (onDisk && !disk.Mounted()) continue;
    const std::string folder = onDisk ? disk.Path() : m_dir.Path();
    const std::string target = folder + "/report.pdf";
    std::ofstream(target, std::ios::trunc) << "old";
    if (onDisk) {
      ASSERT_TRUE(disk.LeaveRoom(c.stop == Stop::FullDisk ? 4096 : 16384));
    }
    const std::set<std::string> before = Entries(folder);
    {
      std::unique_ptr<CPlatformFileSizeLimit> limit;
      if (c.stop == Stop::FileSizeLimit) limit = std::make_unique<CPlatformFileSizeLimit>(1024);
      CPendingFile file;
      ASSERT_TRUE(file.Create(target));
      if (c.ownWrite) {
        EXPECT_FALSE(file.Write(bytes.data(), bytes.size()));
      } else if (c.stop == Stop::FullDiskLater) {
        WriteInto(file, "%PDF");
        ASSERT_TRUE(disk.LeaveRoom(0));
        file.FailUnfinished();
      } else {
        if (c.stop != Stop::Nothing) WriteInto(file, bytes);
        file.FailUnfinished();
      }
      EXPECT_EQ(file.Fault(), c.fault);
      EXPECT_EQ(file.SystemReason(), c.reason);
      EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(Read(target), "old") << "the old file stays as it was";
    EXPECT_EQ(Entries(folder), before) << "no temporary file is left";
  }
  if (!disk.Mounted()) GTEST_SKIP() << "the full-disk rows: " << disk.Why();
}

TEST_F(PendingFile, APlaceThatCannotTakeTheFileSaysWhyByKind) {
  std::ofstream(m_dir.File("plain.txt")) << "a file";
  fs::create_directory(m_dir.File("folder.pdf"));
  const struct {
    const char* what;
    std::string target;
    FileWriteFault fault;
  } cases[] = {
      {"a missing folder", m_dir.File("missing/report.pdf"), FileWriteFault::NoFolder},
      {"a file where the folder should be", m_dir.File("plain.txt/report.pdf"), FileWriteFault::NoFolder},
      {"a folder of that name", m_dir.File("folder.pdf"), FileWriteFault::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPendingFile file;
    EXPECT_FALSE(file.Create(c.target));
    EXPECT_EQ(file.Fault(), c.fault);
    EXPECT_FALSE(file.SystemReason().empty());
    EXPECT_TRUE(file.TemporaryPath().empty());
  }
  {
    CPlatformLockedFolder locked(m_dir.File("locked"));
    ASSERT_TRUE(locked.Refuses()) << "nothing here can make a folder refuse files";
    CPendingFile file;
    EXPECT_FALSE(file.Create(locked.Path() + "/report.pdf"));
    EXPECT_EQ(file.Fault(), FileWriteFault::NoPermission);
  }
  CPlatformSmallDisk readOnly(m_dir.File("read-only"), CPlatformSmallDisk::Access::ReadOnly);
  if (!readOnly.Mounted()) GTEST_SKIP() << "the read-only row: " << readOnly.Why();
  CPendingFile file;
  EXPECT_FALSE(file.Create(readOnly.Path() + "/report.pdf"));
  EXPECT_EQ(file.Fault(), FileWriteFault::ReadOnly);
  EXPECT_EQ(file.SystemReason(), "Read-only file system");
}

// Met on making the file, or on writing it (cut short).
TEST(PendingFileFault, EachSystemErrorHasItsKind) {
  const struct {
    int error;
    FileWriteFault making;
    FileWriteFault writing;
  } cases[] = {
      {0, FileWriteFault::None, FileWriteFault::NotWhole},
      {ENOENT, FileWriteFault::NoFolder, FileWriteFault::NoFolder},
      {ENOTDIR, FileWriteFault::NoFolder, FileWriteFault::NoFolder},
      {EACCES, FileWriteFault::NoPermission, FileWriteFault::NoPermission},
      {EPERM, FileWriteFault::NoPermission, FileWriteFault::NoPermission},
      {EROFS, FileWriteFault::ReadOnly, FileWriteFault::ReadOnly},
      {ENOSPC, FileWriteFault::DiskFull, FileWriteFault::DiskFull},
      {EDQUOT, FileWriteFault::DiskFull, FileWriteFault::DiskFull},
      {EFBIG, FileWriteFault::Other, FileWriteFault::NotWhole},
      {EIO, FileWriteFault::Other, FileWriteFault::NotWhole},
      {EISDIR, FileWriteFault::Other, FileWriteFault::NotWhole},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CPendingFile::FaultOf(c.error), c.making) << c.error;
    EXPECT_EQ(CPendingFile::FaultOf(c.error, true), c.writing) << c.error;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
