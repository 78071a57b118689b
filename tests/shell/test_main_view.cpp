// The main view end to end against the simulator: the first display, the
// connection over TCP and over the in-process USB backend, the start-up
// read under the transfer dialog, the link state on the form, a pulled
// device and its return; the page switch, the system popup and dragging.
#include "controls/BitButton.h"
#include "controls/XPButton.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "shell/DisplayDlg.h"
#include "shell/MainFrame.h"
#include "shell/ModalPage.h"
#include "shell/PagePlaceholder.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "controls/Show_Link.h"
#include "controls/EnTabCtrl.h"
#include "controls/FontStatic.h"
#include "link/LinkError.h"
#include "shell/ViewPage.h"
#include "platform/qt/ImageGenerator.h"
#include "support/LinkViewTestAccess.h"
#include "support/DevsimHarness.h"
#include "support/QtContrast.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/ShellRecordingPage.h"
#include "support/ShellTestRig.h"

#include <QAction>
#include <QDir>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

#include <cstdlib>

namespace KTV_SUITE_ID {

namespace {

// Reads the atomic flag fresh on each call, so PumpUntil can poll it while the link comes up on
// the simulator.
bool Online() { return g_bOnlineEdit.load() != 0; }

// The two backends the parameterised link tests run against.
enum class Transport { Usb, Tcp };

// Exactly one of the harness's tcp and hid flags ends up true; the other is set false, so the
// simulator offers the device over the chosen transport alone.
DevsimHarnessOptions OptionsFor(Transport transport) {
  DevsimHarnessOptions options;
  options.tcp = transport == Transport::Tcp;
  options.hid = transport == Transport::Usb;
  return options;
}

}  // namespace

using MainView = QtFixture;

// With no simulator, this checks the form as it stands right after Start.
TEST_F(MainView, FirstDisplayShowsTheInputPageAndTheTrimmedSystemPopup) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  EXPECT_EQ(PAGE_INPUT, g_nCurPage);
  EXPECT_TRUE(view.GetPageButton(PAGE_INPUT)->GetCheck());
  EXPECT_FALSE(view.GetPageButton(PAGE_OUTPUT)->GetCheck());
  EXPECT_FALSE(view.GetPageButton(PAGE_LEVEL)->GetCheck());
  EXPECT_FALSE(view.GetPage(PAGE_INPUT)->isHidden());
  EXPECT_TRUE(view.GetPage(PAGE_OUTPUT)->isHidden());
  // Every page is a child of the page host and fills its whole rect, so the pages lie on top of
  // one another and a switch only hides one and shows another.
  for (int page = 0; page < PAGE_COUNT; ++page) {
    EXPECT_EQ(view.GetPageHost()->rect(), view.GetPage(page)->geometry());
    EXPECT_EQ(view.GetPageHost(), view.GetPage(page)->parentWidget());
  }
  std::vector<int> ids;
  // Each system-menu action carries its command id in data(); three ids are left after trimming.
  for (QAction* action : view.GetMenu(IDR_SYSTEM_MENU)->actions()) ids.push_back(action->data().toInt());
  EXPECT_EQ((std::vector<int>{727, 730, 731}), ids);
  // Source button 1 is checked exactly when the model's current input is 1, whatever value the
  // model starts with.
  EXPECT_EQ(g_SysData[SYS_CUR_INPUT] == 1, view.GetSourceButton(1)->GetCheck() != FALSE);
  // With no link the status text blinks, and the connect button shows the bitmap that the
  // pulled-device test also expects while offline.
  EXPECT_TRUE(view.GetLinkText()->IsBlinking());
  EXPECT_EQ("Not connected devices", view.GetLinkText()->GetWindowText());
  EXPECT_EQ(8753u, view.GetConnectButton()->CurrentBitmap());
  EXPECT_TRUE(view.GetDisplayDlg()->isHidden());
}

