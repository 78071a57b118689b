// The program's file dialogs as they show: Qt's own dialog (never the
// desktop's) on the program's dark ground, in its language, every text (the
// chosen file's, the column titles and the buttons' included) at least 4.5:1
// against its ground; the chosen path comes back, and a save onto a file
// that exists asks first through the program's message box. Qt's own words
// and the locale's dates follow the program's language.
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/QtContrast.h"
#include "support/QtTestApp.h"

#include "platform/qt/DialogWindow.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/ProgramFileDialog.h"
#include "platform/qt/ProgramLook.h"
#include "platform/qt/QtFileDialogPresenter.h"
#include "platform/qt/QtLanguage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Shows each dialog as the program would and lets `person` act in it: the
// return is how the person ended it (QDialog::Accepted or Rejected).
class CShowingFilePresenter : public CQtFileDialogPresenter {
public:
  std::function<int(QFileDialog&)> person;
  int runs = 0;

protected:
  int Run(QFileDialog& dialog) override {
    ++runs;
    dialog.show();
    const int result = person(dialog);
    dialog.hide();
    return result;
  }
};

// One text of the painted dialog: what it is and where it lies.
struct ShownText {
  std::string what;
  QRect place;
};

class FileDialogLook : public QtFixture {
protected:
  void SetUp() override {
    CDialogWindow::SetLanguageSource([this] { return chinese; });
    ASSERT_TRUE(QDir(QString::fromStdString(folder.Path())).mkdir("Old presets"));
    for (const char* name : {"Live.qjas", "Rock.qjas", "notes.txt"}) {
      QFile file(QString::fromStdString(folder.File(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("preset");
    }
  }
  void TearDown() override {
    CDialogWindow::SetLanguageSource({});
    CQtLanguage::Follow(false);
    CQtLanguage::SetTranslationsFolder(QString());
  }

  FileDialogRequest Request(bool open) const {
    FileDialogRequest request;
    request.open = open;
    request.folder = folder.Path();
    request.filter = "Data File (*.qjas)|*.qjas||";
    request.defaultExt = "qjas";
    return request;
  }

  // A folder browser's, which names no file type.
  FileDialogRequest FolderRequest() const {
    FileDialogRequest request;
    request.folder = folder.Path();
    return request;
  }

  // The dialog's file list once it has read the folder (the folder and the
  // two preset files the filter lets through).
  static QTreeView* LoadedList(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>("treeView");
    EXPECT_NE(list, nullptr);
    if (!list) return nullptr;
    EXPECT_TRUE(PumpUntil([&] { return list->model()->rowCount(list->rootIndex()) == 3; }));
    return list;
  }

  // The row of the file `name` in the list.
  static QModelIndex IndexOf(QTreeView& list, const QString& name) {
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(list.rootIndex()); ++row) {
      const QModelIndex first = model.index(row, 0, list.rootIndex());
      if (first.data().toString() == name) return first;
    }
    return QModelIndex();
  }

  // The type column's text of the file `name` in the list.
  static std::string TypeShown(QTreeView& list, const QString& name) {
    const QModelIndex first = IndexOf(list, name);
    return first.isValid() ? first.siblingAtColumn(2).data().toString().toStdString() : "(not listed)";
  }

  // The file's name typed, as a person chooses it: the list marks it too.
  static void TypeFileName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(ShowActive(&dialog));
    ASSERT_TRUE(GiveFocus(edit));
    edit->selectAll();
    TypeText(edit, name);
    PumpEvents();
  }

  // Every text a person reads in the dialog, in dialog coordinates; an
  // icon before a text is left out, it is not text.
  static std::vector<ShownText> Texts(QFileDialog& dialog, QTreeView& list) {
    std::vector<ShownText> texts;
    const auto add = [&](const std::string& what, QWidget& w, QRect area) {
      texts.push_back({what, QRect(w.mapTo(&dialog, area.topLeft()), area.size())});
    };
    for (QLabel* label : dialog.findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty()) add(label->text().toStdString(), *label, label->rect());
    if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit"))
      add("file name", *name, name->rect().adjusted(2, 2, -2, -2));
    if (auto* types = dialog.findChild<QComboBox*>("fileTypeCombo"))
      add("file type", *types, types->rect().adjusted(2, 2, -24, -2));
    for (QPushButton* button : dialog.findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
      add(button->text().toStdString(), *button, button->rect().adjusted(3, 3, -3, -3));
    QHeaderView* header = list.header();
    for (int section = 0; section < 4; ++section) {
      if (header->isSectionHidden(section)) continue;
      const QRect cell(header->sectionViewportPosition(section), 0, header->sectionSize(section), header->height());
      add("column " + std::to_string(section), *header->viewport(), cell.adjusted(1, 1, -2, -2));
    }
    const auto addRows = [&](QAbstractItemView& view) {
      const int icon = view.iconSize().width() > 0 ? view.iconSize().width() : 16;
      for (int row = 0; row < view.model()->rowCount(view.rootIndex()); ++row) {
        const QModelIndex index = view.model()->index(row, 0, view.rootIndex());
        const QRect cell = view.visualRect(index).intersected(view.viewport()->rect());
        if (!cell.isEmpty())
          add(index.data().toString().toStdString(), *view.viewport(), cell.adjusted(icon + 8, 1, 0, -1));
      }
    };
    addRows(list);
    if (auto* places = dialog.findChild<QListView*>("sidebar")) addRows(*places);
    return texts;
  }

  bool chinese = false;
  CPlatformTempDir folder;
};

// An open and a save dialog in each language: the dialog's own ground is
// the program's, its file list on the program's panel, the chosen file
// stands out in the program's blue, and every text reads at least 4.5:1.
// The titles, labels and column titles are in the program's language.
TEST_F(FileDialogLook, OpenAndSaveShowInTheProgramsLookInBothLanguages) {
  struct Case {
    const char* name;
    bool chinese;
    bool open;
    const char* title;
    const char* fileNameLabel;
    const char* nameColumn;
  } const cases[] = {
      {"open_en", false, true, "Open", "File name:", "Name"},
      {"save_en", false, false, "Save As", "File name:", "Name"},
      {"open_zh", true, true, "打开", "文件名:", "名称"},
      {"save_zh", true, false, "另存为", "文件名:", "名称"},
  };
  const char* shots = std::getenv("KTV_SAVE_DIALOG_PNG");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chinese = c.chinese;
    CRecordingMessageBoxPresenter boxes;
    CScopedPresenter showingBoxes(&boxes);
    boxes.Answer(IDYES);  // the save replaces the file
    CShowingFilePresenter presenter;
    QImage shot;
    std::vector<ShownText> texts;
    std::string title, label, column, presetType;
    presenter.person = [&](QFileDialog& dialog) {
      EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
      QTreeView* list = LoadedList(dialog);
      if (!list) return int(QDialog::Rejected);
      presetType = TypeShown(*list, "Live.qjas");
      TypeFileName(dialog, "Rock.qjas");
      shot = dialog.grab().toImage();
      texts = Texts(dialog, *list);
      title = dialog.windowTitle().toStdString();
      label = dialog.labelText(QFileDialog::FileName).toStdString();
      column = list->model()->headerData(0, Qt::Horizontal).toString().toStdString();
      return int(QDialog::Accepted);
    };
    const std::optional<std::string> chosen = presenter.Choose(Request(c.open));
    EXPECT_EQ(chosen, std::optional<std::string>(folder.File("Rock.qjas")));
    ASSERT_FALSE(shot.isNull());
    if (shots) shot.save(QString(shots) + "/file_dialog_" + c.name + ".png");
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(label, c.fileNameLabel);
    EXPECT_EQ(column, c.nameColumn);
    EXPECT_EQ(presetType, "Data File") << "a preset file is typed as the filter names it";
    ASSERT_GE(texts.size(), 10u);
    for (const ShownText& text : texts) EXPECT_GE(QtTextContrast(shot, text.place), 4.5) << text.what;
    const auto place = [&](const std::string& what) {
      for (const ShownText& text : texts)
        if (text.what == what) return text.place;
      ADD_FAILURE() << what << " is not shown";
      return QRect();
    };
    EXPECT_EQ(QtGroundColour(shot, place(c.fileNameLabel)).rgb(), CImageGenerator::Background().rgb())
        << "the dialog's ground";
    EXPECT_EQ(QtGroundColour(shot, place("Live.qjas")).rgb(), CImageGenerator::Panel().rgb()) << "the list's ground";
    EXPECT_EQ(QtGroundColour(shot, place("Rock.qjas")).rgb(), CProgramLook::Selection().rgb()) << "the chosen file";
  }
}

// Presses Return in the file name field, as a person ends the dialog.
void PressReturn(QFileDialog& dialog) {
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  SendKeyStroke(edit, Qt::Key_Return);
}

// A save onto a file that exists asks in the program's box while the
// dialog stays shown, the box its own and titled as it, in its language;
// NO goes back to the dialog with the name kept to be corrected, YES takes
// the file. A new file and an open dialog ask nothing.
TEST_F(FileDialogLook, ASaveOntoAFileThatExistsAsksFirst) {
  struct Case {
    const char* name;
    bool chinese;
    bool open;
    std::vector<std::string> typed;  // each typed and Return pressed, the dialog still open
    std::deque<int> answers;
    std::vector<std::string> questions;
    const char* caption;
    std::optional<std::string> chosen;
  } const cases[] = {
      {"replaced",
       false,
       false,
       {"Live.qjas"},
       {IDYES},
       {"Live.qjas already exists.\nDo you want to replace it?"},
       "Save As",
       "Live.qjas"},
      {"declined, then a new name",
       false,
       false,
       {"Live.qjas", "Stage.qjas"},
       {IDNO},
       {"Live.qjas already exists.\nDo you want to replace it?"},
       "Save As",
       "Stage.qjas"},
      {"declined, then cancelled",
       false,
       false,
       {"Live.qjas"},
       {IDNO},
       {"Live.qjas already exists.\nDo you want to replace it?"},
       "Save As",
       std::nullopt},
      {"in Chinese", true, false, {"Rock.qjas"}, {IDYES}, {"Rock.qjas 已存在。\n要替换它吗?"}, "另存为", "Rock.qjas"},
      {"declined in Chinese",
       true,
       false,
       {"Rock.qjas", "Stage.qjas"},
       {IDNO},
       {"Rock.qjas 已存在。\n要替换它吗?"},
       "另存为",
       "Stage.qjas"},
      {"a new file", false, false, {"Stage.qjas"}, {}, {}, "", "Stage.qjas"},
      {"an open dialog", false, true, {"Live.qjas"}, {}, {}, "", "Live.qjas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chinese = c.chinese;
    CRecordingMessageBoxPresenter boxes;
    CScopedPresenter showingBoxes(&boxes);
    for (int answer : c.answers) boxes.Answer(answer);
    CShowingFilePresenter presenter;
    QFileDialog* shown = nullptr;
    std::vector<bool> shownWhileAsked;
    boxes.whileOpen = [&](const MessageBoxRequest&) { shownWhileAsked.push_back(shown && shown->isVisible()); };
    std::vector<std::string> left;  // the name in the field after each Return the dialog outlived
    presenter.person = [&](QFileDialog& dialog) {
      if (presenter.runs > 1) return int(QDialog::Rejected);  // shown again: the question came after it
      shown = &dialog;
      for (const std::string& name : c.typed) {
        TypeFileName(dialog, QString::fromStdString(name));
        PressReturn(dialog);
        if (dialog.isVisible()) left.push_back(dialog.findChild<QLineEdit*>("fileNameEdit")->text().toStdString());
      }
      return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
    };
    const std::optional<std::string> chosen = presenter.Choose(Request(c.open));
    EXPECT_EQ(chosen, c.chosen ? std::optional<std::string>(folder.File(*c.chosen)) : std::nullopt);
    EXPECT_EQ(presenter.runs, 1) << "the dialog is shown once";
    std::vector<std::string> asked;
    for (const MessageBoxRequest& request : boxes.Seen()) {
      asked.push_back(request.text);
      EXPECT_EQ(request.caption, c.caption);
      EXPECT_EQ(request.type, MB_YESNO | MB_ICONWARNING);
      EXPECT_EQ(request.owner, shown) << "over the dialog";
    }
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(shownWhileAsked, std::vector<bool>(c.questions.size(), true)) << "the dialog stays shown meanwhile";
    const bool declined = !c.answers.empty() && c.answers.front() == IDNO;
    EXPECT_EQ(left, declined ? std::vector<std::string>{c.typed.front()} : std::vector<std::string>{})
        << "a NO keeps the name";
  }
}

// A save whose caller gives every name its own extension asks about, and
// chooses, the file it will write: "notes.txt" becomes notes.txt.qjas, so
// the notes.txt that is there is not what a question names; "Live."
// becomes Live.qjas.
TEST_F(FileDialogLook, AForcedExtensionsSaveAsksAboutTheFileItWillWrite) {
  struct Case {
    const char* name;
    const char* typed;
    const char* alsoThere;  // a file made for the case (null: none)
    std::vector<std::string> questions;
    const char* chosen;
  } const cases[] = {
      {"the typed name's file is another", "notes.txt", nullptr, {}, "notes.txt.qjas"},
      {"the file written is there",
       "notes.txt",
       "notes.txt.qjas",
       {"notes.txt.qjas already exists.\nDo you want to replace it?"},
       "notes.txt.qjas"},
      {"no extension typed", "Live", nullptr, {"Live.qjas already exists.\nDo you want to replace it?"}, "Live.qjas"},
      {"its own extension in capitals", "Show.QJAS", nullptr, {}, "Show.QJAS"},
      // The file commands' rule: the extension after the dot, not after another.
      {"a name ending in a dot",
       "Live.",
       nullptr,
       {"Live.qjas already exists.\nDo you want to replace it?"},
       "Live.qjas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.alsoThere) {
      QFile file(QString::fromStdString(folder.File(c.alsoThere)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CRecordingMessageBoxPresenter boxes;
    CScopedPresenter showingBoxes(&boxes);
    boxes.Answer(IDYES);
    CShowingFilePresenter presenter;
    presenter.person = [&](QFileDialog& dialog) {
      TypeFileName(dialog, QString::fromUtf8(c.typed));
      PressReturn(dialog);
      return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
    };
    FileDialogRequest request = Request(false);
    request.forceExtension = true;
    EXPECT_EQ(presenter.Choose(request), std::optional<std::string>(folder.File(c.chosen)));
    EXPECT_EQ(boxes.Texts(), c.questions);
    if (c.alsoThere) QFile::remove(QString::fromStdString(folder.File(c.alsoThere)));
  }
}

// A save dialog asked to be read first (the exit's, opened right after its
// question's YES): a Return in its name field, a click on its Save, Escape
// and its close box, in its first second, end nothing, its buttons shown
// disabled; then the name field has the focus and Return saves under the
// name offered. Asked as usual, the same Return saves at once.
TEST_F(FileDialogLook, ASaveDialogToBeReadFirstTakesNoInputForItsFirstSecond) {
  const auto saveButton = [](QFileDialog& dialog) -> QAbstractButton* {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : buttons->buttons())
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
    return nullptr;
  };
  const std::function<void(QFileDialog&)> earlyInput[] = {
      [](QFileDialog& dialog) { PressReturn(dialog); },
      [&](QFileDialog& dialog) {
        QAbstractButton* save = saveButton(dialog);
        ASSERT_NE(save, nullptr);
        SendClick(save, save->rect().center());
      },
      [](QFileDialog& dialog) { SendKeyStroke(dialog.findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Escape); },
      [](QFileDialog& dialog) { dialog.close(); },
  };
  for (const bool readFirst : {true, false}) {
    SCOPED_TRACE(readFirst ? "read first" : "as usual");
    CShowingFilePresenter presenter;
    bool openAfterEarlyInput = false;
    bool saveShownDisabled = false;
    presenter.person = [&](QFileDialog& dialog) {
      auto& shown = dynamic_cast<CProgramFileDialog&>(dialog);
      EXPECT_TRUE(ShowActive(&dialog));
      saveShownDisabled = !saveButton(dialog)->isEnabled();
      for (const auto& input : earlyInput) {
        input(dialog);
        if (!dialog.isVisible()) break;
      }
      openAfterEarlyInput = dialog.isVisible();
      if (openAfterEarlyInput) {
        EXPECT_TRUE(PumpUntil([&] { return !shown.IsTakingNoInput(); }));
        EXPECT_TRUE(dialog.findChild<QLineEdit*>("fileNameEdit")->hasFocus());
        PressReturn(dialog);
      }
      return dialog.isVisible() ? int(QDialog::Rejected) : dialog.result();
    };
    FileDialogRequest request = Request(false);
    request.fileName = "Evening";
    request.readFirst = readFirst;
    EXPECT_EQ(presenter.Choose(request), std::optional<std::string>(folder.File("Evening.qjas")));
    EXPECT_EQ(openAfterEarlyInput, readFirst) << "the input of its first second";
    EXPECT_EQ(saveShownDisabled, readFirst);
  }
}

// The list's Delete key, as its shortcut hears it.
void PressDelete(QTreeView& list) {
  int keys = 0;
  for (QShortcut* key : list.findChildren<QShortcut*>()) {
    if (key->key() != QKeySequence(QKeySequence::Delete)) continue;
    ++keys;
    emit key->activated();
  }
  EXPECT_EQ(keys, 1);
}

// A name typed that names nothing: the program's box says so over the
// dialog, titled as it and in its language, and the dialog stays open with
// the name; Qt opens no box of its own. A name that is there then ends it.
TEST_F(FileDialogLook, ANameThatNamesNothingIsSaidInTheProgramsBox) {
  struct Case {
    const char* name;
    bool chinese;
    bool folder;
    const char* typed;
    const char* said;
    const char* caption;
    const char* then;
  } const cases[] = {
      {"open_en", false, false, "Missing.qjas", "Missing.qjas\nFile not found.\nCheck the file name and try again.",
       "Open", "Live.qjas"},
      {"open_zh", true, false, "Missing.qjas", "Missing.qjas\n找不到文件。\n请检查文件名，然后重试。", "打开",
       "Live.qjas"},
      {"folder_en", false, true, "No such folder",
       "No such folder\nFolder not found.\nCheck the folder name and try again.", "Browse For Folder", "Old presets"},
      {"folder_zh", true, true, "No such folder", "No such folder\n找不到文件夹。\n请检查文件夹名，然后重试。",
       "浏览文件夹", "Old presets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chinese = c.chinese;
    CQtBoxCatcher qtBoxes;
    CRecordingMessageBoxPresenter boxes;
    CScopedPresenter showingBoxes(&boxes);
    boxes.Answer(IDOK);
    CShowingFilePresenter presenter;
    QWidget* shown = nullptr;
    std::string left;
    presenter.person = [&](QFileDialog& dialog) {
      shown = &dialog;
      TypeFileName(dialog, c.typed);
      PressReturn(dialog);
      EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
      left = dialog.findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
      TypeFileName(dialog, c.then);
      PressReturn(dialog);
      return dialog.result();
    };
    const std::optional<std::string> chosen =
        c.folder ? presenter.ChooseFolder(FolderRequest()) : presenter.Choose(Request(true));
    EXPECT_EQ(chosen, std::optional<std::string>(folder.File(c.then)));
    EXPECT_EQ(left, c.typed) << "the name is kept to be corrected";
    EXPECT_EQ(qtBoxes.texts, std::vector<std::string>{}) << "Qt's own box";
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, c.said);
    EXPECT_EQ(boxes.Seen()[0].caption, c.caption);
    EXPECT_EQ(boxes.Seen()[0].type, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(boxes.Seen()[0].owner, shown) << "over the dialog";
  }
}

// A file deleted from the list (its Delete key) is asked about in the
// program's box first: YES deletes it, NO keeps it; a write-protected file
// is asked about as such; a folder that is not empty stays, and the box
// says why. Qt asks nothing of its own.
TEST_F(FileDialogLook, DeletingFromTheListAsksInTheProgramsBox) {
  struct Case {
    const char* name;
    bool chinese;
    const char* chosen;
    bool writeProtected;
    std::deque<int> answers;
    std::vector<std::string> asked;
    bool gone;
  } const cases[] = {
      {"yes", false, "Rock.qjas", false, {IDYES}, {"Are you sure you want to delete \"Rock.qjas\"?"}, true},
      {"no", false, "Rock.qjas", false, {IDNO}, {"Are you sure you want to delete \"Rock.qjas\"?"}, false},
      {"write-protected",
       false,
       "Live.qjas",
       true,
       {IDYES},
       {"\"Live.qjas\" is write-protected.\nDo you want to delete it anyway?"},
       true},
      {"a folder not empty",
       false,
       "Old presets",
       false,
       {IDYES, IDOK},
       {"Are you sure you want to delete \"Old presets\"?",
        "\"Old presets\" cannot be deleted: the folder is not empty."},
       false},
      {"in Chinese", true, "Rock.qjas", false, {IDYES}, {"确实要删除“Rock.qjas”吗?"}, true},
      {"a folder not empty, in Chinese",
       true,
       "Old presets",
       false,
       {IDYES, IDOK},
       {"确实要删除“Old presets”吗?", "无法删除“Old presets”: 文件夹不为空。"},
       false},
  };
  std::ofstream(folder.File("Old presets/Kept.qjas")) << "preset";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chinese = c.chinese;
    for (const char* preset : {"Live.qjas", "Rock.qjas"})
      if (!std::filesystem::exists(folder.File(preset))) std::ofstream(folder.File(preset)) << "preset";
    const std::string path = folder.File(c.chosen);
    std::filesystem::permissions(path, c.writeProtected
                                           ? std::filesystem::perms::owner_read
                                           : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                                 std::filesystem::perms::owner_exec);
    CQtBoxCatcher qtBoxes;
    CRecordingMessageBoxPresenter boxes;
    CScopedPresenter showingBoxes(&boxes);
    for (int answer : c.answers) boxes.Answer(answer);
    CShowingFilePresenter presenter;
    presenter.person = [&](QFileDialog& dialog) {
      QTreeView* list = LoadedList(dialog);
      if (!list) return int(QDialog::Rejected);
      const QModelIndex item = IndexOf(*list, c.chosen);
      EXPECT_TRUE(item.isValid());
      SendClick(list->viewport(), list->visualRect(item).center());
      PressDelete(*list);
      for (const MessageBoxRequest& request : boxes.Seen()) EXPECT_EQ(request.owner, &dialog);
      return int(QDialog::Rejected);
    };
    presenter.Choose(Request(true));
    EXPECT_EQ(boxes.Texts(), c.asked);
    EXPECT_EQ(std::filesystem::exists(path), !c.gone);
    EXPECT_EQ(qtBoxes.texts, std::vector<std::string>{}) << "Qt's own box";
  }
}

// What the dialog shows once a folder is chosen in its list: the accept
// button (Qt renames it), the column titles, the sidebar's first place, and
// a file's size and date.
struct FolderChosen {
  std::string accept;
  std::vector<std::string> columns;
  std::string place;
  std::string size;
  std::string date;
};

// In Chinese the dialog takes Qt's Chinese words (the sidebar's) and the
// Chinese locale's sizes and dates; the accept button stays the
// program's 打开 when Qt renames it for a folder, and the column titles the
// program's own, Qt's translations there or not. Back in English, all is
// English again. Without Qt's translations (an empty folder in their
// place) Chinese still runs, Qt's words in English.
TEST_F(FileDialogLook, QtsOwnWordsAndTheLocaleFollowTheLanguage) {
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  ASSERT_TRUE(QFileInfo::exists(qtFolder + "/qtbase_zh_CN.qm")) << "Qt's translations (scripts/setup.sh installs them)";
  CPlatformTempDir noTranslations;
  const QDateTime written = QFileInfo(QString::fromStdString(folder.File("Rock.qjas"))).lastModified();
  const std::string chineseDate =
      QLocale(QLocale::Chinese, QLocale::China).toString(written, QLocale::ShortFormat).toStdString();
  const std::string systemDate = QLocale::system().toString(written, QLocale::ShortFormat).toStdString();
  ASSERT_NE(chineseDate, systemDate) << "the test needs a system locale other than Chinese";
  const std::vector<std::string> chineseColumns = {"名称", "大小", "类型", "修改日期"};
  const std::vector<std::string> englishColumns = {"Name", "Size", "Type", "Date Modified"};
  struct Case {
    const char* name;
    bool chinese;
    QString translations;
    FolderChosen shown;
  } const cases[] = {
      {"Chinese", true, qtFolder, {"打开(&O)", chineseColumns, "计算机", "6 字节", chineseDate}},
      {"back in English", false, qtFolder, {"&Open", englishColumns, "Computer", "6 bytes", systemDate}},
      {"Chinese without Qt's translations",
       true,
       QString::fromStdString(noTranslations.Path()),
       {"打开(&O)", chineseColumns, "Computer", "6 字节", chineseDate}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chinese = c.chinese;
    CQtLanguage::SetTranslationsFolder(c.translations);
    CShowingFilePresenter presenter;
    FolderChosen shown;
    presenter.person = [&](QFileDialog& dialog) {
      QTreeView* list = LoadedList(dialog);
      if (!list) return int(QDialog::Rejected);
      const QModelIndex rock = IndexOf(*list, "Rock.qjas");
      EXPECT_TRUE(PumpUntil([&] { return !rock.siblingAtColumn(3).data().toString().isEmpty(); }));
      shown.size = rock.siblingAtColumn(1).data().toString().toStdString();
      shown.date = rock.siblingAtColumn(3).data().toString().toStdString();
      for (int column = 0; column < 4; ++column)
        shown.columns.push_back(list->model()->headerData(column, Qt::Horizontal).toString().toStdString());
      if (auto* places = dialog.findChild<QListView*>("sidebar"))
        shown.place = places->model()->index(0, 0).data().toString().toStdString();
      const QModelIndex folderRow = IndexOf(*list, "Old presets");
      SendClick(list->viewport(), list->visualRect(folderRow).center());
      EXPECT_TRUE(list->selectionModel()->isRowSelected(folderRow.row(), folderRow.parent()));
      for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
        if (dialog.findChild<QDialogButtonBox*>()->buttonRole(button) == QDialogButtonBox::AcceptRole)
          shown.accept = button->text().toStdString();
      return int(QDialog::Rejected);
    };
    presenter.Choose(Request(true));
    EXPECT_EQ(shown.accept, c.shown.accept);
    EXPECT_EQ(shown.columns, c.shown.columns);
    EXPECT_EQ(shown.place, c.shown.place);
    EXPECT_EQ(shown.size, c.shown.size);
    EXPECT_EQ(shown.date, c.shown.date);
  }
}

// Should Qt open a box of its own over the dialog, it stands on the
// program's ground with its texts at 4.5:1 or more.
TEST_F(FileDialogLook, ABoxQtOpensOverTheDialogTakesTheProgramsLook) {
  CShowingFilePresenter presenter;
  QImage shot;
  std::vector<ShownText> texts;
  presenter.person = [&](QFileDialog& dialog) {
    QMessageBox box(QMessageBox::Warning, dialog.windowTitle(), "Live.qjas\nA box of Qt's own.", QMessageBox::Ok,
                    &dialog);
    box.show();
    EXPECT_TRUE(PumpUntil([&] { return box.isVisible(); }));
    shot = box.grab().toImage();
    for (QLabel* label : box.findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty())
        texts.push_back({label->text().toStdString(), QRect(label->mapTo(&box, QPoint(0, 0)), label->size())});
    for (QPushButton* button : box.findChildren<QPushButton*>())
      texts.push_back(
          {button->text().toStdString(), QRect(button->mapTo(&box, QPoint(3, 3)), button->size() - QSize(6, 6))});
    box.done(QMessageBox::Ok);
    return int(QDialog::Rejected);
  };
  presenter.Choose(Request(true));
  ASSERT_FALSE(shot.isNull());
  if (const char* shots = std::getenv("KTV_SAVE_DIALOG_PNG")) shot.save(QString(shots) + "/file_dialog_qt_box.png");
  EXPECT_EQ(QtGroundColour(shot, shot.rect()).rgb(), CImageGenerator::Background().rgb());
  ASSERT_EQ(texts.size(), 2u);
  for (const ShownText& text : texts) EXPECT_GE(QtTextContrast(shot, text.place), 4.5) << text.what;
}

}  // namespace

}  // namespace KTV_SUITE_ID
