// The window layer across a read of the device: from the link coming up
// until the device's data are in, every window is covered (the pages, the
// System window, a question open meanwhile or opened while the read runs)
// and takes input again after, and a menu open when it starts closes;
// a question answered during the read goes through the link's door, which
// refuses what the read replaces and says so, while one answered after it
// acts on the device's data (ALL BYPASS of both pages at each moment); the
// preset manager open across the read shows the names it brought. Each ends
// with the program and the device holding the same values, stored names
// included.
#include "PageTestKit.h"

#include "controls/SxGroupBox.h"
#include "controls/XPButton.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/OutCopySource.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "pages/InPutDlg.h"
#include "pages/OutRoute_Dlg.h"
#include "pages/OutputDlg.h"
#include "pages/OutputDlgIds.h"
#include "pages/Pages.h"
#include "platform/Messages.h"
#include "platform/qt/ModalPresenter.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/ProgramDlg.h"
#include "shell/QRB517View.h"
#include "shell/SharedObjects.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtContrast.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/QtShowingMenuPresenter.h"
#include "support/ShellOnDevice.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using pagekit::ClickOn;

const char* const kRefusal = "The device's data are being read: try again when the data transmission has ended.";
// The stored names another program gave the device meanwhile.
const char* const kStoredNames[STORED_PRESET_COUNT] = {"Renamed 1", "Renamed 2", "Renamed 3",
                                                       "Renamed 4", "Renamed 5", "Renamed 6"};
// Level A (system block A) and Time B (block B) as another program set
// them while the program was away.
constexpr int kLevelA = 5;
constexpr BYTE kLevelAMeanwhile = 47;
constexpr int kTimeB = 10;
constexpr BYTE kTimeBMeanwhile = 63;

class PagesAcrossARead : public ShellOnDevice {
protected:
  void UsePages() override { ::RegisterPages(); }
  // EQs that are not flat, so a reset shows.
  void PrepareDevice(CDevsimState& state) override { state.SeedNonDefault(17); }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    g_bChinese = 0;
    page = dynamic_cast<CInPutDlg*>(ShowHostedPage(PAGE_INPUT));
    ASSERT_NE(page, nullptr);
    rig->presenter.Clear();
  }
  void TearDown() override {
    page = nullptr;
    ShellOnDevice::TearDown();
  }

  // Another program changes the device while it is away (Level A, Time B,
  // the names of its stored presets, and what `alsoMeanwhile` changes); the
  // program reads it again, the device keeping back its reply to the first
  // request `match` names.
  void StartTheReadHeldAt(const DevsimMatch& match, const std::function<void(CDevsimState&)>& alsoMeanwhile = {}) {
    ASSERT_TRUE(RereadHeldAt(match, [&](CDevsimState& s) {
      if (alsoMeanwhile) alsoMeanwhile(s);
      s.sys[kLevelA] = kLevelAMeanwhile;
      s.sys[kTimeB] = kTimeBMeanwhile;
      for (int i = 0; i < STORED_PRESET_COUNT; ++i) {
        auto& image = s.stored[static_cast<size_t>(i)];
        std::fill(image.begin(), image.begin() + PRESET_NAME_SIZE, 0);
        std::memcpy(image.data(), kStoredNames[i], std::strlen(kStoredNames[i]));
      }
    }));
  }
  void LetTheReadEnd() { ASSERT_TRUE(LetTheHeldReadEnd()); }
  COutputDlg& OutputPage() {
    auto* output = dynamic_cast<COutputDlg*>(ShowHostedPage(PAGE_OUTPUT));
    if (!output) throw std::logic_error("no output page");
    return *output;
  }
  // Boxes and questions as the program shows them, each window run by
  // `answer`; the rig's recording boxes again after.
  void ShowRealBoxes() { SetMessageBoxPresenter(&m_boxes); }
  void ShowRecordedBoxes() { SetMessageBoxPresenter(&rig->presenter); }
  // The read held at the names, the program's own boxes shown from then on
  // (the link's failure as the device goes is only recorded).
  void StartTheReadWithRealBoxes() {
    ShowRecordedBoxes();
    StartTheReadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME));
    ShowRealBoxes();
  }

  CInPutDlg* page = nullptr;

