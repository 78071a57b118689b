// Every modal window of the program opens centred over its owner and on the
// screen, as a real X server has it: without a window manager, and under
// one (openbox). The windows are shown the way the program shows them, then
// looked at through the server and closed. Set KTV_SAVE_X11_PNG to a folder
// to save a screenshot of each.
#include "X11ProgramTest.h"
#include "X11TestApp.h"
#include "X11WindowLook.h"
#include "XcbSession.h"
#include "XvfbDisplay.h"

#include "model/ShellGlobals.h"
#include "pages/All_Link_Dlg.h"
#include "pages/CH_Link_Dlg.h"
#include "pages/CurSYSDlg.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutputDlg.h"
#include "pages/Pages.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/ModalPresenter.h"
#include "platform/qt/PrintDialogPresenter.h"
#include "platform/qt/PrintSetupDialog.h"
#include "platform/qt/QtFileDialogPresenter.h"
#include "platform/qt/QtPrintDialogPresenter.h"
#include "shell/AboutDlg.h"
#include "shell/Adv_Seting.h"
#include "shell/ConnectDlg.h"
#include "shell/DataViewDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/MainFrame.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/ProgramDlg.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/ReMap_Dlg.h"
#include "shell/SaveData_Dlg.h"
#include "shell/SaveDlg.h"
#include "shell/VersionDlg.h"
#include "shell/UpgradeDlg.h"
#include "shell/WarnDlg.h"
#include "controls/BitButton.h"
#include "support/DevsimHarness.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/QtTestApp.h"
#include "support/ShellModalTour.h"
#include "support/ShellTestRig.h"
#include "support/ShellWindowButton.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// How long a busy machine's window manager may take to manage a window.
constexpr int kWindowManagerBoundMs = 60000;

constexpr const char* kOtherBox = "message_box_raised_meanwhile";

// The program's dialogs: shown as its presenter shows them, looked at, then
// answered by the handler of their type (which may open another one), or
// closed with Cancel.
class CLookingModalPresenter : public CModalPresenter {
public:
  using Handler = std::function<void(CDialogWindow&)>;
  explicit CLookingModalPresenter(CWindowLook& look) : m_look(look) { SetModalPresenter(this); }
  ~CLookingModalPresenter() override { SetModalPresenter(nullptr); }

  void Run(CDialogWindow& dialog) override {
    ShowModalWindow(dialog);
    m_look.Look(dialog, NameOf(dialog));
    if (auto handler = handlers.find(std::type_index(typeid(dialog))); handler != handlers.end()) {
      handler->second(dialog);
    }
    if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
  }

  std::map<std::type_index, Handler> handlers;
  std::map<std::type_index, std::string> names;
  // A name chosen by the moment, for types opened for several reasons.
  std::function<std::string(CDialogWindow&)> nameOf;

private:
  std::string NameOf(CDialogWindow& dialog) {
    if (nameOf) {
      if (std::string name = nameOf(dialog); !name.empty()) return name;
    }
    const auto named = names.find(std::type_index(typeid(dialog)));
    return named != names.end() ? named->second : "dialog_" + std::to_string(dialog.GetDlgCtrlID());
  }

  CWindowLook& m_look;
};

// Qt's file dialog, set up and placed by the program's presenter.
class CLookingFilePresenter : public CQtFileDialogPresenter {
public:
  explicit CLookingFilePresenter(CWindowLook& look) : m_look(look) { SetFileDialogPresenter(this); }
  ~CLookingFilePresenter() override { SetFileDialogPresenter(nullptr); }

protected:
  int Run(QFileDialog& dialog) override {
    return m_look.LookAndReject(dialog, dialog.fileMode() == QFileDialog::Directory      ? "folder_dialog"
                                        : dialog.acceptMode() == QFileDialog::AcceptSave ? "save_dialog"
                                                                                         : "open_dialog");
  }

private:
  CWindowLook& m_look;
};

class CLookingPrintPresenter : public CQtPrintDialogPresenter {
public:
  explicit CLookingPrintPresenter(CWindowLook& look) : m_look(look) { SetPrintDialogPresenter(this); }
  ~CLookingPrintPresenter() override { SetPrintDialogPresenter(nullptr); }

protected:
  int Exec(CPrintSetupDialog& dialog) override { return m_look.LookAndReject(dialog, "print_dialog"); }

private:
  CWindowLook& m_look;
};

