// The program's file dialogs as they show: Qt's own dialog (never the
// desktop's) on the program's dark ground, in its language, every text (the
// chosen file's, the column titles and the buttons' included) at least 4.5:1
// against its ground; the chosen path comes back, and a save onto a file
// that exists asks first through the program's message box.
#include "support/PlatformTempDir.h"
#include "support/QtContrast.h"
#include "support/QtTestApp.h"

#include "platform/qt/DialogWindow.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/ProgramLook.h"
#include "platform/qt/QtFileDialogPresenter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeView>

#include <cstdlib>
#include <deque>
#include <functional>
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

// Answers message boxes in order and records what they asked.
class CAnsweringBoxes : public CMessageBoxPresenter {
public:
  CAnsweringBoxes() { SetMessageBoxPresenter(this); }
  ~CAnsweringBoxes() override { SetMessageBoxPresenter(nullptr); }
  int Show(const MessageBoxRequest& request) override {
    asked.push_back(request);
    if (answers.empty()) return IDCANCEL;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<int> answers;
  std::vector<MessageBoxRequest> asked;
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
  void TearDown() override { CDialogWindow::SetLanguageSource({}); }

  FileDialogRequest Request(bool open) const {
    FileDialogRequest request;
    request.open = open;
    request.folder = folder.Path();
    request.filter = "Data File (*.qjas)|*.qjas||";
    request.defaultExt = "qjas";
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

  // The type column's text of the file `name` in the list.
  static std::string TypeShown(QTreeView& list, const QString& name) {
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(list.rootIndex()); ++row) {
      const QModelIndex first = model.index(row, 0, list.rootIndex());
      if (first.data().toString() == name) return first.siblingAtColumn(2).data().toString().toStdString();
    }
    return "(not listed)";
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
    CAnsweringBoxes boxes;
    boxes.answers = {IDYES};  // the save replaces the file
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

// A save onto a file that exists asks in the program's box, titled as the
// dialog and in its language; NO goes back to the dialog, YES takes the
// file. A new file and an open dialog ask nothing.
TEST_F(FileDialogLook, ASaveOntoAFileThatExistsAsksFirst) {
  struct Case {
    const char* name;
    bool chinese;
    bool open;
    std::vector<std::string> typed;  // what the person types at each showing
    std::deque<int> answers;
    std::vector<std::string> questions;
    const char* caption;
    const char* chosen;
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
      {"in Chinese", true, false, {"Rock.qjas"}, {IDYES}, {"Rock.qjas 已存在。\n要替换它吗?"}, "另存为", "Rock.qjas"},
      {"a new file", false, false, {"Stage.qjas"}, {}, {}, "", "Stage.qjas"},
      {"an open dialog", false, true, {"Live.qjas"}, {}, {}, "", "Live.qjas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chinese = c.chinese;
    CAnsweringBoxes boxes;
    boxes.answers = c.answers;
    CShowingFilePresenter presenter;
    presenter.person = [&](QFileDialog& dialog) {
      const size_t showing = static_cast<size_t>(presenter.runs - 1);
      if (showing >= c.typed.size()) return int(QDialog::Rejected);
      TypeFileName(dialog, QString::fromStdString(c.typed[showing]));
      return int(QDialog::Accepted);
    };
    EXPECT_EQ(presenter.Choose(Request(c.open)), std::optional<std::string>(folder.File(c.chosen)));
    EXPECT_EQ(presenter.runs, static_cast<int>(c.typed.size()));
    std::vector<std::string> asked;
    for (const MessageBoxRequest& request : boxes.asked) {
      asked.push_back(request.text);
      EXPECT_EQ(request.caption, c.caption);
      EXPECT_EQ(request.type, MB_YESNO | MB_ICONWARNING);
    }
    EXPECT_EQ(asked, c.questions);
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
