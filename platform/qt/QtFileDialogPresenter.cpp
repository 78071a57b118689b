#include "QtFileDialogPresenter.h"

#include "DialogPlacement.h"
#include "DialogWindow.h"
#include "ModalPresenter.h"
#include "PersonWaitCheck.h"
#include "ProgramFileDialog.h"
#include "ProgramLook.h"
#include "QtLanguage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

#include <array>
#include <map>
#include <utility>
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

enum class DialogKind { Open, Save, Folder };

const QSize kDialogSize(760, 460);
// Size, type and date.
constexpr std::array<int, 3> kColumnWidths = {90, 170, 160};

// What the dialog says, in each language: the program's own words, which
// Qt's translations (CQtLanguage) never replace.
struct DialogTexts {
  const char* title[3];   // by DialogKind
  const char* accept[3];  // the button that chooses
  const char* reject;
  const char* lookIn;
  const char* fileName;
  const char* folderName;
  const char* fileType[2];  // open, save
  const char* columns[4];   // name, size, type, date
  const char* folderType;   // the type column of a folder
  const char* fileTypeSuffix;
  // Tool tips of the buttons, by the object names Qt gives them.
  std::pair<const char*, const char*> toolTips[6];
  // The list's menu items, likewise.
  std::pair<const char*, const char*> menuItems[4];
};

const DialogTexts kEnglish = {
    {"Open", "Save As", "Browse For Folder"},
    {"&Open", "&Save", "&Choose"},
    "Cancel",
    "Look in:",
    "File name:",
    "Folder:",
    {"Files of type:", "Save as type:"},
    {"Name", "Size", "Type", "Date Modified"},
    nullptr,
    nullptr,
    {{"backButton", "Back"},
     {"forwardButton", "Forward"},
     {"toParentButton", "Up One Level"},
     {"newFolderButton", "Create New Folder"},
     {"listModeButton", "List"},
     {"detailModeButton", "Details"}},
    {{"qt_rename_action", "&Rename"},
     {"qt_delete_action", "&Delete"},
     {"qt_show_hidden_action", "Show &hidden files"},
     {"qt_new_folder_action", "&New Folder"}},
};

const DialogTexts kChinese = {
    {"打开", "另存为", "浏览文件夹"},
    {"打开(&O)", "保存(&S)", "选择(&C)"},
    "取消",
    "查找范围:",
    "文件名:",
    "文件夹:",
    {"文件类型:", "保存类型:"},
    {"名称", "大小", "类型", "修改日期"},
    "文件夹",
    " 文件",
    {{"backButton", "后退"},
     {"forwardButton", "前进"},
     {"toParentButton", "向上一级"},
     {"newFolderButton", "新建文件夹"},
     {"listModeButton", "列表"},
     {"detailModeButton", "详细信息"}},
    {{"qt_rename_action", "重命名(&R)"},
     {"qt_delete_action", "删除(&D)"},
     {"qt_show_hidden_action", "显示隐藏的文件(&H)"},
     {"qt_new_folder_action", "新建文件夹(&N)"}},
};

const DialogTexts& TextsNow() { return CDialogWindow::LanguageIsChinese() ? kChinese : kEnglish; }

// The file types a filter names, by lower-case extension: "Data File
// (*.qjas)|*.qjas||" types .qjas files "Data File". A description that is
// only patterns (".bin (*.bin)") names nothing.
std::map<QString, QString> FilterTypeNames(const std::string& classicFilter) {
  std::map<QString, QString> names;
  const auto parts = Split(classicFilter, '|');
  for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
    const QString name = QString::fromStdString(parts[i]).section(QLatin1Char('('), 0, 0).trimmed();
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('*'))) continue;
    for (const std::string& pattern : Split(parts[i + 1], ';')) {
      const QString p = QString::fromStdString(pattern).trimmed();
      if (p.startsWith(QLatin1String("*.")) && !p.mid(2).contains(QLatin1Char('*'))) {
        names.emplace(p.mid(2).toLower(), name);
      }
    }
  }
  return names;
}

// The file list's column titles in the program's language, and in Chinese
// its type texts too ("Folder", "qjas File"). The program's own files are
// typed as the filter names them ("Data File"), whatever the desktop makes
// of their bytes, and any other file the desktop does not know by its
// extension ("BIN File"), never "unknown". Sizes and dates are written as
// the dialog's locale writes them (Qt's list writes them as the system's).
class CFileListTexts : public QIdentityProxyModel {
public:
  CFileListTexts(const DialogTexts& texts, std::map<QString, QString> typeNames, QLocale locale, QObject* parent)
      : QIdentityProxyModel(parent), m_texts(texts), m_typeNames(std::move(typeNames)), m_locale(std::move(locale)) {}

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return QString::fromUtf8(m_texts.columns[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole) return value;
    if (index.column() == 1 || index.column() == 3) return Written(index, value);
    if (index.column() != 2) return value;
    QString type = value.toString();
    const QString suffix = QFileInfo(index.siblingAtColumn(0).data().toString()).suffix();
    if (const auto named = m_typeNames.find(suffix.toLower()); named != m_typeNames.end()) return named->second;
    if (type == QLatin1String("unknown") && !suffix.isEmpty()) type = suffix.toUpper() + QLatin1String(" File");
    if (!m_texts.folderType) return type;
    if (type == QLatin1String("Folder")) return QString::fromUtf8(m_texts.folderType);
    if (type.endsWith(QLatin1String(" File"))) return type.chopped(5) + QString::fromUtf8(m_texts.fileTypeSuffix);
    return value;
  }

private:
  // A size or a date the list shows; none (a folder's size, a row not read
  // yet) stays none.
  QVariant Written(const QModelIndex& index, const QVariant& shown) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || shown.toString().isEmpty()) return shown;
    const QModelIndex file = mapToSource(index);
    if (index.column() == 1) return m_locale.formattedDataSize(files->size(file));
    return m_locale.toString(files->lastModified(file), QLocale::ShortFormat);
  }

  const DialogTexts& m_texts;
  std::map<QString, QString> m_typeNames;
  QLocale m_locale;
};