TEST_F(MainView, PageButtonsHideTheCurrentPageBeforeShowingTheNext) {
  CShellRecordingPage* output = nullptr;
  // For this scope the output page is built by a recording page factory, which stores the page it
  // creates in output so calls on it can be counted.
  CScopedPageFactory outputPage(PAGE_OUTPUT, CShellRecordingPage::Factory("output", nullptr, &output));
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  // Confirms the view took its output page from the factory rather than building its own.
  ASSERT_EQ(output, view.GetPage(PAGE_OUTPUT));
  view.Send(WM_COMMAND, IDC_PAGE_OUTPUT, 0);
  EXPECT_EQ(PAGE_OUTPUT, g_nCurPage);
  EXPECT_TRUE(view.GetPage(PAGE_INPUT)->isHidden());
  EXPECT_FALSE(output->isHidden());
  EXPECT_EQ(1, output->Count("OnShownByView")) << "the output page reloads its channel when shown";
  EXPECT_TRUE(view.GetPageButton(PAGE_OUTPUT)->GetCheck());
  EXPECT_FALSE(view.GetPageButton(PAGE_INPUT)->GetCheck());
  view.Send(WM_COMMAND, IDC_PAGE_OUTPUT, 0);
  EXPECT_EQ(1, output->Count("OnShownByView")) << "the current page's button does nothing";
  // Switching away from a page hides it before the level page is shown.
  view.Send(WM_COMMAND, IDC_PAGE_LEVEL, 0);
  EXPECT_TRUE(output->isHidden());
  EXPECT_FALSE(view.GetPage(PAGE_LEVEL)->isHidden());
  // The level page is already current, so the message leaves g_nCurPage unchanged.
  view.Send(WM_SHOW_LEVEL_PAGE, 0, 0);
  EXPECT_EQ(PAGE_LEVEL, g_nCurPage);
  view.Send(WM_COMMAND, IDC_PAGE_INPUT, 0);
  EXPECT_FALSE(view.GetPage(PAGE_INPUT)->isHidden());
  EXPECT_TRUE(view.GetPage(PAGE_LEVEL)->isHidden());
}

// A System window that counts the view's reloads.
class CCountingSystemWindow : public CDialogWindow, public IModalPage {
public:
  // The presenter records dialog id 108 in dialogsRun. The counter is held by reference, so it
  // must outlive the window.
  CCountingSystemWindow(QWidget* owner, int& reloads) : CDialogWindow(108, owner), m_reloads(reloads) {}
  CDialogWindow& PageWindow() override { return *this; }
  // The view calls this on the open window when new current data arrives, so each call counts one
  // reload.
  void RefreshFromModel() override { ++m_reloads; }

private:
  int& m_reloads;
};

TEST_F(MainView, SystemButtonRunsItsWindowModallyOverTheMainWindowOnTheModel) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  int reloads = 0;
  QWidget* owner = nullptr;
  CKTV_Data* model = nullptr;
  IViewServices* services = nullptr;
  // The factory stores the owner, services and model the view passes in, so the test can check
  // them after the window closes.
  SetSystemPageFactory([&](QWidget* o, IViewServices& s, CKTV_Data* m) -> std::unique_ptr<IModalPage> {
    owner = o;
    services = &s;
    model = m;
    return std::make_unique<CCountingSystemWindow>(o, reloads);
  });
  QPointer<CDialogWindow> shown;
  // The presenter runs this in place of the dialog's own loop, so the window is still open inside
  // the callback.
  CAnsweringModalPresenter modal([&](CDialogWindow& running) {
    shown = &running;
    EXPECT_EQ(view.GetSystemDialog(), &running);
    // The current preset read from the device meanwhile reaches the open window.
    CLinkViewTestAccess::EnterPhase(view, LinkPhase::ReadingDevice);
    view.Send(WM_DATA_CURRENT, 0, 0);
    EXPECT_EQ(reloads, 1);
  });
  view.Send(WM_COMMAND, IDC_SYSTEM_DLG, 0);
  // Cleared at once so no later test finds this factory registered; with none registered, the
  // System button aborts, as the next test shows.
  SetSystemPageFactory(nullptr);
  EXPECT_EQ(modal.dialogsRun, std::vector<int>{108});
  EXPECT_EQ(owner, view.window());
  EXPECT_EQ(services, static_cast<IViewServices*>(&view));
  EXPECT_EQ(model, view.GetKTVData());
  // The view drops its pointer to the window once the modal run ends.
  EXPECT_EQ(view.GetSystemDialog(), nullptr);
  EXPECT_TRUE(shown.isNull()) << "the window is destroyed when it closes";
  // No window is open now, so the same message leaves the count at 1.
  view.Send(WM_DATA_CURRENT, 0, 0);
  EXPECT_EQ(reloads, 1);
}

