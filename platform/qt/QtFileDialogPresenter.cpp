#include "QtFileDialogPresenter.h"

#include <QDir>
#include <QFileDialog>

#include <vector>

namespace {
CFileDialogPresenter* g_installedFilePresenter = nullptr;

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}
}  // namespace

std::string ConvertFileFilter(const std::string& classicFilter) {
  // Pairs of (description, pattern); an empty description ends the list.
  const auto parts = Split(classicFilter, '|');
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    std::string description = parts[i];
    const std::string patterns = parts[i + 1];
    // Qt reads the patterns from the parentheses; add them when missing.
    if (description.find('(') == std::string::npos) {
      std::string spaced;
      for (char c : patterns) spaced += (c == ';') ? ' ' : c;
      description += " (" + spaced + ")";
    }
    if (!out.empty()) out += ";;";
    out += description;
  }
  return out;
}

namespace {

// The dialog set up from a request; files are chosen by the mode given.
void SetUp(QFileDialog& dialog, const FileDialogRequest& request, QFileDialog::FileMode mode) {
  dialog.setWindowTitle(QString::fromStdString(request.title));
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(mode);
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  const std::string filter = ConvertFileFilter(request.filter);
  if (!filter.empty()) dialog.setNameFilter(QString::fromStdString(filter));
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
}

std::vector<std::string> Run(QFileDialog& dialog) {
  std::vector<std::string> paths;
  if (dialog.exec() != QDialog::Accepted) return paths;
  for (const QString& file : dialog.selectedFiles())
    paths.push_back(QDir::cleanPath(QFileInfo(file).absoluteFilePath()).toStdString());
  return paths;
}

}  // namespace

std::optional<std::string> CQtFileDialogPresenter::Choose(const FileDialogRequest& request) {
  QFileDialog dialog(request.owner);
  SetUp(dialog, request, request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const auto paths = Run(dialog);
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

std::vector<std::string> CQtFileDialogPresenter::ChooseMany(const FileDialogRequest& request) {
  QFileDialog dialog(request.owner);
  SetUp(dialog, request, request.open && request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  return Run(dialog);
}

std::optional<std::string> CQtFileDialogPresenter::ChooseFolder(const FileDialogRequest& request) {
  QFileDialog dialog(request.owner);
  SetUp(dialog, request, QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  const auto paths = Run(dialog);
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

CFileDialogPresenter& GetFileDialogPresenter() {
  static CQtFileDialogPresenter qtPresenter;
  return g_installedFilePresenter ? *g_installedFilePresenter : qtPresenter;
}

void SetFileDialogPresenter(CFileDialogPresenter* presenter) { g_installedFilePresenter = presenter; }
