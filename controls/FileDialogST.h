// A small stand-alone wrapper of the open and save file dialogs and of the
// folder browser, with getters that split the chosen path and a walk over
// a multiple selection. The dialogs go through the program's file-dialog
// presenter, so tests answer them without a window. No window of the
// program uses it; its own file dialogs are the framework's.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>

class QWidget;

// Open/save flags (the ones the wrapper looks at keep their classic values).
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// A place in a multiple selection; 0 is the end.
using POSITION = std::size_t;

// A path split as the run-time library's splitter does: drive ("C:" or
// empty), folder with its trailing separator, name, extension with its dot.
struct SplitPathParts {
  std::string drive, dir, name, ext;
};
SplitPathParts SplitPath(const std::string& path);

class CFileDialogST {
public:
  static constexpr std::size_t kBufferSize = 260;

  // An open dialog with nothing set.
  CFileDialogST();
  // `filter` in the classic form "Data (*.qjas)|*.qjas||"; `defaultExt`
  // without the dot. OFN_EXPLORER is always added to `flags`.
  CFileDialogST(bool openDialog, const std::string& defaultExt = "", const std::string& fileName = "",
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const std::string& filter = "",
                QWidget* owner = nullptr);
  virtual ~CFileDialogST();

  // IDOK when the user chose a file, else IDCANCEL. A save dialog's name
  // gets "." and the default extension unless it already has that one.
  virtual int DoModal();

  std::string GetPathName() const;
  std::string GetFileName() const { return m_fileTitle; }
  std::string GetFileTitle() const { return SplitPath(GetPathName()).name; }
  std::string GetFileExt() const { return SplitPath(GetPathName()).ext; }
  std::string GetFileDir() const;
  std::string GetFileDrive() const { return SplitPath(GetPathName()).drive; }

  POSITION GetStartPosition() const { return m_file.empty() ? 0 : 1; }
  std::string GetNextPathName(POSITION& pos) const;

  // IDOK when a folder was chosen (GetSelectedFolder), else IDCANCEL.
  int SelectFolder(const std::string& title, const std::string& initialFolder, UINT browseFlags = 0,
                   QWidget* owner = nullptr);
  std::string GetSelectedFolder() const { return m_folder; }

  DWORD GetFlags() const { return m_flags; }
  // The file buffer as the dialog left it: one path, or with a multiple
  // selection the folder followed by the names, each ended by a zero byte,
  // and one more zero byte.
  const std::string& FileBuffer() const { return m_file; }
  void SetFileBuffer(const std::string& buffer) { m_file = buffer; }

private:
  bool m_open = true;
  DWORD m_flags = 0;
  std::string m_defaultExt;
  std::string m_filter;
  QWidget* m_owner = nullptr;
  std::string m_file;
  std::string m_fileTitle;
  std::string m_folder;
};
