// Every box the file and print dialogs lead to, opened with real input
// (keys and clicks through the X server) in either language: a name that
// names no file (Load PC Presets File, Firmware Update's Browse) or no
// folder, the replace question of a save (Save As PC Presets File, the
// print dialog's Browse, the parameter table's export), the questions and
// the refusal of a delete from the file list (its Delete key, its menu),
// and a PDF file the print dialog cannot write there (no folder, a
// read-only disk). Each is the program's own box, asked while its dialog is
// still on the screen, transient for it and centred over it, every text on
// the screen at 4.5:1 or more against its ground, answered with the pointer
// or Escape; Qt opens no box of its own. A replace declined (NO, Escape) leaves the dialog open with the name
// and the file as it was; agreed to, the file is written. Set
// KTV_SAVE_X11_PNG to a folder to save a screenshot of each.
#include "X11ProgramTest.h"
#include "X11WindowLook.h"
#include "XcbSession.h"
#include "XvfbDisplay.h"

#include "link/FirmwareUpdate.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/ModalPresenter.h"
#include "platform/qt/PrintSetupDialog.h"
#include "platform/qt/QtFileDialogPresenter.h"
#include "platform/qt/QtLanguage.h"
#include "platform/qt/QtPrintDialogPresenter.h"
#include "shell/DataViewDlg.h"
#include "shell/MainFrame.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "support/PlatformSmallDisk.h"
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// The box's first or second button clicked, or Escape pressed.
enum class Answer { First, Second, Escape };

// A box the tour expects: its name for screenshots, its text, and the
// button a person clicks.
struct PlannedBox {
  std::string name;
  std::string text;
  Answer answer;
};

// A box as the X server had it while it was open: over which window, and
// whether that window was still on the screen.
struct OpenBox {
  ShownWindow shown;
  CXcbSession::Window owner = 0;
  bool ownerViewable = false;
  CXcbSession::Window transientFor = 0;
};

// The program's boxes as its presenter shows them: each planned one is
// looked at on the screen, its texts measured, and answered with a real
// click or key; one nobody planned (a notice of the link's) is closed
// unanswered. Another dialog is shown and handed to `inDialog`, when set.
class CBoxTour : public CModalPresenter {
public:
  CBoxTour(CXcbSession& x, CWindowLook& look) : m_x(x), m_look(look) { SetModalPresenter(this); }
  ~CBoxTour() override { SetModalPresenter(nullptr); }

  void Run(CDialogWindow& dialog) override {
    ShowModalWindow(dialog);
    auto* box = dynamic_cast<CMessageBox*>(&dialog);
    if (!box && inDialog) {
      m_look.WaitShown(dialog);
      inDialog(dialog);
      if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
      return;
    }
    if (!box || plan.empty() || box->GetText() != plan.front().text) {
      others.push_back(box ? box->GetText() : std::string("a dialog"));
      dialog.EndDialog(IDCANCEL);
      return;
    }
    const PlannedBox planned = plan.front();
    plan.pop_front();
    m_look.Look(dialog, planned.name);
    m_look.ExpectReadable(dialog, planned.name);
    opened.push_back(WhileOpen(dialog));
    Reply(*box, planned.answer);
    EXPECT_TRUE(PumpUntil([&] { return dialog.IsEnded(); })) << planned.name << " was not answered";
    answered.push_back(planned.name);
    owners.push_back(dialog.parentWidget());
  }

  std::deque<PlannedBox> plan;
  std::vector<std::string> answered;
  std::vector<QWidget*> owners;
  std::vector<OpenBox> opened;
  std::vector<std::string> others;
  std::function<void(CDialogWindow&)> inDialog;

private:
  OpenBox WhileOpen(CDialogWindow& box) {
    OpenBox open;
    open.shown = m_look.seen.back();
    if (QWidget* owner = box.parentWidget() ? box.parentWidget()->window() : nullptr) {
      open.owner = static_cast<CXcbSession::Window>(owner->winId());
      open.ownerViewable = m_x.IsViewable(open.owner);
    }
    open.transientFor = m_x.TransientFor(static_cast<CXcbSession::Window>(box.winId()));
    return open;
  }

