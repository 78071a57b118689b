#include "ProgramFileDialog.h"

#include "DialogWindow.h"
#include "MessageBoxPresenter.h"

#include "platform/ForcedExtensionPath.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QShortcut>

#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// %1: the file's name; %2: why it could not be deleted.
struct FileBoxTexts {
  const char* fileNotFound;
  const char* folderNotFound;
  const char* replaceQuestion;
  const char* deleteQuestion;
  const char* writeProtectedQuestion;
  const char* notDeleted;
  const char* folderNotEmpty;
};

const FileBoxTexts kEnglishFileBoxes = {
    "%1\nFile not found.\nCheck the file name and try again.",
    "%1\nFolder not found.\nCheck the folder name and try again.",
    "%1 already exists.\nDo you want to replace it?",
    "Are you sure you want to delete \"%1\"?",
    "\"%1\" is write-protected.\nDo you want to delete it anyway?",
    "\"%1\" cannot be deleted: %2.",
    "the folder is not empty",
};

const FileBoxTexts kChineseFileBoxes = {
    "%1\n找不到文件。\n请检查文件名，然后重试。",
    "%1\n找不到文件夹。\n请检查文件夹名，然后重试。",
    "%1 已存在。\n要替换它吗?",
    "确实要删除“%1”吗?",
    "“%1”有写保护。\n仍要删除它吗?",
    "无法删除“%1”: %2。",
    "文件夹不为空",
};

const FileBoxTexts& FileBoxTextsNow() {
  return CDialogWindow::LanguageIsChinese() ? kChineseFileBoxes : kEnglishFileBoxes;
}

// The name a box calls a path by: its last part, or the path when it ends
// in a separator.
QString BoxNameOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  return name.isEmpty() ? path : name;
}

// A write-protected file (by its owner's bits, as the file shows itself,
// whoever runs the program) is asked about as such.
QString DeleteQuestion(const QString& path) {
  const FileBoxTexts& texts = FileBoxTextsNow();
  std::error_code error;
  const auto status = std::filesystem::status(path.toStdString(), error);
  const bool writeProtected =
      !error && (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
  return QString::fromUtf8(writeProtected ? texts.writeProtectedQuestion : texts.deleteQuestion).arg(BoxNameOf(path));
}

QString WhyNotDeleted(const std::error_code& error) {
  if (error == std::errc::directory_not_empty) return QString::fromUtf8(FileBoxTextsNow().folderNotEmpty);
  return QString::fromStdString(error.message());
}

}  // namespace

CProgramFileDialog::CProgramFileDialog(QWidget* parent) : QFileDialog(parent) {
  setOption(QFileDialog::DontUseNativeDialog);
  // The replace question is the program's own (accept).
  setOption(QFileDialog::DontConfirmOverwrite);
  TakeOverDelete();
}

// Each question is asked while the dialog is still open, in a box it owns,
// so a person who declines is back where they were.
void CProgramFileDialog::accept() {
  if (IsTakingNoInput()) return;
  const FileBoxTexts& texts = FileBoxTextsNow();
  if (const QString missing = MissingChoice(); !missing.isEmpty()) {
    const char* text = fileMode() == QFileDialog::Directory ? texts.folderNotFound : texts.fileNotFound;
    Say(QString::fromUtf8(text).arg(BoxNameOf(missing)), MB_OK | MB_ICONWARNING);
    BackToName();
    return;
  }
  if (const QString existing = FileToReplace(); !existing.isEmpty()) {
    if (Say(QString::fromUtf8(texts.replaceQuestion).arg(BoxNameOf(existing)), MB_YESNO | MB_ICONWARNING) != IDYES) {
      BackToName();
      return;
    }
  }
  QFileDialog::accept();
}

// Once it takes input, the name field has the focus.
void CProgramFileDialog::ReadFirst() {
  std::vector<QWidget*> buttons;
  if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) buttons.push_back(box);
  m_readFirst.Begin(buttons, findChild<QLineEdit*>(QStringLiteral("fileNameEdit")));
}

// The program's own end of the dialogs (EndModalWindowsForExit) rejects it
// however early.
void CProgramFileDialog::closeEvent(QCloseEvent* event) {
  if (IsTakingNoInput()) {
    event->ignore();
    return;
  }
  QFileDialog::closeEvent(event);
}

void CProgramFileDialog::BackToName() {
  if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    name->setFocus();
    name->selectAll();
  }
}

QString CProgramFileDialog::MissingChoice() const {
  if (fileMode() == QFileDialog::AnyFile) return QString();
  for (const QString& file : selectedFiles())
    if (!QFileInfo::exists(file)) return file;
  return QString();
}

// A folder's name is not replaced: the save opens the folder.
QString CProgramFileDialog::FileToReplace() const {
  if (acceptMode() != QFileDialog::AcceptSave || fileMode() != QFileDialog::AnyFile) return QString();
  const QStringList files = selectedFiles();
  if (files.isEmpty()) return QString();
  const QString target = TargetOf(files.front());
  const QFileInfo file(target);
  return file.exists() && !file.isDir() ? target : QString();
}

// The file commands' rule, so the question names the file the save writes.
QString CProgramFileDialog::TargetOf(const QString& path) const {
  return QString::fromStdString(ForcedExtensionPath(path.toStdString(), m_forcedSuffix.toStdString()));
}

int CProgramFileDialog::Say(const QString& text, UINT type) {
  return ShowMessageBox(text.toStdString(), windowTitle().toStdString(), type, 0, this);
}

// The list's Delete key and its menu's Delete come here instead of Qt's
// own question.
void CProgramFileDialog::TakeOverDelete() {
  if (auto* action = findChild<QAction*>(QStringLiteral("qt_delete_action"))) {
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this] { DeleteChosen(); });
  }
  for (QShortcut* key : findChildren<QShortcut*>()) {
    if (key->key() != QKeySequence(QKeySequence::Delete)) continue;
    QObject::disconnect(key, &QShortcut::activated, nullptr, nullptr);
    connect(key, &QShortcut::activated, this, [this] { DeleteChosen(); });
  }
}

// Each file chosen in the list, asked about one at a time.
void CProgramFileDialog::DeleteChosen() {
  auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (!list || !list->selectionModel()) return;
  QStringList paths;
  for (const QModelIndex& row : list->selectionModel()->selectedRows())
    paths.push_back(row.data(QFileSystemModel::FilePathRole).toString());
  for (const QString& path : paths) Delete(path);
}

// A folder goes only when empty, as the system deletes one.
void CProgramFileDialog::Delete(const QString& path) {
  if (path.isEmpty() || Say(DeleteQuestion(path), MB_YESNO | MB_ICONWARNING) != IDYES) return;
  std::error_code error;
  std::filesystem::remove(path.toStdString(), error);
  if (!error) return;
  const QString text = QString::fromUtf8(FileBoxTextsNow().notDeleted).arg(BoxNameOf(path), WhyNotDeleted(error));
  Say(text, MB_OK | MB_ICONWARNING);
}