template <typename T>
void Name(CLookingModalPresenter& presenter, const std::string& name) {
  presenter.names[std::type_index(typeid(T))] = name;
}

template <typename T>
void Answer(CLookingModalPresenter& presenter, std::function<void(T&)> handler) {
  presenter.handlers[std::type_index(typeid(T))] = [handler](CDialogWindow& dialog) {
    handler(dynamic_cast<T&>(dialog));
  };
}

// The names every modal window of the program is looked at under, in the
// order OpenEveryModalWindow opens them.
const std::vector<std::string>& EveryModalWindow() {
  static const std::vector<std::string> names = {
      "exit_question",   "message_box", "help",         "about",        "version",
      "preset_manager",  "preset_name", "advanced",     "limiter",      "message_box_over_limiter",
      "firmware_update", "connect",     "data_view",    "print_dialog", "output_map",
      "warning",         "lr_link",     "channel_link", "open_dialog",  "save_dialog",
      "folder_dialog"};
  return names;
}

// Opens every modal window of the program over its owner, the way the
// program opens it where that is one call, and returns where each stood.
std::vector<ShownWindow> OpenEveryModalWindow(CXcbSession& x, const std::string& label) {
  CShellTestRig rig;
  EXPECT_TRUE(rig.Start());
  CMainFrame* frame = rig.App().GetMainFrame();
  EXPECT_TRUE(PumpUntil([&] { return frame->windowHandle() && frame->windowHandle()->isExposed(); }));

  CWindowLook look(x, label);
  CLookingModalPresenter modal(look);
  CLookingFilePresenter files(look);
  CLookingPrintPresenter printing(look);

  Name<CSaveData_Dlg>(modal, "exit_question");
  Name<CAboutDlg>(modal, "about");
  Name<CVersionDlg>(modal, "version");
  Name<CProgramDlg>(modal, "preset_manager");
  Name<CSaveDlg>(modal, "preset_name");
  Name<CAdv_Seting>(modal, "advanced");
  Name<CCurSYSDlg>(modal, "limiter");
  Name<CUpgradeDlg>(modal, "firmware_update");
  Name<CConnectDlg>(modal, "connect");
  Name<CDataViewDlg>(modal, "data_view");
  Name<CReMap_Dlg>(modal, "output_map");
  Name<CAll_Link_Dlg>(modal, "lr_link");
  Name<CCH_Link_Dlg>(modal, "channel_link");
  Name<CWarnDlg>(modal, "warning");
  // Message boxes by what they say; one the link raises meanwhile (its
  // first connection failing) is looked at too, under a name of its own.
  modal.nameOf = [](CDialogWindow& dialog) -> std::string {
    auto* box = dynamic_cast<CMessageBox*>(&dialog);
    if (!box) return {};
    const std::map<std::string, std::string> names = {
        {"A message", "message_box"},
        {"Not find help file!", "help"},
        {"A message over the limiter window", "message_box_over_limiter"}};
    const auto named = names.find(box->GetText());
    return named != names.end() ? named->second : kOtherBox;
  };
  // The name entry opens over the preset manager, and a message box over
  // the limiter window: owners other than the main window.
  Answer<CProgramDlg>(modal, [](CProgramDlg& manager) { OpenNameEntryFrom(manager); });
  Answer<CCurSYSDlg>(modal, [&](CCurSYSDlg& limiter) {
    CMessageBox box("A message over the limiter window", MB_OK, "MQ-T3", 0, &limiter);
    box.DoModal();
  });
  Answer<CDataViewDlg>(modal, [](CDataViewDlg& table) {
    QPrinter printer;
    PrintDialogRequest request;
    request.printer = &printer;
    request.owner = &table;
    GetPrintDialogPresenter().Run(request);
  });

  OpenEveryModalWindowOf(rig);
  CAll_Link_Dlg lrLink(frame);
  lrLink.DoModal();
  CCH_Link_Dlg pairLink(frame);
  pairLink.DoModal();
  const std::string folder = QDir::tempPath().toStdString();
  GetFileDialogPresenter().Choose(FileDialogRequest{true, "", folder, "", "", "", frame});
  GetFileDialogPresenter().Choose(FileDialogRequest{false, "", folder, "", "", "", frame});
  GetFileDialogPresenter().ChooseFolder(FileDialogRequest{true, "", folder, "", "", "", frame});
  return look.seen;
}