void SetTexts(QFileDialog& dialog, const FileDialogRequest& request, DialogKind kind) {
  const DialogTexts& texts = TextsNow();
  const int k = static_cast<int>(kind);
  dialog.setWindowTitle(QString::fromStdString(request.title.empty() ? texts.title[k] : request.title));
  dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(texts.accept[k]));
  dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8(texts.reject));
  dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8(texts.lookIn));
  dialog.setLabelText(QFileDialog::FileName,
                      QString::fromUtf8(kind == DialogKind::Folder ? texts.folderName : texts.fileName));
  dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8(texts.fileType[kind == DialogKind::Save ? 1 : 0]));
  for (const auto& [name, tip] : texts.toolTips)
    if (auto* button = dialog.findChild<QWidget*>(QLatin1String(name))) button->setToolTip(QString::fromUtf8(tip));
  for (const auto& [name, text] : texts.menuItems)
    if (auto* item = dialog.findChild<QAction*>(QLatin1String(name))) item->setText(QString::fromUtf8(text));
  dialog.setProxyModel(new CFileListTexts(texts, FilterTypeNames(request.filter), dialog.locale(), &dialog));
}

// Room for a file's name, size, type and date side by side: the name takes
// what the others leave.
void ShowColumnsWhole(QFileDialog& dialog) {
  dialog.resize(kDialogSize);
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!list) return;
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count() && column <= static_cast<int>(kColumnWidths.size()); ++column)
    header->resizeSection(column, kColumnWidths[column - 1]);
}

// Qt's own dialog (CProgramFileDialog), never the desktop's: it takes the
// program's look.
void SetUp(CProgramFileDialog& dialog, const FileDialogRequest& request, QFileDialog::FileMode mode) {
  const DialogKind kind = mode == QFileDialog::Directory ? DialogKind::Folder
                          : request.open                 ? DialogKind::Open
                                                         : DialogKind::Save;
  dialog.setAcceptMode(kind == DialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(mode);
  if (kind == DialogKind::Folder) dialog.setOption(QFileDialog::ShowDirsOnly);
  CProgramLook::ApplyTo(dialog);
  dialog.setLocale(QLocale());  // Chinese while the program is (CQtLanguage)
  SetTexts(dialog, request, kind);
  ShowColumnsWhole(dialog);
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  const std::string filter = ConvertFileFilter(request.filter);
  if (!filter.empty()) dialog.setNameFilter(QString::fromStdString(filter));
  // A forced extension follows the file commands' rule alone: Qt's own
  // default suffix would first make "Live." into "Live..qjas".
  if (request.forceExtension && !request.open) {
    dialog.SetForcedSuffix(QString::fromStdString(request.defaultExt));
  } else if (!request.defaultExt.empty()) {
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExt));
  }
  PlaceDialogOverOwner(dialog);
}

std::optional<std::string> FirstOf(const std::vector<std::string>& paths) {
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

std::vector<std::string> ChosenPaths(const CProgramFileDialog& dialog) {
  std::vector<std::string> paths;
  for (const QString& file : dialog.selectedFiles())
    paths.push_back(QDir::cleanPath(QFileInfo(dialog.TargetOf(file)).absoluteFilePath()).toStdString());
  return paths;
}

}  // namespace

int CQtFileDialogPresenter::Run(QFileDialog& dialog) {
  return ModalWindowsRefused() ? QDialog::Rejected : dialog.exec();
}

// A save onto a file that exists was agreed to in the dialog (CProgramFileDialog).
std::optional<std::string> CQtFileDialogPresenter::Choose(const FileDialogRequest& request) {
  return FirstOf(RunFor(request, request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
}

std::vector<std::string> CQtFileDialogPresenter::ChooseMany(const FileDialogRequest& request) {
  return RunFor(request, request.open && request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

std::optional<std::string> CQtFileDialogPresenter::ChooseFolder(const FileDialogRequest& request) {
  return FirstOf(RunFor(request, QFileDialog::Directory));
}

// Qt's words follow the language before the dialog is made: however the
// language was set, the dialog shows in it whole.
std::vector<std::string> CQtFileDialogPresenter::RunFor(const FileDialogRequest& request, QFileDialog::FileMode mode) {
  CQtLanguage::Follow(CDialogWindow::LanguageIsChinese());
  CProgramFileDialog dialog(request.owner);
  SetUp(dialog, request, mode);
  if (request.readFirst) dialog.ReadFirst();
  if (Run(dialog) != QDialog::Accepted) return {};
  return ChosenPaths(dialog);
}

namespace {
// What a file dialog asked for under a lock the link needs answers: cancelled.
class CCancellingFilePresenter : public CFileDialogPresenter {
public:
  std::optional<std::string> Choose(const FileDialogRequest& /*request*/) override { return std::nullopt; }
};
}  // namespace

// Every file dialog is asked for just before it runs.
CFileDialogPresenter& GetFileDialogPresenter() {
  static CQtFileDialogPresenter qtPresenter;
  static CCancellingFilePresenter cancelling;
  if (!CPersonWaitCheck::MayWait("file dialog")) return cancelling;
  return g_installedFilePresenter ? *g_installedFilePresenter : qtPresenter;
}

void SetFileDialogPresenter(CFileDialogPresenter* presenter) { g_installedFilePresenter = presenter; }