private:
  CMessageBoxDialogPresenter m_boxes;
};

// A way a person opens something, for the tables below.
struct Opening {
  const char* name;
  std::function<void()> open;
};

// Where a group box's title is drawn, in the pixels of its window.
QRect TitleArea(const CSxGroupBox& group, const QWidget& window) {
  const GroupBoxLayout layout = group.Layout();
  const int height = QFontMetrics(group.CaptionFont()).height();
  // Clear of the frame's ends beside the gap.
  const QRect inGroup(layout.gapLeft + 2, layout.lineY - height / 2 - 1, layout.gapRight - layout.gapLeft - 4,
                      height + 2);
  return inGroup.translated(group.mapTo(&window, QPoint(0, 0)));
}

// The input buttons of the page and of the view, clicked with the version
// reply still to come: the windows are covered from the link coming up, so
// nothing is taken and nothing sent; the device keeps what another program
// gave it, and the program shows it once the read is in.
TEST_F(PagesAcrossARead, TheInputButtonsClickedBeforeTheVersionReplySendNothing) {
  StartTheReadHeldAt(DevsimMatch::Version());
  EXPECT_TRUE(Covered());
  const size_t from = sim->Requests().size();
  ClickOn(page->InputButton(3));
  ClickOn(*View().GetSourceButton(3));
  EXPECT_TRUE(RequestsSince(from).empty()) << "a click before the version reply sent something";
  LetTheReadEnd();
  EXPECT_FALSE(Covered());
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  EXPECT_EQ(GetSysByte(kLevelA), kLevelAMeanwhile);
  EXPECT_EQ(GetSysByte(kTimeB), kTimeBMeanwhile);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The Reset EQ question, open when the device comes back, answered Yes while
// the read runs: the door refuses the reset with the reason, so the device's
// EQ and its Time B stay the device's, and the program shows them.
TEST_F(PagesAcrossARead, AnEqQuestionAnsweredYesDuringTheReadIsRefusedWithTheReason) {
  for (const DevsimMatch& moment : {DevsimMatch::Version(), DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME)}) {
    SCOPED_TRACE(moment.sub);
    rig->presenter.Clear();
    rig->presenter.Answer(IDYES);
    bool started = false;
    rig->presenter.whileOpen = [&](const MessageBoxRequest& box) {
      if (started || box.text.find("EQ") == std::string::npos) return;
      started = true;
      StartTheReadHeldAt(moment);
    };
    ClickOn(page->ResetEqButton());
    rig->presenter.whileOpen = nullptr;
    ASSERT_TRUE(started) << "no question was asked";
    EXPECT_EQ(rig->presenter.Texts().back(), kRefusal);
    LetTheReadEnd();
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
    EXPECT_EQ(GetSysByte(kTimeB), kTimeBMeanwhile);
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The same question as a real box: the read covers it too, so nobody can
// answer it meanwhile; once the data are in it takes input again, and Yes
// then resets the EQ on both sides.
TEST_F(PagesAcrossARead, AQuestionOpenWhenTheReadStartsIsCoveredUntilTheDataAreIn) {
  CMessageBoxDialogPresenter boxes;
  CScopedPresenter installed(&boxes);
  bool coveredDuring = false;
  bool usableAfter = false;
  ASSERT_NE(page->CurrentInput()->GetEQBand(0)->GetGain(), 0.0) << "the device's EQ is flat already";
  bool asked = false;
  CAnsweringModalPresenter modal([&](CDialogWindow& running) {
    auto* box = dynamic_cast<CMessageBox*>(&running);
    ASSERT_NE(box, nullptr);
    // Any other box (the link's failure as the device goes) is only seen.
    if (asked || box->GetText().find("EQ") == std::string::npos) return box->OnOK();
    asked = true;
    box->show();
    StartTheReadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME));
    coveredDuring = !box->isEnabled() && Covered();
    LetTheReadEnd();
    usableAfter = box->isEnabled();
    box->OnOK();
  });
  ClickOn(page->ResetEqButton());
  ASSERT_TRUE(asked);
  EXPECT_TRUE(coveredDuring);
  EXPECT_TRUE(usableAfter);
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  EXPECT_EQ(page->CurrentInput()->GetEQBand(0)->GetGain(), 0.0) << "the reset was taken";
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// ALL BYPASS's question, open when the device comes back, as a real box:
// under the cover its keys go nowhere, as its clicks do (Return neither
// answers Yes nor brings the door's refusal, Escape does not close it, Tab
// and Space do nothing); once the data are in, Return answers Yes and the
// bands go off on both sides.
TEST_F(PagesAcrossARead, ACoveredQuestionTakesNoKeyUntilTheDataAreIn) {
  CMessageBoxDialogPresenter boxes;
  CScopedPresenter installed(&boxes);
  ASSERT_FALSE(page->CurrentInput()->UpdateAllBypass()) << "the seeded EQ is all off already";
  bool asked = false;
  bool openUnderTheCover = false;
  bool usableAfter = false;
  std::vector<std::string> otherBoxes;
  CAnsweringModalPresenter modal([&](CDialogWindow& running) {
    auto* box = dynamic_cast<CMessageBox*>(&running);
    ASSERT_NE(box, nullptr);
    // Any other box (the link's failure as the device goes, a refusal) is only seen.
    if (asked || box->GetText() != g_strBypassEqEN) {
      otherBoxes.push_back(box->GetText());
      return box->OnOK();
    }
    asked = true;
    ShowModalWindow(*box);
    StartTheReadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME));
    ASSERT_TRUE(Covered() && !box->isEnabled()) << "the question is not covered";
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Space}) {
      SendKeyStrokeToWindow(box, key);
    }
    PumpEvents();
    openUnderTheCover = !box->IsEnded();
    LetTheReadEnd();
    usableAfter = box->isEnabled();
    SendKeyStrokeToWindow(box, Qt::Key_Return);
  });
  ClickOn(page->AllBypassButton());
  ASSERT_TRUE(asked) << "no question was asked";
  EXPECT_TRUE(openUnderTheCover) << "a key answered the covered question";
  EXPECT_TRUE(usableAfter);
  EXPECT_EQ(std::count(otherBoxes.begin(), otherBoxes.end(), kRefusal), 0) << "the door refused an answer";
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_TRUE(page->CurrentInput()->UpdateAllBypass()) << "Return did not answer Yes once the data were in";
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The System window open across a read is covered while it runs and takes
// input again after, showing the device's values.
TEST_F(PagesAcrossARead, TheSystemWindowIsCoveredWhileTheReadRuns) {
  bool coveredDuring = false;
  bool usableAfter = false;
  CAnsweringModalPresenter modal([&](CDialogWindow& running) {
    ASSERT_TRUE(ShowActive(&running));
    StartTheReadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME));
    coveredDuring = !running.isEnabled();
    LetTheReadEnd();
    usableAfter = running.isEnabled();
  });
  View().OnSystemDlg();
  EXPECT_EQ(modal.dialogsRun.size(), 1u);
  EXPECT_TRUE(coveredDuring);
  EXPECT_TRUE(usableAfter);
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