  void Reply(CMessageBox& box, Answer answer) {
    if (answer == Answer::Escape) {
      EXPECT_TRUE(PumpUntil([&] { return box.isActiveWindow(); })) << "the box never took the keys";
      EXPECT_TRUE(m_x.Key("Escape"));
      return;
    }
    QPushButton* button = answer == Answer::First ? box.FirstButton() : box.SecondButton();
    EXPECT_TRUE(m_x.Click(m_look.OnScreen(*button, button->rect()).center()));
  }

  CXcbSession& m_x;
  CWindowLook& m_look;
};

// One of Qt's dialogs shown as its exec would show it, driven by `act` with
// real input and cancelled when left open; its result.
int ShowAndDrive(QDialog& dialog, CWindowLook& look, const std::function<void()>& act) {
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  look.WaitShown(dialog);
  act();
  if (dialog.isVisible()) dialog.reject();
  return dialog.result();
}

// Qt's file dialog as the program sets it up, shown and driven by `act`
// with real input at each showing (1, 2, ...); left open, it is cancelled.
class CDrivenFileDialog : public CQtFileDialogPresenter {
public:
  explicit CDrivenFileDialog(CWindowLook& look) : m_look(look) { SetFileDialogPresenter(this); }
  ~CDrivenFileDialog() override { SetFileDialogPresenter(nullptr); }

  std::function<void(QFileDialog&, int showing)> act;
  std::vector<QWidget*> shown;

protected:
  int Run(QFileDialog& dialog) override {
    shown.push_back(&dialog);
    return ShowAndDrive(dialog, m_look, [&] {
      if (act) act(dialog, static_cast<int>(shown.size()));
    });
  }

private:
  CWindowLook& m_look;
};

// The program's print dialog, likewise.
class CDrivenPrintDialog : public CQtPrintDialogPresenter {
public:
  explicit CDrivenPrintDialog(CWindowLook& look) : m_look(look) { SetPrintDialogPresenter(this); }
  ~CDrivenPrintDialog() override { SetPrintDialogPresenter(nullptr); }

  std::function<void(CPrintSetupDialog&)> act;
  QWidget* shown = nullptr;

protected:
  std::vector<std::string> Printers() const override { return {}; }
  int Exec(CPrintSetupDialog& dialog) override {
    shown = &dialog;
    return ShowAndDrive(dialog, m_look, [&] {
      if (act) act(dialog);
    });
  }

private:
  CWindowLook& m_look;
};

// The file list's menu, once it shows: looked at, its texts measured, and
// its Delete clicked, from inside the menu's own loop.
class CMenuDeletePicker : public QObject {
public:
  CMenuDeletePicker(CXcbSession& x, CWindowLook& look, std::string name)
      : m_x(x), m_look(look), m_name(std::move(name)) {
    QApplication::instance()->installEventFilter(this);
  }
  ~CMenuDeletePicker() override { QApplication::instance()->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu && event->type() == QEvent::Show) QTimer::singleShot(0, menu, [this, menu] { Pick(*menu); });
    return false;
  }

  bool picked = false;

private:
  void Pick(QMenu& menu) {
    m_look.Look(menu, m_name);
    m_look.ExpectReadable(menu, m_name);
    for (QAction* item : menu.actions()) {
      if (item->objectName() != QLatin1String("qt_delete_action")) continue;
      EXPECT_TRUE(item->isEnabled());
      picked = m_x.Click(m_look.OnScreen(menu, menu.actionGeometry(item)).center());
    }
  }

  CXcbSession& m_x;
  CWindowLook& m_look;
  std::string m_name;
};

// Mouse buttons released over each widget, as the widget got them: a
// real click has reached the list once its count went up.
class CReleaseCounter : public QObject {
public:
  CReleaseCounter() { QApplication::instance()->installEventFilter(this); }
  ~CReleaseCounter() override { QApplication::instance()->removeEventFilter(this); }

