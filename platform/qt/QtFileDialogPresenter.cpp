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

std::optional<std::string> CQtFileDialogPresenter::Choose(const FileDialogRequest& request) {
  QFileDialog dialog(request.owner, QString::fromStdString(request.title));
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  const std::string filter = ConvertFileFilter(request.filter);
  if (!filter.empty()) dialog.setNameFilter(QString::fromStdString(filter));
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::cleanPath(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath()).toStdString();
}

CFileDialogPresenter& GetFileDialogPresenter() {
  static CQtFileDialogPresenter qtPresenter;
  return g_installedFilePresenter ? *g_installedFilePresenter : qtPresenter;
}

void SetFileDialogPresenter(CFileDialogPresenter* presenter) { g_installedFilePresenter = presenter; }