// The preset manager open across a read shows the names it brought; in its
// Save As mode a named slot no longer looks empty.
TEST_F(PagesAcrossARead, AnOpenPresetManagerShowsTheNamesTheReadBrought) {
  std::vector<std::string> shown;
  bool coveredDuring = false;
  CAnsweringModalPresenter modal([&](CDialogWindow& running) {
    auto* manager = dynamic_cast<CProgramDlg*>(&running);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(ShowActive(manager));
    StartTheReadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME));
    coveredDuring = !manager->isEnabled();
    LetTheReadEnd();
    for (int row = 1; row <= STORED_PRESET_COUNT; ++row) shown.push_back(manager->Grid().GetItemText(row, 1));
  });
  View().OnMachinePreset(PRESET_MODE_SAVE);
  EXPECT_TRUE(coveredDuring);
  EXPECT_EQ(shown, std::vector<std::string>(std::begin(kStoredNames), std::end(kStoredNames)));
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

// The firmware update takes the link over: asked for while the device's
// data are read, it is refused with the reason and its dialog never opens.
TEST_F(PagesAcrossARead, TheFirmwareUpdateIsRefusedWhileTheReadRuns) {
  CAnsweringModalPresenter modal([](CDialogWindow& running) { running.EndDialog(IDCANCEL); });
  StartTheReadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME));
  rig->presenter.Clear();
  View().OnCommand(ID_MENU_FIRMWARE, BN_CLICKED);  // the System menu's item
  EXPECT_TRUE(modal.dialogsRun.empty()) << "the update's dialog opened during the read";
  EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{kRefusal});
  LetTheReadEnd();
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