  int Count(const QObject* widget) const {
    const auto found = m_released.find(widget);
    return found == m_released.end() ? 0 : found->second;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) ++m_released[watched];
    return false;
  }

private:
  std::map<const QObject*, int> m_released;
};

// What a file of the folder is after a tour: there still, there as the
// test made it, or written anew.
enum class Left { There, AsItWas, Written };

struct FileLeft {
  std::string name;
  Left left;
};

// One box tour: how the dialog opens, what the person does in it, the
// boxes met on the way, and what stays on the disk.
struct TourCase {
  std::string name;
  std::function<void()> open;
  std::function<void(QFileDialog&, int)> inFileDialog;
  std::function<void(CPrintSetupDialog&)> inPrintDialog;
  std::vector<PlannedBox> boxes;
  std::vector<FileLeft> files;
};

// What the test writes into each file it makes.
constexpr char kMadeFile[] = "preset";

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class X11DialogBoxes : public X11ProgramTest {
protected:
  void SetUp() override {
    X11ProgramTest::SetUp();
    if (HasFatalFailure()) return;
    m_clicks = std::make_unique<CReleaseCounter>();
    ASSERT_TRUE(std::filesystem::create_directory(m_folder.File("Old presets")));
    std::ofstream(m_folder.File("Old presets/Kept.qjas")) << "preset";
    for (const char* name : {"Live.qjas", "Rock.qjas", "Old.pdf", "Old.xlsx"})
      std::ofstream(m_folder.File(name)) << kMadeFile;
    std::filesystem::permissions(m_folder.File("Live.qjas"), std::filesystem::perms::owner_read);
    m_readOnly = std::make_unique<CPlatformSmallDisk>(m_disks.File("read-only"), CPlatformSmallDisk::Access::ReadOnly);
  }

  // Real keys into a field: clicked, all of it chosen, the text typed.
  void TypeInto(QLineEdit& field, const std::string& text) {
    EXPECT_TRUE(m_x.Click(m_look->OnScreen(field, field.rect()).center()));
    EXPECT_TRUE(PumpUntil([&] { return field.hasFocus(); })) << "the field never took the keys";
    EXPECT_TRUE(m_x.Key("ctrl+a"));
    EXPECT_TRUE(m_x.Type(text));
    EXPECT_TRUE(PumpUntil([&] { return field.text().toStdString() == text; })) << field.text().toStdString();
  }

  void TypeName(QFileDialog& dialog, const std::string& name) {
    auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    TypeInto(*field, name);
  }

  void Click(QWidget& widget) { EXPECT_TRUE(m_x.Click(m_look->OnScreen(widget, widget.rect()).center())); }

  // Until `count` boxes were answered.
  void UntilAnswered(size_t count) {
    EXPECT_TRUE(PumpUntil([&] { return m_tour->answered.size() >= count; }))
        << "boxes answered: " << m_tour->answered.size();
  }

  // The row of the file `name` in the dialog's list, clicked with `button`
  // once the folder is read whole (every row dated). The folder's reader may
  // still add or sort rows between the look at the list and the click, so
  // the row is clicked (the left button) until it is the one chosen; a
  // right click then goes to the row where it stands.
  void ClickRow(QFileDialog& dialog, const QString& name, int button) {
    QAbstractItemView* view = nullptr;
    for (const char* which : {"treeView", "listView"})
      if (auto* candidate = dialog.findChild<QAbstractItemView*>(which); candidate && candidate->isVisible())
        view = candidate;
    ASSERT_NE(view, nullptr);
    const QAbstractItemModel& model = *view->model();
    const auto rowOf = [&] {
      for (int r = 0; r < model.rowCount(view->rootIndex()); ++r)
        if (model.index(r, 0, view->rootIndex()).data().toString() == name) return model.index(r, 0, view->rootIndex());
      return QModelIndex();
    };
    const auto readWhole = [&] {
      for (int r = 0; r < model.rowCount(view->rootIndex()); ++r)
        if (model.index(r, 3, view->rootIndex()).data().toString().isEmpty()) return false;
      return rowOf().isValid();
    };
    const auto chosen = [&] {
      const QModelIndexList rows = view->selectionModel()->selectedRows();
      return rows.size() == 1 && rows.front().data().toString() == name;
    };
    const auto clickAt = [&](int which) {
      const QRect cell = view->visualRect(rowOf());
      return m_x.Click(m_look->OnScreen(*view->viewport(), QRect(cell.center(), QSize(1, 1))).topLeft(), which);
    };
    constexpr int kAttempts = 5;
    for (int attempt = 0; attempt < kAttempts && !chosen(); ++attempt) {
      ASSERT_TRUE(PumpUntil(readWhole)) << name.toStdString() << " is not listed";
      const int before = m_clicks->Count(view->viewport());
      EXPECT_TRUE(clickAt(1));
      EXPECT_TRUE(PumpUntil([&] { return m_clicks->Count(view->viewport()) > before; })) << "the click never came";
    }
    ASSERT_TRUE(chosen()) << name.toStdString() << " was not chosen";
    // The list's menu opens on the press and takes the release itself.
    if (button != 1) {
      EXPECT_TRUE(clickAt(button));
    }
  }

  std::vector<TourCase> Cases(bool chinese);
  void RunTour(bool chinese);
  void ExpectOverItsDialog(const OpenBox& box);

  CPlatformTempDir m_folder;
  CPlatformTempDir m_disks;  // apart, so the file dialogs do not list it
  std::unique_ptr<CPlatformSmallDisk> m_readOnly;
  std::unique_ptr<CReleaseCounter> m_clicks;  // made once the application is
  CWindowLook* m_look = nullptr;
  CBoxTour* m_tour = nullptr;
  CQRB517View* m_view = nullptr;
  CMainFrame* m_frame = nullptr;
};

