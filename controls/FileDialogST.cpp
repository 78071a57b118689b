/*
 * Wraps the open and save file dialogs and the folder browser around a string buffer, `m_file`,
 * that the getters read afterwards. DoModal builds a presenter request from the path now in the
 * buffer and the stored flags, then writes the answer back into the buffer. That is one path, or
 * with several files a folder and names split by zero bytes. The getters split the first path with
 * SplitPath. GetStartPosition and GetNextPathName walk the names in the buffer.
 */
#include "FileDialogST.h"

#include "platform/ForcedExtensionPath.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/MessageBoxPresenter.h"

#include <vector>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Name and extension joined, so "C:/a/b.txt" gives "b.txt".
std::string NameOf(const std::string& path) {
  const auto parts = SplitPath(path);
  return parts.name + parts.ext;
}

// The entries of the buffer: up to the first empty one.
std::vector<std::string> Entries(const std::string& buffer, char separator) {
  // Splits at the separator and stops at the first empty entry, so the trailing double zero of a
  // multiple selection ends the walk. A last entry with no separator after it is kept. For
  // example, "dir\0a\0b\0\0" gives dir, a, b.
  std::vector<std::string> entries;
  std::string current;
  for (char c : buffer) {
    if (c != separator) {
      current += c;
      continue;
    }
    if (current.empty()) break;
    entries.push_back(current);
    current.clear();
  }
  if (!current.empty()) entries.push_back(current);
  return entries;
}

}  // namespace

// A drive is taken only when the second character is a colon. Traced: "C:/x/y.tar.gz" gives drive
// "C:", dir "/x/", name "y.tar" and ext ".gz". A name with no dot has an empty extension.
SplitPathParts SplitPath(const std::string& path) {
  SplitPathParts parts;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  // Either slash kind counts, and the name starts after the last one.
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (IsSeparator(rest[i])) nameStart = i + 1;
  parts.dir = rest.substr(0, nameStart);
  const std::string name = rest.substr(nameStart);
  const auto dot = name.find_last_of('.');
  parts.name = dot == std::string::npos ? name : name.substr(0, dot);
  parts.ext = dot == std::string::npos ? std::string() : name.substr(dot);
  return parts;
}

CFileDialogST::CFileDialogST() = default;

// The initial name is cut to kBufferSize - 1 characters.
CFileDialogST::CFileDialogST(bool openDialog, const std::string& defaultExt, const std::string& fileName, DWORD flags,
                             const std::string& filter, QWidget* owner)
    : m_open(openDialog),
      m_flags(flags | OFN_EXPLORER),
      m_defaultExt(defaultExt),
      m_filter(filter),
      m_owner(owner),
      m_file(fileName.substr(0, kBufferSize - 1)) {}

CFileDialogST::~CFileDialogST() = default;

int CFileDialogST::DoModal() {
  FileDialogRequest request;
  request.open = m_open;
  // Only the part before the first zero byte seeds the dialog's folder and name.
  const std::string initial = GetPathName();
  const auto parts = SplitPath(initial);
  request.folder = parts.drive + parts.dir;
  request.fileName = parts.name + parts.ext;
  request.filter = m_filter;
  request.defaultExt = m_defaultExt;
  // A save gets the default extension by the one rule, which the dialog's
  // replace question follows too.
  request.forceExtension = !m_open && !m_defaultExt.empty();
  request.owner = m_owner;
  // Multiple selection needs both an open dialog and OFN_ALLOWMULTISELECT; save dialogs always
  // take one file.
  request.multiple = m_open && (m_flags & OFN_ALLOWMULTISELECT);
  std::vector<std::string> chosen;
  if (request.multiple) {
    chosen = GetFileDialogPresenter().ChooseMany(request);
  } else if (auto one = GetFileDialogPresenter().Choose(request)) {
    chosen.push_back(m_open ? *one : ForcedExtensionPath(*one, m_defaultExt));
  }
  // On cancel the buffer and title keep their old values.
  if (chosen.empty()) return IDCANCEL;
  if (chosen.size() == 1) {
    m_file = chosen.front();
  } else {
    // One folder, then each name, every entry ended by a zero byte.
    const auto first = SplitPath(chosen.front());
    m_file = first.drive + first.dir;
    // A lone "/" is kept, but a longer folder loses its trailing separator: "C:/a/" becomes
    // "C:/a".
    if (m_file.size() > 1 && IsSeparator(m_file.back())) m_file.pop_back();
    m_file += '\0';
    for (const auto& path : chosen) m_file += NameOf(path) + '\0';
    m_file += '\0';  // an empty entry ends the list
  }
  // The title is the first chosen file's name, even with several chosen.
  m_fileTitle = NameOf(chosen.front());
  return IDOK;
}

// With a multiple selection this is the folder, because the buffer's first entry ends at the first
// zero byte.
std::string CFileDialogST::GetPathName() const { return m_file.substr(0, m_file.find('\0')); }

std::string CFileDialogST::GetFileDir() const {
  const auto parts = SplitPath(GetPathName());
  return parts.drive + parts.dir;
}

std::string CFileDialogST::GetNextPathName(POSITION& pos) const {
  if (!(m_flags & OFN_ALLOWMULTISELECT)) {
    pos = 0;
    return GetPathName();
  }
  // With OFN_EXPLORER, which the full constructor always adds, entries split at zero bytes;
  // otherwise they split at spaces.
  const std::vector<std::string> entries = Entries(m_file, (m_flags & OFN_EXPLORER) ? '\0' : ' ');
  // A single entry is a whole path, not a folder.
  if (entries.size() <= 1) {
    pos = 0;
    return entries.empty() ? std::string() : entries.front();
  }
  // Position n names the n-th name after the folder.
  const std::size_t index = pos == 0 ? 1 : pos;
  if (index >= entries.size()) {
    pos = 0;
    return std::string();
  }
  std::string folder = entries.front();
  if (!IsSeparator(folder.back())) folder += '/';
  pos = index + 1 < entries.size() ? index + 1 : 0;
  return folder + entries[index];
}

// The browse flags are ignored, and `m_folder` changes only when a folder is chosen.
int CFileDialogST::SelectFolder(const std::string& title, const std::string& initialFolder, UINT /*browseFlags*/,
                                QWidget* owner) {
  FileDialogRequest request;
  request.title = title;
  request.folder = initialFolder;
  request.owner = owner;
  const auto folder = GetFileDialogPresenter().ChooseFolder(request);
  if (!folder) return IDCANCEL;
  m_folder = *folder;
  return IDOK;
}