// A box that only informs, shown while the read runs (the reason of a
// refusal): it takes input under the cover, so the person dismisses it at
// once instead of waiting for the read to end.
TEST_F(PagesAcrossARead, ANoticeShownWhileTheReadRunsTakesInput) {
  const Opening notices[] = {
      {"the firmware update's refusal", [&] { View().OnCommand(ID_MENU_FIRMWARE, BN_CLICKED); }},
      {"a preset file's save, refused", [&] { View().OnSavePcPreset(); }},
  };
  StartTheReadWithRealBoxes();
  ASSERT_TRUE(Covered());
  for (const auto& notice : notices) {
    SCOPED_TRACE(notice.name);
    std::vector<bool> usable;
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      ShowModalWindow(running);
      auto* box = dynamic_cast<CMessageBox*>(&running);
      ASSERT_NE(box, nullptr);
      usable.push_back(box->isEnabled() && Covered());
      ClickOn(*box->FirstButton());
    });
    notice.open();
    EXPECT_EQ(usable, std::vector<bool>{true});
  }
  ShowRecordedBoxes();
  LetTheReadEnd();
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

// A strip's menus, open when the read starts (each opened as a person opens
// it, Paste offered): the cover closes them, so nothing chosen in them acts
// under it and no window opens from them.
TEST_F(PagesAcrossARead, AStripMenuOpenWhenTheReadStartsClosesUnchosen) {
  COutRoute_Dlg& strip = OutputPage().Strip(1);
  const Opening menus[] = {
      {"copy and paste", [&] { SendClick(&strip, QPoint(4, 4), Qt::RightButton); }},
      {"role", [&] { ClickOn(strip.RoleButton()); }},
  };
  ShowRealBoxes();
  for (const auto& menu : menus) {
    SCOPED_TRACE(menu.name);
    g_OutCopySource.SetSource(0);
    std::vector<bool> usableUnderTheCover;
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      ShowModalWindow(running);
      usableUnderTheCover.push_back(running.isEnabled());
      running.EndDialog(IDCANCEL);
    });
    CShowingMenuPresenter shown(&CShowingMenuPresenter::LastChoosableItem);
    shown.whileOpen = [&](QMenu&) { StartTheReadWithRealBoxes(); };
    menu.open();
    PumpEvents();
    EXPECT_EQ(shown.openAfter, std::vector<bool>{false}) << "the menu stayed open under the cover";
    EXPECT_EQ(usableUnderTheCover, std::vector<bool>{}) << "a window opened from the menu under the cover";
    LetTheReadEnd();
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  }
  ShowRecordedBoxes();
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// A window that opens while the read runs (the copy question of a Paste
// chosen just before the cover came up, the System window) is covered too
// and takes input once the data are in; the paste answered then goes out
// through the door as any edit does.
TEST_F(PagesAcrossARead, AWindowOpenedWhileTheReadRunsIsCoveredUntilTheDataAreIn) {
  COutRoute_Dlg& strip = OutputPage().Strip(1);
  const Opening windows[] = {
      {"the copy question",
       [&] {
         // Over the main window, as when the person chose Paste there.
         ASSERT_TRUE(ShowActive(View().window()));
         strip.Post(WM_COMMAND, COutRoute_Dlg::ID_PASTE, 0);
       }},
      {"the System window", [&] { View().OnSystemDlg(); }},
  };
  ShowRealBoxes();
  for (const auto& window : windows) {
    SCOPED_TRACE(window.name);
    g_OutCopySource.SetSource(0);
    bool coveredDuring = false;
    bool usableAfter = false;
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      ShowModalWindow(running);
      coveredDuring = !running.isEnabled() && Covered();
      LetTheReadEnd();
      usableAfter = running.isEnabled();
      running.Send(WM_COMMAND, IDOK, 0);
    });
    StartTheReadWithRealBoxes();
    window.open();
    PumpEvents();
    EXPECT_EQ(modal.dialogsRun.size(), 1u);
    EXPECT_TRUE(coveredDuring);
    EXPECT_TRUE(usableAfter);
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  }
  ShowRecordedBoxes();
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The System window's eight group titles keep their text while the read
// covers it: drawn, and at 3:1 or more against their ground, as every
// disabled text.
TEST_F(PagesAcrossARead, TheSystemWindowsGroupTitlesReadUnderTheCover) {
  std::vector<double> contrasts;
  CAnsweringModalPresenter modal([&](CDialogWindow& running) {
    ASSERT_TRUE(ShowActive(&running));
    StartTheReadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME));
    EXPECT_FALSE(running.isEnabled());
    const QImage shot = RenderWidget(&running);
    for (const QWidget* child : running.findChildren<QWidget*>()) {
      const auto* group = dynamic_cast<const CSxGroupBox*>(child);
      if (group && group->isVisible()) contrasts.push_back(QtTextContrast(shot, TitleArea(*group, running)));
    }
    LetTheReadEnd();
  });
  View().OnSystemDlg();
  ASSERT_EQ(contrasts.size(), 8u);
  for (double contrast : contrasts) EXPECT_GE(contrast, 3.0);
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