std::vector<TourCase> X11DialogBoxes::Cases(bool chinese) {
  const std::string folder = m_folder.Path();
  const auto fileRequest = [this, folder](bool open) {
    FileDialogRequest request;
    request.open = open;
    request.folder = folder;
    request.filter = "Data File (*.qjas)|*.qjas||";
    request.defaultExt = "qjas";
    request.owner = m_frame;
    return request;
  };
  const auto typeMissing = [this](const std::string& name) {
    return [this, name](QFileDialog& dialog, int showing) {
      if (showing > 1) return;
      TypeName(dialog, name);
      EXPECT_TRUE(m_x.Key("Return"));
      UntilAnswered(1);
      EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    };
  };
  const auto deleteRow = [this](const QString& name, size_t boxes) {
    return [this, name, boxes](QFileDialog& dialog, int) {
      ClickRow(dialog, name, 1);
      if (HasFatalFailure()) return;  // no Delete for a row not chosen
      EXPECT_TRUE(m_x.Key("Delete"));
      UntilAnswered(boxes);
    };
  };
  // The name of a file that exists typed, and Return: the dialog stays on
  // the screen with the name after a NO, and ends after a YES.
  const auto replace = [this](const std::string& path, bool declined) {
    return [this, path, declined](QFileDialog& dialog, int showing) {
      EXPECT_EQ(showing, 1) << "the dialog is shown once";
      if (showing > 1) return;
      TypeName(dialog, path);
      EXPECT_TRUE(m_x.Key("Return"));
      UntilAnswered(1);
      if (!declined) {
        EXPECT_TRUE(PumpUntil([&] { return !dialog.isVisible(); }));
        return;
      }
      EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
      EXPECT_TRUE(m_x.IsViewable(static_cast<CXcbSession::Window>(dialog.winId())));
      EXPECT_EQ(dialog.findChild<QLineEdit*>("fileNameEdit")->text().toStdString(), path) << "with the name";
    };
  };
  // The parameter table, its Export Excel clicked, until the export's
  // question was answered and the export is over.
  const auto exportTable = [this] {
    m_tour->inDialog = [this](CDialogWindow& dialog) {
      Click(dynamic_cast<CDataViewDlg&>(dialog).ExportButton());
      UntilAnswered(1);
    };
    RunDataViewDlg(m_view->GetKTVData(), m_frame);
    m_tour->inDialog = nullptr;
  };
  const std::string rockExists = LangText(chinese, Zh("Rock.qjas 已存在。\n要替换它吗?"),
                                          En("Rock.qjas already exists.\nDo you want to replace it?"));
  const std::string xlsxExists = LangText(chinese, Zh("Old.xlsx 已存在。\n要替换它吗?"),
                                          En("Old.xlsx already exists.\nDo you want to replace it?"));
  const auto openPrintDialog = [this] {
    QPrinter printer;
    PrintDialogRequest request;
    request.printer = &printer;
    request.owner = m_frame;
    GetPrintDialogPresenter().Run(request);
  };
  // Print to `pdf`, which cannot be written: the dialog stays with the name.
  const auto printUnwritable = [this](const std::string& pdf) {
    return [this, pdf](CPrintSetupDialog& dialog) {
      TypeInto(dialog.FileName(), pdf);
      Click(dialog.OkButton());
      UntilAnswered(1);
      EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
      EXPECT_EQ(dialog.FileName().text().toStdString(), pdf);
    };
  };
  const std::string areYouSure =
      LangText(chinese, Zh("确实要删除“%1”吗?"), En("Are you sure you want to delete \"%1\"?"));
  const auto sure = [areYouSure](const std::string& name) {
    return QString::fromStdString(areYouSure).arg(QString::fromStdString(name)).toStdString();
  };
  return {
      {"load_preset_not_found",
       [this] { m_view->OnLoadPcPreset(); },
       typeMissing("Missing.qjas"),
       {},
       {{"load_preset_not_found",
         LangText(chinese, Zh("Missing.qjas\n找不到文件。\n请检查文件名，然后重试。"),
                  En("Missing.qjas\nFile not found.\nCheck the file name and try again.")),
         Answer::First}},
       {}},
      {"firmware_browse_not_found",
       [this] { m_view->BrowseUpdateFile(); },
       typeMissing("Missing.bin"),
       {},
       {{"firmware_browse_not_found",
         LangText(chinese, Zh("Missing.bin\n找不到文件。\n请检查文件名，然后重试。"),
                  En("Missing.bin\nFile not found.\nCheck the file name and try again.")),
         Answer::First}},
       {}},
      {"folder_not_found",
       [this, folder] {
         FileDialogRequest request;
         request.folder = folder;
         request.owner = m_frame;
         GetFileDialogPresenter().ChooseFolder(request);
       },
       typeMissing("No such folder"),
       {},
       {{"folder_not_found",
         LangText(chinese, Zh("No such folder\n找不到文件夹。\n请检查文件夹名，然后重试。"),
                  En("No such folder\nFolder not found.\nCheck the folder name and try again.")),
         Answer::First}},
       {}},
      {"save_replace_no",
       [this] { m_view->OnSavePcPreset(); },
       replace(folder + "/Rock.qjas", true),
       {},
       {{"save_replace_no", rockExists, Answer::Second}},
       {{"Rock.qjas", Left::AsItWas}}},
      {"save_replace_escape",
       [this] { m_view->OnSavePcPreset(); },
       replace(folder + "/Rock.qjas", true),
       {},
       {{"save_replace_escape", rockExists, Answer::Escape}},
       {{"Rock.qjas", Left::AsItWas}}},
      {"export_replace_no",
       exportTable,
       replace(folder + "/Old.xlsx", true),
       {},
       {{"export_replace_no", xlsxExists, Answer::Second}},
       {{"Old.xlsx", Left::AsItWas}}},
      {"export_replace_yes",
       exportTable,
       replace(folder + "/Old.xlsx", false),
       {},
       {{"export_replace_yes", xlsxExists, Answer::First}},
       {{"Old.xlsx", Left::Written}}},
      {"delete_question",
       [fileRequest] { GetFileDialogPresenter().Choose(fileRequest(true)); },
       deleteRow("Rock.qjas", 1),
       {},
       {{"delete_question", sure("Rock.qjas"), Answer::Second}},
       {{"Rock.qjas", Left::There}}},
      {"delete_write_protected",
       [fileRequest] { GetFileDialogPresenter().Choose(fileRequest(true)); },
       deleteRow("Live.qjas", 1),
       {},
       {{"delete_write_protected",
         LangText(chinese, Zh("“Live.qjas”有写保护。\n仍要删除它吗?"),
                  En("\"Live.qjas\" is write-protected.\nDo you want to delete it anyway?")),
         Answer::Second}},
       {{"Live.qjas", Left::There}}},
      {"delete_not_empty",
       [fileRequest] { GetFileDialogPresenter().Choose(fileRequest(true)); },
       deleteRow("Old presets", 2),
       {},
       {{"delete_not_empty_question", sure("Old presets"), Answer::First},
        {"delete_not_empty_refused",
         LangText(chinese, Zh("无法删除“Old presets”: 文件夹不为空。"),
                  En("\"Old presets\" cannot be deleted: the folder is not empty.")),
         Answer::First}},
       {{"Old presets", Left::There}}},
      {"delete_from_menu",
       [fileRequest] { GetFileDialogPresenter().Choose(fileRequest(true)); },
       [this](QFileDialog& dialog, int) {
         CMenuDeletePicker picker(m_x, *m_look, "file_list_menu");
         ClickRow(dialog, "Rock.qjas", 3);
         if (HasFatalFailure()) return;
         UntilAnswered(1);
         EXPECT_TRUE(picker.picked);
       },
       {},
       {{"delete_from_menu", sure("Rock.qjas"), Answer::Second}},
       {{"Rock.qjas", Left::There}}},
      {"print_pdf_unwritable",
       openPrintDialog,
       {},
       printUnwritable(folder + "/missing/Report.pdf"),
       {{"print_pdf_unwritable",
         LangText(chinese, Zh("无法保存 PDF 文件：文件夹不存在。\n"),
                  En("The PDF file cannot be saved: the folder does not exist.\n")) +
             folder + "/missing",
         Answer::First}},
       {}},
      {"print_browse_replace",
       openPrintDialog,
       replace(folder + "/Old.pdf", false),
       [this, folder](CPrintSetupDialog& dialog) {
         Click(dialog.BrowseButton());
         UntilAnswered(1);
         EXPECT_EQ(dialog.FileName().text().toStdString(), folder + "/Old.pdf");
       },
       {{"print_browse_replace",
         LangText(chinese, Zh("Old.pdf 已存在。\n要替换它吗?"),
                  En("Old.pdf already exists.\nDo you want to replace it?")),
         Answer::First}},
       {{"Old.pdf", Left::AsItWas}}},
      {"print_pdf_read_only",
       openPrintDialog,
       {},
       printUnwritable(m_readOnly->Path() + "/Report.pdf"),
       {{"print_pdf_read_only",
         LangText(chinese, Zh("无法保存 PDF 文件：磁盘为只读。\n"),
                  En("The PDF file cannot be saved: the disk is read-only.\n")) +
             m_readOnly->Path(),
         Answer::First}},
       {}},
      {"save_replace_yes",
       [this] { m_view->OnSavePcPreset(); },
       replace(folder + "/Rock.qjas", false),
       {},
       {{"save_replace_yes", rockExists, Answer::First}},
       {{"Rock.qjas", Left::Written}}},
  };
}