// The names of the windows opened on purpose.
std::vector<std::string> NamesOf(const std::vector<ShownWindow>& windows) {
  std::vector<std::string> names;
  for (const ShownWindow& window : windows)
    if (window.name != kOtherBox) names.push_back(window.name);
  return names;
}

// Centred: the window's middle within half its frame's extra size (a title
// bar) and a pixel of its owner's middle; on the screen whole.
void ExpectCentredOverTheOwnerOnTheScreen(const std::vector<ShownWindow>& windows, const QRect& screen,
                                          const std::string& label) {
  for (const ShownWindow& shown : windows) {
    SCOPED_TRACE(label + ": " + shown.name);
    ASSERT_FALSE(shown.ownerFrame.isEmpty()) << "every modal window has an owner";
    EXPECT_TRUE(screen.contains(shown.frame)) << "frame " << shown.frame.x() << "," << shown.frame.y() << " "
                                              << shown.frame.width() << "x" << shown.frame.height();
    const QPoint off = shown.frame.center() - shown.ownerFrame.center();
    const QSize decoration = shown.frame.size() - shown.client.size();
    EXPECT_LE(std::abs(off.x()), decoration.width() / 2 + 1)
        << "at " << shown.frame.x() << "," << shown.frame.y() << " over an owner at " << shown.ownerFrame.x() << ","
        << shown.ownerFrame.y() << " " << shown.ownerFrame.width() << "x" << shown.ownerFrame.height();
    EXPECT_LE(std::abs(off.y()), decoration.height() / 2 + 1)
        << "at " << shown.frame.x() << "," << shown.frame.y() << " over an owner at " << shown.ownerFrame.x() << ","
        << shown.ownerFrame.y() << " " << shown.ownerFrame.width() << "x" << shown.ownerFrame.height();
  }
}

class X11Dialogs : public X11ProgramTest {};

TEST_F(X11Dialogs, EveryModalWindowOpensCentredOverItsOwnerWithoutAWindowManager) {
  ASSERT_FALSE(m_display->HasWindowManager());
  const std::vector<ShownWindow> shown = OpenEveryModalWindow(m_x, "no_wm");
  EXPECT_EQ(NamesOf(shown), EveryModalWindow());
  ExpectCentredOverTheOwnerOnTheScreen(shown, m_x.Screen(), "no window manager");
}

TEST_F(X11Dialogs, EveryModalWindowOpensCentredOverItsOwnerUnderAWindowManager) {
  std::string error;
  ASSERT_TRUE(m_display->StartWindowManager(error)) << error;
  const std::vector<ShownWindow> shown = OpenEveryModalWindow(m_x, "openbox");
  m_display->StopWindowManager();
  EXPECT_EQ(NamesOf(shown), EveryModalWindow());
  ExpectCentredOverTheOwnerOnTheScreen(shown, m_x.Screen(), "openbox");
}

// While the device is read ("Data transmission") the transfer window, which
// places itself, stands centred over the main window, in either language.
// With KTV_SAVE_X11_PNG, the screen is saved as a person sees it then.
TEST_F(X11Dialogs, TheTransferWindowStandsCentredOverTheMainWindowDuringARead) {
  for (int chinese : {0, 1}) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    CDevsimHarness sim(DevsimHarnessOptions::UsbOnly());
    // The first output block's reply is kept back until the screen has been
    // looked at: the read lasts meanwhile.
    DevsimFaultRule hold;
    hold.match = DevsimMatch::BlockRead(kDevsimTypeOutput);
    hold.fault = DevsimFault::Hold;
    sim.Device().AddFault(hold);
    CShellTestRig rig;
    ASSERT_TRUE(rig.StartIntoDataTransmission(chinese));
    CQRB517View& view = rig.View();
    CDisplayDlg* transfer = view.GetDisplayDlg();
    CWindowLook look(m_x, chinese ? "data_transmission_zh" : "data_transmission_en");
    look.Look(*transfer, "transfer");
    ASSERT_EQ(1u, look.seen.size());
    const ShownWindow& shown = look.seen.front();
    const QRect main = m_x.FrameOnScreen(static_cast<CXcbSession::Window>(rig.App().GetMainFrame()->winId()));
    EXPECT_LE((shown.frame.center() - main.center()).manhattanLength(), 2)
        << "at " << shown.frame.x() << "," << shown.frame.y();
    sim.ReleaseHeldReplies();
    ASSERT_TRUE(PumpUntil([&] { return view.isEnabled() && !g_bBusy.load(); }));
    g_bChinese = 0;
  }
}