TEST_F(MainView, SystemButtonWithoutAWindowFailsLoudly) {
  // The threadsafe style re-runs the test binary for the dying child instead of forking the
  // running process, which already has threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        CShellTestRig rig;
        if (rig.Start()) rig.View().Send(WM_COMMAND, IDC_SYSTEM_DLG, 0);
      },
      "no window is registered for the System button");
}

TEST_F(MainView, DraggingTheBackgroundMovesTheWindowAndControlsDoNot) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  CMainFrame* frame = rig.App().GetMainFrame();
  frame->move(0, 0);
  // The frame sits at (0,0) and the view at the frame's origin, so the press at (100,48) is also
  // at global (100,48).
  SendMousePress(&view, QPoint(100, 48));
  // The window moves by the global distance from the press to the move: 700 - 100 = 600 and 300 -
  // 48 = 252, giving the (600,252) checked below.
  QMouseEvent move(QEvent::MouseMove, QPointF(600, 300), QPointF(700, 300), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(&view, &move);
  // The release does not move the window any further; only the move event counts.
  SendMouseRelease(&view, QPoint(600, 260));
  EXPECT_EQ(QPoint(600, 252), frame->pos());
  frame->move(0, 0);
  CBitButton* button = view.GetPageButton(PAGE_LEVEL);
  // A press-and-drag that starts on a control goes to the control, so the frame stays at (0,0).
  SendMousePress(button, QPoint(5, 5));
  SendMouseMove(button, QPoint(50, 5), Qt::LeftButton);
  SendMouseRelease(button, QPoint(50, 5));
  EXPECT_EQ(QPoint(0, 0), frame->pos());
}

// The view takes the key itself, so the main window stays open.
TEST_F(MainView, EscapeGivesTheViewTheFocusAndClosesNothing) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  SendKey(&rig.View(), Qt::Key_Escape);
  EXPECT_TRUE(rig.App().GetMainFrame()->isVisible());
}

// The preset and system menus drop down in the program's look in both
// languages: its dark panel, and every item (greyed ones while no device is
// connected included) at least 4.5:1 against it.
TEST_F(MainView, TheViewsMenusShowInTheProgramsLookInBothLanguages) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  const char* folder = std::getenv("KTV_SAVE_SHELL_PNG");
  std::vector<QImage> shots;
  std::vector<std::vector<QRect>> items;
  // The presenter gives 0 as the answer to each popup, and onShow runs first to capture the menu.
  CAnsweringMenuPresenter menus(0);
  menus.onShow = [&](QMenu& menu) {
    // Polishing and sizing first makes the grab use the program's style and the menu's real size
    // instead of an unpolished widget.
    menu.ensurePolished();
    menu.adjustSize();
    shots.push_back(menu.grab().toImage());
    items.emplace_back();
    // Separators are skipped because they have no text to measure.
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) items.back().push_back(menu.actionGeometry(action));
  };
  for (BOOL chinese : {FALSE, TRUE}) {
    if (chinese) view.SetLanguage(TRUE);
    shots.clear();
    items.clear();
    view.Send(WM_COMMAND, IDC_PRESET_MENU, 0);
    view.Send(WM_COMMAND, IDC_SYSTEM_MENU, 0);
    ASSERT_EQ(shots.size(), 2u);
    for (size_t m = 0; m < shots.size(); ++m) {
      SCOPED_TRACE(std::string(chinese ? "Chinese" : "English") + " menu " + std::to_string(m));
      // The colour behind the whole menu must be the program's panel colour.
      EXPECT_EQ(QtGroundColour(shots[m], shots[m].rect()).rgb(), CImageGenerator::Panel().rgb());
      ASSERT_FALSE(items[m].empty());
      // Each item's rect is measured on its own against the ground, so greyed items are held to
      // the same 4.5:1 ratio.
      for (const QRect& item : items[m]) EXPECT_GE(QtTextContrast(shots[m], item), 4.5) << "item at y " << item.y();
      if (folder)
        shots[m].save(QString(folder) + (m == 0 ? "/preset_menu_" : "/system_menu_") + (chinese ? "zh.png" : "en.png"));
    }
  }
  // g_bChinese is a global that outlives the rig, so English is restored for later tests.
  view.SetLanguage(FALSE);
}