// ---- ALL BYPASS, its question answered at each moment ----------------------------------------

constexpr int kGainWord = 2;  // in a band item
constexpr int kFlatGainWord = 600;

// The page and what its ALL BYPASS switches: the channel shown, of which
// `bands` band items count.
struct BypassPage {
  const char* name;
  int page;
  int button;
  int bands;
  std::function<BOOL(CWindow&)> bandsAllOff;
  std::function<BOOL(CWindow&)> lit;
  // Where the gain word of a band of the shown channel is in the device's image.
  std::function<int(CWindow&, int)> gainOffset;
};

std::vector<BypassPage> BypassPages() {
  const auto input = [](CWindow& w) -> CInPutDlg& { return dynamic_cast<CInPutDlg&>(w); };
  const auto output = [](CWindow& w) -> COutputDlg& { return dynamic_cast<COutputDlg&>(w); };
  return {
      {"input", PAGE_INPUT, CInPutDlg::IDC_ALL_BYPASS, CMusic_InData::BAND_COUNT,
       [input](CWindow& w) { return input(w).CurrentInput()->UpdateAllBypass(); },
       [input](CWindow& w) { return input(w).AllBypassButton().GetCheck(); },
       [input](CWindow& w, int band) {
         return MusicItemOffset(input(w).CurrentInput()->GetChannelIndex(), band) + kGainWord;
       }},
      {"output", PAGE_OUTPUT, OutputDlgIds::IDC_ALL_BYPASS, CKTV_OutData::BYPASS_BAND_COUNT,
       [output](CWindow& w) { return output(w).CurrentOutput()->UpdateAllBypass(); },
       [](CWindow& w) { return pagekit::Control<CXPButton>(w, OutputDlgIds::IDC_ALL_BYPASS).GetCheck(); },
       [output](CWindow& w, int band) {
         return OutItemOffset(output(w).CurrentOutput()->GetChannelIndex(), band) + kGainWord;
       }},
  };
}