// Under a window manager the transfer window can be neither maximised nor
// resized: the window manager is not offered either, so the window cannot
// be stretched over the main window's own close.
TEST_F(X11Dialogs, TheWindowManagerIsOfferedNoMaximiseOfTheTransferWindow) {
  std::string error;
  ASSERT_TRUE(m_display->StartWindowManager(error)) << error;
  QWidget owner;
  owner.setGeometry(100, 100, 700, 500);
  owner.show();
  CDisplayDlg transfer(&owner);
  g_bBusy = 1;
  transfer.ShowProgress(FALSE);
  CWindowLook look(m_x, "transfer_actions");
  look.WaitShown(transfer, "the transfer window");
  const auto id = static_cast<CXcbSession::Window>(transfer.winId());
  std::vector<std::string> actions;
  const auto allows = [&](const std::string& action) {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
  };
  EXPECT_TRUE(m_x.WaitUntil(
      [&] {
        actions = m_x.AllowedActions(id);
        return allows("_NET_WM_ACTION_MOVE");
      },
      kWindowManagerBoundMs))
      << "the window manager never managed it";
  for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE",
                              "_NET_WM_ACTION_FULLSCREEN"}) {
    EXPECT_FALSE(allows(refused)) << refused;
  }
  g_bBusy = 0;
  transfer.EndProgress();
  m_display->StopWindowManager();
}

// While the device's data are read, under a window manager and in either
// language: a window opened then (the System window) is covered, its group
// titles still drawn; the main window's own close, clicked with the real
// pointer, asks whether to quit without saving in a box that takes input;
// the transfer window stands clear of each, so all read. With
// KTV_SAVE_X11_PNG, the screen is saved at each step.
TEST_F(X11Dialogs, DuringAReadTheExitsBoxTakesInputAndTheTransferWindowStandsClearOfIt) {
  std::string error;
  ASSERT_TRUE(m_display->StartWindowManager(error)) << error;
  for (int chinese : {0, 1}) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    CDevsimHarness sim(DevsimHarnessOptions::UsbOnly());
    // The first channel record's reply is kept back: the read stays under way.
    DevsimFaultRule hold;
    hold.match = DevsimMatch::BlockRead(kDevsimTypeMusic);
    hold.fault = DevsimFault::Hold;
    sim.Device().AddFault(hold);
    CShellTestRig rig;
    ASSERT_TRUE(rig.StartIntoDataTransmission(chinese));
    ASSERT_TRUE(PumpUntil([&] { return sim.WaitForHeldReply(1, 0); }));
    CQRB517View& view = rig.View();
    CDisplayDlg& transfer = *view.GetDisplayDlg();
    CWindowLook look(m_x, chinese ? "read_exit_zh" : "read_exit_en");
    look.WaitShown(*rig.App().GetMainFrame(), "the main window");
    look.WaitShown(transfer, "the transfer window");
    const auto frameOf = [&](QWidget& window) {
      return m_x.FrameOnScreen(static_cast<CXcbSession::Window>(window.winId()));
    };
    CMessageBoxDialogPresenter boxes;
    CScopedPresenter realBoxes(&boxes);
    std::vector<bool> usable;
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      ShowModalWindow(running);
      auto* box = dynamic_cast<CMessageBox*>(&running);
      if (!box) {
        look.WaitShown(running, "the System window");
        EXPECT_TRUE(PumpUntil([&] { return !frameOf(transfer).intersects(frameOf(running)); }))
            << "the transfer window hides the System window";
        look.Look(running, "system_window");
        EXPECT_FALSE(running.isEnabled()) << "opened during the read, and not covered";
        return running.EndDialog(IDCANCEL);
      }
      look.WaitShown(*box, "the exit's box");
      EXPECT_TRUE(PumpUntil([&] { return !frameOf(transfer).intersects(frameOf(*box)); }))
          << "the transfer window hides the box";
      look.Look(*box, "quit_box");
      look.ExpectReadable(*box, "the exit's box");
      usable.push_back(box->isEnabled());
      QPushButton& no = *box->SecondButton();
      m_x.Click(look.OnScreen(no, no.rect()).center());
      EXPECT_TRUE(PumpUntil([&] { return box->IsEnded(); })) << "NO took no click";
    });
    view.OnSystemDlg();
    CBitButton* exit = MainWindowButton(*rig.App().GetMainFrame(), IDC_EXIT);
    ASSERT_NE(exit, nullptr);
    m_x.Click(look.OnScreen(*exit, exit->rect()).center());
    ASSERT_TRUE(PumpUntil([&] { return usable.size() == 1; })) << "the close button asked nothing";
    EXPECT_EQ(usable, std::vector<bool>{true});
    EXPECT_TRUE(rig.App().GetMainFrame()->isVisible()) << "NO stays";
    sim.ReleaseHeldReplies();
    ASSERT_TRUE(PumpUntil([&] { return view.isEnabled() && !g_bBusy.load(); }));
    g_bChinese = 0;
  }
  m_display->StopWindowManager();
}