// Runs each TEST_P below once per transport.
class MainViewLink : public QtFixture, public ::testing::WithParamInterface<Transport> {};

// The form's popups open under their buttons through the popup presenter,
// so a test answers them: while no device is connected the preset popup's
// device items are grey, and a grey item chosen does nothing.
TEST_F(MainView, TheButtonsPopupsGoThroughThePresenterUnderTheirButtons) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  CAnsweringFilePresenter files;
  CAnsweringMenuPresenter menus(726);  // save all presets, a device item
  view.Send(WM_COMMAND, IDC_PRESET_MENU, 0);
  ASSERT_EQ(menus.shown.size(), 1u);
  CWindow* button = view.GetDlgItem(IDC_PRESET_MENU);
  ASSERT_NE(button, nullptr);
  // The popup's anchor is 2 pixels below the button's bottom-left corner, in global coordinates.
  EXPECT_EQ(menus.shown[0].screenPos, button->mapToGlobal(QPoint(0, button->height() + 2)));
  // One expected grey state per popup item, by index; the loop skips items whose text is "-",
  // whatever their entry here.
  const std::vector<bool> grey = {true, true, true, false, false, false, false, true, true};
  ASSERT_EQ(menus.shown[0].states.size(), grey.size());
  for (size_t i = 0; i < grey.size(); ++i) {
    if (menus.shown[0].texts[i] == "-") continue;
    EXPECT_EQ((menus.shown[0].states[i] & MF_GRAYED) != 0, grey[i]) << menus.shown[0].texts[i];
  }
  EXPECT_TRUE(files.requests.empty()) << "a grey item chosen does nothing";
  EXPECT_TRUE(rig.presenter.Seen().empty());

  // The system popup is answered with 0 instead of the preset popup's 726.
  menus.answer = 0;
  view.Send(WM_COMMAND, IDC_SYSTEM_MENU, 0);
  ASSERT_EQ(menus.shown.size(), 2u);
  EXPECT_EQ(menus.shown[1].texts, (std::vector<std::string>{"Firmware Update", "Help(&F)", "About(&A)"}));
  // The system popup is opened with TPM_RIGHTBUTTON among its flags.
  EXPECT_EQ(menus.shown[1].flags & TPM_RIGHTBUTTON, TPM_RIGHTBUTTON);
}

TEST_P(MainViewLink, ConnectsReadsUnderTheTransferDialogAndShowsTheLink) {
  CDevsimHarness sim(OptionsFor(GetParam()));
  sim.Device().ModifyState([](CDevsimState& state) { state.SetName(0, "Stage"); });
  CShellTestRig rig;
  // Over TCP the simulator's port is set before Start, so the link opened at start-up reaches it.
  if (GetParam() == Transport::Tcp) SetDeviceAddress("127.0.0.1", sim.Port());
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  // The version check queues the full read and shows the dialog over the view.
  ASSERT_TRUE(PumpUntil(Online));
  // g_nLinkMode is 1 for the USB link and 2 for TCP.
  EXPECT_EQ(GetParam() == Transport::Usb ? 1 : 2, g_nLinkMode.load());
  // The read may already have finished by the time Online turns true, so the dialog and the
  // disabled view are checked only while g_bBusy still holds.
  if (g_bBusy.load()) {
    EXPECT_FALSE(view.GetDisplayDlg()->isHidden());
    EXPECT_FALSE(view.isEnabled());
  }
  // Done means both that the read has ended and that the transfer dialog has been hidden again.
  ASSERT_TRUE(PumpUntil([&] { return !g_bBusy.load() && view.GetDisplayDlg()->isHidden(); }));
  // The phase change that ended the read is followed by the windows as its
  // posted relay runs: it is in the queue by now.
  PumpEvents();
  EXPECT_TRUE(view.isEnabled());
  EXPECT_EQ("Connected device", view.GetLinkText()->GetWindowText());
  EXPECT_FALSE(view.GetLinkText()->IsBlinking());
  EXPECT_EQ(8743u, view.GetConnectButton()->CurrentBitmap());
  // The name set on slot 0 at the start is the one shown.
  EXPECT_EQ("Stage", view.GetPresetNameDisplay()->GetWindowText()) << "the device's working preset";
  EXPECT_TRUE(rig.presenter.Seen().empty());
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
}