// When the question is answered.
enum class Moment {
  DuringTheRead,  // the device came back while it was open; its read still runs
  AfterTheRead,   // the same, the read done
  Online,         // no read
};

// What another program did to the shown channel's EQ while the device was away.
enum class EqMeanwhile { OtherGains, Flattened };

struct Case {
  const char* name;
  Moment moment;
  int answer;
  EqMeanwhile eq;
  bool refused;   // the door's reason shown
  bool written;   // the switch reached the device
  bool offAfter;  // every band of the shown channel off at the end
};

const Case kCases[] = {
    {"YesDuringTheRead", Moment::DuringTheRead, IDYES, EqMeanwhile::OtherGains, true, false, false},
    {"NoDuringTheRead", Moment::DuringTheRead, IDNO, EqMeanwhile::OtherGains, false, false, false},
    {"YesAfterTheRead", Moment::AfterTheRead, IDYES, EqMeanwhile::OtherGains, false, true, true},
    {"NoAfterTheReadOverAFlattenedEq", Moment::AfterTheRead, IDNO, EqMeanwhile::Flattened, false, false, true},
    {"YesOnline", Moment::Online, IDYES, EqMeanwhile::OtherGains, false, true, true},
    {"NoOnline", Moment::Online, IDNO, EqMeanwhile::OtherGains, false, false, false},
};

// A failure names the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

int GainMeanwhile(EqMeanwhile eq, int band) { return eq == EqMeanwhile::Flattened ? kFlatGainWord : 640 + band; }

int Word(const CDevsimState& s, int offset) {
  return s.current[static_cast<size_t>(offset)] | (s.current[static_cast<size_t>(offset) + 1] << 8);
}

// ALL BYPASS of the page a row of the table names, over EQs that are not
// flat: it starts unlit, with a switch to make.
class AllBypassAcrossARead : public PagesAcrossARead, public testing::WithParamInterface<std::tuple<int, Case>> {
protected:
  void SetUp() override {
    PagesAcrossARead::SetUp();
    if (HasFatalFailure()) return;
    shown = ShowHostedPage(Page().page);
    ASSERT_NE(shown, nullptr);
    rig->presenter.Clear();
  }
  void TearDown() override {
    rig->presenter.whileOpen = nullptr;
    shown = nullptr;
    PagesAcrossARead::TearDown();
  }
  const BypassPage& Page() const {
    static const std::vector<BypassPage> pages = BypassPages();
    return pages[static_cast<size_t>(std::get<0>(GetParam()))];
  }
  const Case& TheCase() const { return std::get<1>(GetParam()); }