void X11DialogBoxes::RunTour(bool chinese) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  m_view = &rig.View();
  m_frame = rig.App().GetMainFrame();
  ASSERT_TRUE(PumpUntil([&] { return m_frame->windowHandle() && m_frame->windowHandle()->isExposed(); }));
  if (chinese) m_view->SetLanguage(TRUE);
  g_strUpdateFolder = m_folder.Path();
  CMessageBoxDialogPresenter programBoxes;
  CScopedPresenter realBoxes(&programBoxes);
  CQtBoxCatcher qtBoxes;
  CWindowLook look(m_x, chinese ? "boxes_zh" : "boxes_en");
  m_look = &look;
  CBoxTour tour(m_x, look);
  m_tour = &tour;
  CDrivenFileDialog files(look);
  CDrivenPrintDialog printing(look);
  for (const TourCase& c : Cases(chinese)) {
    SCOPED_TRACE(c.name);
    if (c.name == "print_pdf_read_only" && !m_readOnly->Mounted()) continue;
    tour.plan.assign(c.boxes.begin(), c.boxes.end());
    tour.answered.clear();
    tour.owners.clear();
    tour.opened.clear();
    files.shown.clear();
    files.act = c.inFileDialog;
    printing.act = c.inPrintDialog;
    printing.shown = nullptr;
    c.open();
    std::vector<std::string> planned;
    for (const PlannedBox& box : c.boxes) planned.push_back(box.name);
    EXPECT_EQ(tour.answered, planned);
    // The link's own notice (no device here) may come meanwhile.
    std::string others;
    for (const std::string& other : tour.others) others += " [" + other + "]";
    EXPECT_TRUE(tour.plan.empty()) << "a box never came: " << (tour.plan.empty() ? "" : tour.plan.front().text)
                                   << "; others came:" << others;
    tour.others.clear();
    // Over the dialog it came from: the print dialog, or the file dialog.
    for (QWidget* owner : tour.owners)
      EXPECT_TRUE(owner == printing.shown ||
                  std::find(files.shown.begin(), files.shown.end(), owner) != files.shown.end());
    for (const OpenBox& box : tour.opened) ExpectOverItsDialog(box);
    for (const FileLeft& file : c.files) {
      const std::string path = m_folder.File(file.name);
      EXPECT_TRUE(std::filesystem::exists(path)) << file.name;
      if (file.left == Left::There) continue;
      EXPECT_EQ(Contents(path) == kMadeFile, file.left == Left::AsItWas) << file.name;
    }
  }
  EXPECT_EQ(qtBoxes.texts, std::vector<std::string>{}) << "Qt's own box";
  if (chinese) m_view->SetLanguage(TRUE);
  g_bChinese = 0;
  m_look = nullptr;
  m_tour = nullptr;
  if (!m_readOnly->Mounted()) GTEST_SKIP() << "the read-only disk's box: " << m_readOnly->Why();
}