// Showing what the device holds changes nothing on it: after the start-up
// read the sync pass only polls, and the device's preset number stays.
TEST_P(MainViewLink, AConnectWritesNothingTheUserDidNotChange) {
  CDevsimHarness sim(OptionsFor(GetParam()));
  sim.Device().ModifyState([](CDevsimState& state) {
    state.SetName(0, "Stage");
    // Preset number 3 is the value the sync pass must leave unchanged on both sides.
    state.SetName(3, "Stage");
    state.sys[SYS_CUR_PRESET] = 3;
  });
  CShellTestRig rig;
  if (GetParam() == Transport::Tcp) SetDeviceAddress("127.0.0.1", sim.Port());
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(PumpUntil([&] { return Online() && !g_bBusy.load() && rig.View().GetDisplayDlg()->isHidden(); }));
  // Idle polls counted after the start-up read; waiting for five more lets the sync pass run
  // several rounds before writes are checked.
  const size_t polls = sim.Requests(DevsimMatch::IdlePoll()).size();
  ASSERT_TRUE(PumpUntil([&] { return sim.Requests(DevsimMatch::IdlePoll()).size() >= polls + 5; }));
  const DevsimMatch anyWrite{CMD_WRITE, -1, -1, -1, -1};
  std::string written;
  // Each write is collected as text, so a failure prints every request that was written.
  for (const DevsimFrame& frame : sim.Requests(anyWrite)) written += DevsimDescribe(frame) + "\n";
  EXPECT_EQ("", written);
  EXPECT_EQ(3, g_SysData[SYS_CUR_PRESET]) << "the device's preset number is kept";
  EXPECT_EQ(0, g_bNameChanged.load());
  EXPECT_EQ("Stage", rig.View().GetPresetNameDisplay()->GetWindowText());
}

// The name generator gives each instance a Usb or Tcp suffix.
INSTANTIATE_TEST_SUITE_P(Transports, MainViewLink, ::testing::Values(Transport::Usb, Transport::Tcp),
                         [](const auto& info) { return info.param == Transport::Usb ? "Usb" : "Tcp"; });

TEST_F(MainView, APulledDeviceShowsTheLostLinkAndTheReplugBringsItBack) {
  CDevsimHarness sim(OptionsFor(Transport::Usb));
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  ASSERT_TRUE(PumpUntil([&] { return Online() && !g_bBusy.load(); }));
  // After the unplug, the test waits for the view to report the link as lost and then for the
  // failure message box.
  sim.UnplugHid();
  ASSERT_TRUE(PumpUntil([&] { return view.IsConnected() == 0; }));
  ASSERT_TRUE(PumpUntil([&] { return !rig.presenter.Seen().empty(); }));
  EXPECT_EQ("Connection failure!", rig.presenter.Seen()[0].text);
  EXPECT_EQ("Not connected devices", view.GetLinkText()->GetWindowText());
  EXPECT_TRUE(view.GetLinkText()->IsBlinking());
  EXPECT_EQ(8753u, view.GetConnectButton()->CurrentBitmap());
  // The replug must bring back the full link: connected, online, and the read finished.
  sim.PlugHid();
  ASSERT_TRUE(PumpUntil([&] { return view.IsConnected() != 0 && Online() && !g_bBusy.load(); }));
  EXPECT_EQ("Connected device", view.GetLinkText()->GetWindowText());
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
}