// A strip's Copy/Paste menu, opened with the real pointer under a window
// manager, is open when the device comes back and its read starts: the
// cover closes it, so nothing chosen in it acts under the cover. With
// KTV_SAVE_X11_PNG, the screen is saved with the menu open and once the
// read has started.
TEST_F(X11Dialogs, AStripMenuOpenWhenAReadStartsCloses) {
  std::string error;
  ASSERT_TRUE(m_display->StartWindowManager(error)) << error;
  CDevsimHarness sim(DevsimHarnessOptions::UsbOnly());
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  ASSERT_TRUE(PumpUntil([&] { return view.isEnabled() && !g_bBusy.load() && g_bOnlineEdit.load(); }));
  view.ShowPage(PAGE_OUTPUT, TRUE);
  auto* output = dynamic_cast<COutputDlg*>(view.GetPage(PAGE_OUTPUT));
  ASSERT_NE(output, nullptr);
  COutRoute_Dlg& strip = output->Strip(1);
  CWindowLook look(m_x, "strip_menu");
  look.WaitShown(*rig.App().GetMainFrame(), "the main window");
  // Once the menu is up: the device goes and comes back, its first channel
  // record kept back, so the read stays under way.
  QPointer<QWidget> menu;
  bool openUnderTheCover = true;
  QTimer whileOpen;
  QObject::connect(&whileOpen, &QTimer::timeout, [&] {
    if (menu || !QApplication::activePopupWidget()) return;
    menu = QApplication::activePopupWidget();
    whileOpen.stop();
    look.Look(*menu, "open");
    sim.UnplugHid();
    ASSERT_TRUE(PumpUntil([&] { return !view.IsConnected(); }));
    DevsimFaultRule hold;
    hold.match = DevsimMatch::BlockRead(kDevsimTypeMusic);
    hold.fault = DevsimFault::Hold;
    sim.Device().AddFault(hold);
    sim.PlugHid();
    ASSERT_TRUE(PumpUntil([&] { return sim.WaitForHeldReply(1, 0) && view.GetDisplayDlg()->isVisible(); }));
    look.WaitShown(*view.GetDisplayDlg(), "the transfer window");
    EXPECT_TRUE(PumpUntil([&] { return !menu || !menu->isVisible(); }));
    openUnderTheCover = menu && menu->isVisible();
    look.Look(*view.GetDisplayDlg(), "read_started");
  });
  whileOpen.start(20);
  m_x.Click(look.OnScreen(strip, QRect(4, strip.height() - 4, 1, 1)).center(), 3);
  ASSERT_TRUE(PumpUntil([&] { return menu && !QApplication::activePopupWidget(); })) << "no menu opened";
  EXPECT_FALSE(openUnderTheCover) << "the menu stayed open under the cover";
  sim.ReleaseHeldReplies();
  ASSERT_TRUE(PumpUntil([&] { return view.isEnabled() && !g_bBusy.load(); }));
  m_display->StopWindowManager();
}

}  // namespace

}  // namespace KTV_SUITE_ID