// While the box is open its dialog is still on the screen, the box is
// transient for it and stands centred over it (no window manager: no frame).
void X11DialogBoxes::ExpectOverItsDialog(const OpenBox& box) {
  SCOPED_TRACE(box.shown.name);
  EXPECT_NE(box.owner, 0u) << "the box has an owner";
  EXPECT_TRUE(box.ownerViewable) << "its dialog is still on the screen";
  EXPECT_EQ(box.transientFor, box.owner) << "the box belongs to its dialog";
  const QPoint off = box.shown.frame.center() - box.shown.ownerFrame.center();
  EXPECT_LE(std::abs(off.x()), 1) << "at " << box.shown.frame.x() << " over a dialog at " << box.shown.ownerFrame.x();
  EXPECT_LE(std::abs(off.y()), 1) << "at " << box.shown.frame.y() << " over a dialog at " << box.shown.ownerFrame.y();
}

// What the file dialog shows with a folder chosen in its list: the accept
// button, the column titles, and a file's size and date.
struct FolderChosen {
  std::string accept;
  std::vector<std::string> columns;
  std::string size;
  std::string date;
};

FolderChosen ShownInTheList(QFileDialog& dialog, const QString& file) {
  FolderChosen shown;
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  for (QAbstractButton* button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) shown.accept = button->text().toStdString();
  auto* list = dialog.findChild<QTreeView*>("treeView");
  const QAbstractItemModel& model = *list->model();
  for (int column = 0; column < list->header()->count(); ++column)
    shown.columns.push_back(model.headerData(column, Qt::Horizontal).toString().toStdString());
  for (int row = 0; row < model.rowCount(list->rootIndex()); ++row) {
    const QModelIndex name = model.index(row, 0, list->rootIndex());
    if (name.data().toString() != file) continue;
    shown.size = name.siblingAtColumn(1).data().toString().toStdString();
    shown.date = name.siblingAtColumn(3).data().toString().toStdString();
  }
  return shown;
}