  // The device comes back after another program changed it, the shown
  // channel's EQ too; its read held at the names.
  void RereadAfterAnotherProgram() {
    const std::vector<int> offsets = GainOffsets();
    const EqMeanwhile eq = TheCase().eq;
    StartTheReadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME), [&](CDevsimState& s) {
      for (size_t band = 0; band < offsets.size(); ++band) {
        const int gain = GainMeanwhile(eq, static_cast<int>(band));
        s.current[static_cast<size_t>(offsets[band])] = static_cast<BYTE>(gain & 0xFF);
        s.current[static_cast<size_t>(offsets[band]) + 1] = static_cast<BYTE>(gain >> 8);
      }
    });
  }
  std::vector<int> GainOffsets() {
    std::vector<int> offsets;
    for (int band = 0; band < Page().bands; ++band) offsets.push_back(Page().gainOffset(*shown, band));
    return offsets;
  }
  std::vector<int> DeviceGains(const std::vector<int>& offsets) const {
    const CDevsimState s = sim->Device().State();
    std::vector<int> gains;
    for (int offset : offsets) gains.push_back(Word(s, offset));
    return gains;
  }
  bool Shown(const char* text) const {
    const std::vector<std::string> texts = rig->presenter.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  CWindow* shown = nullptr;
};

TEST_P(AllBypassAcrossARead, TheAnswerActsOnTheDataAsTheyAreWhenItComes) {
  const Case& c = TheCase();
  ASSERT_FALSE(Page().bandsAllOff(*shown)) << "the seeded EQ is all off already";
  ASSERT_FALSE(Page().lit(*shown));
  ASSERT_NE(GetSysByte(kTimeB), kTimeBMeanwhile);
  const std::vector<int> offsets = GainOffsets();
  const size_t from = sim->Requests().size();
  bool asked = false;
  bool untouchedWhileAsked = false;
  // The answer is queued only once the moment is reached: a box the link
  // shows meanwhile takes its own default answer, not this one.
  rig->presenter.whileOpen = [&](const MessageBoxRequest& box) {
    if (asked || box.text != g_strBypassEqEN) return;
    asked = true;
    untouchedWhileAsked = !Page().bandsAllOff(*shown);
    if (c.moment != Moment::Online) RereadAfterAnotherProgram();
    if (c.moment == Moment::AfterTheRead) {
      ASSERT_TRUE(LetTheHeldReadEnd());
    }
    rig->presenter.Answer(c.answer);
  };
  pagekit::ClickOn(*shown->GetDlgItem(Page().button));
  rig->presenter.whileOpen = nullptr;
  ASSERT_TRUE(asked) << "no question was asked";
  EXPECT_TRUE(untouchedWhileAsked) << "the bands were switched before the answer";
  if (c.moment == Moment::DuringTheRead) {
    ASSERT_TRUE(LetTheHeldReadEnd());
  }
  ASSERT_TRUE(WaitUntilQuiet());

  EXPECT_EQ(Shown(kRefusal), c.refused) << "the door's reason";
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  EXPECT_EQ(Page().bandsAllOff(*shown), c.offAfter) << "the shown channel's bands";
  EXPECT_EQ(Page().lit(*shown), Page().bandsAllOff(*shown)) << "the button shows the bands";
  if (c.written) {
    EXPECT_EQ(DeviceGains(offsets), std::vector<int>(offsets.size(), kFlatGainWord)) << "the device's bands";
  } else {
    EXPECT_EQ(WriteFramesSince(from), std::vector<std::string>{}) << "something was written";
  }
  if (c.moment != Moment::Online) {
    EXPECT_EQ(sim->Device().State().sys[kTimeB], kTimeBMeanwhile) << "the other program's Time B";
    if (!c.written) {
      std::vector<int> meanwhile;
      for (size_t band = 0; band < offsets.size(); ++band) {
        meanwhile.push_back(GainMeanwhile(c.eq, static_cast<int>(band)));
      }
      EXPECT_EQ(DeviceGains(offsets), meanwhile) << "the other program's EQ";
    }
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

INSTANTIATE_TEST_SUITE_P(OfBothPages, AllBypassAcrossARead,
                         testing::Combine(testing::Values(0, 1), testing::ValuesIn(kCases)),
                         [](const testing::TestParamInfo<std::tuple<int, Case>>& info) {
                           return std::string(BypassPages()[static_cast<size_t>(std::get<0>(info.param))].name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace

}  // namespace KTV_SUITE_ID