// The status text keeps saying that no device is connected; the reason the
// link gave stands beside the bar, in the language shown, until a link
// opens again.
TEST_F(MainView, ThePulledDevicesReasonStandsBesideTheBarUntilTheLinkReturns) {
  CDevsimHarness sim(OptionsFor(Transport::Usb));
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  // The reason label is blank before any link has failed.
  EXPECT_EQ("", view.GetLinkReason()->GetWindowText()) << "no reason before any failure";
  ASSERT_TRUE(PumpUntil([&] { return Online() && !g_bBusy.load(); }));
  sim.UnplugHid();
  ASSERT_TRUE(PumpUntil([&] { return !rig.presenter.Seen().empty(); }));
  ASSERT_TRUE(PumpUntil([&] { return !view.GetLinkReason()->GetWindowText().empty(); }));
  // The expected text is taken from the error the exchange itself recorded, so the test does not
  // fix a particular cause.
  const LinkError reason = view.Exchange().GetLinkError();
  ASSERT_NE(LinkError::None, reason);
  EXPECT_EQ(LinkErrorText(reason, FALSE), view.GetLinkReason()->GetWindowText());
  EXPECT_EQ("Not connected devices", view.GetLinkText()->GetWindowText());
  const char* folder = std::getenv("KTV_SAVE_SHELL_PNG");
  if (folder) RenderWidget(rig.App().GetMainFrame()).save(QString(folder) + "/lost_link_en.png");
  // Switching the language rewrites the standing reason in Chinese.
  view.SetLanguage(TRUE);
  EXPECT_EQ(LinkErrorText(reason, TRUE), view.GetLinkReason()->GetWindowText());
  if (folder) RenderWidget(rig.App().GetMainFrame()).save(QString(folder) + "/lost_link_zh.png");
  view.SetLanguage(FALSE);  // back to English
  sim.PlugHid();
  ASSERT_TRUE(PumpUntil([&] { return view.IsConnected() != 0 && Online() && !g_bBusy.load(); }));
  // The reason is cleared once a link opens again.
  EXPECT_EQ("", view.GetLinkReason()->GetWindowText());
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
}

// The language command (729, not in the trimmed popup, so only the code
// reaches it) switches every text of the view to the other language and back.
TEST_F(MainView, TheLanguageCommandSwitchesToTheOtherLanguageAndBack) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  // The popup cannot choose it: the item stays removed.
  CAnsweringMenuPresenter menus(static_cast<int>(ID_MENU_LANGUAGE));
  view.Send(WM_COMMAND, IDC_SYSTEM_MENU, 0);
  ASSERT_EQ(1u, menus.shown.size());
  EXPECT_EQ(0, g_bChinese);
  // OnLanguage switches the language directly, with each call going to the other language.
  view.OnLanguage();
  EXPECT_EQ(1, g_bChinese);
  EXPECT_EQ("未连接设备", view.GetLinkText()->GetWindowText());
  view.OnLanguage();
  EXPECT_EQ(0, g_bChinese);
  EXPECT_EQ("Not connected devices", view.GetLinkText()->GetWindowText());
}

TEST_F(MainView, ConnectedScreenshotsInBothLanguagesWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_SHELL_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_SHELL_PNG to a folder to save the screenshots";
  QDir().mkpath(folder);
  for (int chinese : {0, 1}) {
    // A harness with default options; the test connects over TCP through the address set next.
    CDevsimHarness sim;
    CShellTestRig rig;
    SetDeviceAddress("127.0.0.1", sim.Port());
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(PumpUntil([&] { return Online() && !g_bBusy.load() && rig.View().GetDisplayDlg()->isHidden(); }));
    if (chinese) rig.View().SetLanguage(TRUE);
    rig.View().Send(WM_COMMAND, IDC_PAGE_OUTPUT, 0);
    PumpEvents(50);
    const QImage shot = RenderWidget(rig.App().GetMainFrame());
    EXPECT_TRUE(shot.save(QString(folder) + (chinese ? "/connected_zh.png" : "/connected_en.png")));
    // The transfer dialog as it stands over the view.
    g_bBusy = 1;
    rig.View().GetDisplayDlg()->ShowProgress(FALSE);
    rig.View().GetDisplayDlg()->GetProgressBar();
    EXPECT_TRUE(RenderWidget(rig.View().GetDisplayDlg())
                    .save(QString(folder) + (chinese ? "/transfer_zh.png" : "/transfer_en.png")));
    // The busy flag and the dialog are put back, and English is restored because g_bChinese
    // outlives the rig into the next pass.
    g_bBusy = 0;
    rig.View().GetDisplayDlg()->EndProgress();
    g_bChinese = 0;
  }
}

}  // namespace KTV_SUITE_ID