// The program switched to Chinese (Options' language), Load PC Presets
// File, a folder chosen in the list with a real click: the accept button
// (which Qt renames for a folder), the column titles and a file's size and
// date are Chinese; switched back, English. The switch takes Qt's own
// words and the locale along.
TEST_F(X11DialogBoxes, AFolderChosenInTheLoadDialogShowsItInTheProgramsLanguage) {
  ASSERT_FALSE(m_display->HasWindowManager());
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  m_view = &rig.View();
  m_frame = rig.App().GetMainFrame();
  ASSERT_TRUE(PumpUntil([&] { return m_frame->windowHandle() && m_frame->windowHandle()->isExposed(); }));
  CWindowLook look(m_x, "load");
  m_look = &look;
  CDrivenFileDialog files(look);
  const QDateTime written = QFileInfo(QString::fromStdString(m_folder.File("Rock.qjas"))).lastModified();
  const auto date = [&](const QLocale& locale) { return locale.toString(written, QLocale::ShortFormat).toStdString(); };
  const struct {
    bool chinese;
    FolderChosen shown;
  } cases[] = {
      {true,
       {"打开(&O)", {"名称", "大小", "类型", "修改日期"}, "6 字节", date(QLocale(QLocale::Chinese, QLocale::China))}},
      {false, {"&Open", {"Name", "Size", "Type", "Date Modified"}, "6 bytes", date(QLocale::system())}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chinese ? "Chinese" : "English");
    m_view->SetLanguage(TRUE);
    ASSERT_EQ(g_bChinese != 0, c.chinese);
    EXPECT_EQ(CQtLanguage::IsChinese(), c.chinese) << "the switch takes Qt's words along";
    FolderChosen shown;
    files.act = [&](QFileDialog& dialog, int) {
      dialog.setDirectory(QString::fromStdString(m_folder.Path()));  // the test's folder, wherever it opened
      ClickRow(dialog, "Old presets", 1);
      if (HasFatalFailure()) return;
      shown = ShownInTheList(dialog, "Rock.qjas");
      look.Look(dialog, c.chinese ? "zh_folder_chosen" : "en_folder_chosen");
    };
    m_view->OnLoadPcPreset();
    EXPECT_EQ(files.shown.size(), 1u);
    files.shown.clear();
    EXPECT_EQ(shown.accept, c.shown.accept);
    EXPECT_EQ(shown.columns, c.shown.columns);
    EXPECT_EQ(shown.size, c.shown.size);
    EXPECT_EQ(shown.date, c.shown.date);
  }
  EXPECT_NE(cases[0].shown.date, cases[1].shown.date) << "the test needs a system locale other than Chinese";
  g_bChinese = 0;
  m_look = nullptr;
}

TEST_F(X11DialogBoxes, EveryBoxOfTheFileAndPrintDialogsIsTheProgramsOwnAndReadsInEnglish) {
  ASSERT_FALSE(m_display->HasWindowManager());
  RunTour(false);
}

TEST_F(X11DialogBoxes, EveryBoxOfTheFileAndPrintDialogsIsTheProgramsOwnAndReadsInChinese) {
  ASSERT_FALSE(m_display->HasWindowManager());
  RunTour(true);
}

}  // namespace

}  // namespace KTV_SUITE_ID
