// An edit of a channel record that the link's door refuses, on the pages
// alone with the document's model and the view's services recorded, their
// door closed: each gesture made as a person makes it (a fader dragged, a
// field typed, an arrow, a button or a list clicked, the EQ graph dragged,
// a delay stepped) asks the door once, leaves the model as it was with
// nothing for the sync pass to send, and its control shows the model's
// value again. The door open, the same gesture changes the model, so each
// case shows the gesture reaching the page.
#include "PageTestKit.h"

#include "controls/BitButton.h"
#include "controls/CFStatic.h"
#include "controls/ControlServices.h"
#include "controls/XPButton.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerGroupTable.h"
#include "model/SpeakerRoles.h"
#include "pages/CurSYSDlg.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "platform/CriticalSection.h"
#include "protocol/WireFrame.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellRecordingServices.h"
#include "support/ShellTestRig.h"

#include <QString>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using pagekit::ChooseInList;
using pagekit::ClickOn;
using pagekit::ClickSpinArrow;
using pagekit::Control;
using pagekit::DragFaderTo;
using pagekit::GainText;
using pagekit::OtherGain;
using pagekit::StepField;
using pagekit::TypeInto;

// The exact record the recording services hold after a closed door: a single refusal, which tells
// one asking apart from none or from two.
const std::vector<std::string> kOneRefusal = {"refused channel edit"};

// Outputs 1 and 2 in the front-left group (its toggle 6803), the others without a role.
constexpr int kRoles[OUT_CHANNEL_COUNT] = {2, 3, 0, 0, 0, 0, 0, 0};
// Passed to ToggleGroupLink in the delay case to link the front-left group's outputs 1 and 2.
constexpr int kFrontLeftToggle = 6803;

// Turns a button's check state into a word, so a case's shown text compares as a plain string; any
// button type with GetCheck fits.
template <class Button>
std::string Checked(Button& button) {
  return button.GetCheck() ? "checked" : "unchecked";
}

// A drag on the graph, and its notice at the graph's next tick.
void DragOnGraphAndTick(CFStatic& graph, const CFilter& element, QPoint by) {
  pagekit::DragOnGraph(graph, element, by);
  // Firing the graph's notice timer here makes the notice happen inside the gesture, so the checks
  // right after it see its effect; PumpEvents then runs what that notice posted.
  DeliverTimer(graph, CFStatic::TIMER_NOTICE);
  PumpEvents();
}

// Builds the output, input and level pages on one document's data and one recording services
// object; the globals the pages read are set in SetUp and put back in TearDown so other tests
// start from the same values.
class RefusedChannelEdits : public QtFixture {
public:
  // The globals and speaker roles are set before any page is built, because Built ends in
  // RefreshPage, which reads them.
  void SetUp() override {
    InstallControlServices();
    g_bChinese = 0;
    g_nCurOutCh = 0;
    g_nCurInCh = 0;
    g_nInMode = 0;
    g_nDelayUnit = DELAY_UNIT_MS;
    g_bOnlineEdit = 1;
    SetRoles(kRoles);
    output = Built<COutputDlg>();
    input = Built<CInPutDlg>();
    level = Built<CLevel_Delay_Dlg>();
  }
  // The pages are destroyed before the globals are reset, and the roles are cleared so later tests
  // find no output in a group.
  void TearDown() override {
    output.reset();
    input.reset();
    level.reset();
    g_bChinese = 0;
    g_nCurOutCh = 0;
    g_bOnlineEdit = 0;
    g_nDelayUnit = DELAY_UNIT_MS;
    // Zero-initialised: every output without a role.
    const int none[OUT_CHANNEL_COUNT] = {};
    SetRoles(none);
  }

  // Data and services are attached before SetLanguage and RefreshPage, so the page's first drawing
  // reads this fixture's model and reports to its recording services; a failed Create is reported
  // but the page is still returned.
  template <class Page>
  std::unique_ptr<Page> Built() {
    auto page = std::make_unique<Page>();
    EXPECT_TRUE(page->Create(nullptr));
    page->SetKTVData(&Data());
    page->SetViewServices(&services);
    page->SetLanguage();
    page->RefreshPage();
    return page;
  }
  // The group table is rebuilt once, after every output has its role.
  static void SetRoles(const int (&roles)[OUT_CHANNEL_COUNT]) {
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) SpkRoleSetOutput(o, roles[o]);
    g_SpkGroupTable.Rebuild();
  }
  // The link table is rebuilt before the pages refresh, so a case's prepare step and the previous
  // case's open-door edit are both shown before the next gesture.
  void RefreshPages() {
    Data().InitLinkTable();
    output->RefreshPage();
    input->RefreshPage();
    level->RefreshPage();
  }

  CKTV_Data& Data() { return doc.GetKTVData(); }
  CKTV_OutData& Out(int i) { return *Data().GetOutData(i); }
  CMusic_InData& Music(int i) { return *Data().GetMusicData(i); }
  CBandRow& OutRow(int row) { return output->Bands().Row(row); }
  CBandRow& InRow(int row) { return input->Bands().Row(row); }
  // The whole model, with the frequencies it shows.
  std::vector<BYTE> Image() {
    Data().PackImage(TRUE);
    const auto* bytes = reinterpret_cast<const BYTE*>(&g_CurPreset);
    return std::vector<BYTE>(bytes, bytes + sizeof g_CurPreset);
  }
  // Nothing stamped since, the sync pass open.
  void ForgetStamps() {
    Data().ResetChangeStamps(0);
    Data().SetCurrentLoaded(TRUE);
  }
  // The sync pass's next frame is its idle poll: nothing is stamped.
  bool NothingToSend() {
    // The send-queue lock is held while the next change is taken.
    CCriticalSectionGuard lock(g_csSendQueue);
    const std::vector<BYTE> frame = Data().GetNextChange()->GetFrame();
    // The idle poll is a system read of the status item; any other command, type or channel means
    // a stamped change is waiting.
    return frame[FRAME_POS_COMMAND] == CMD_READ && frame[FRAME_POS_TYPE] == FRAME_TYPE_SYSTEM &&
           frame[FRAME_POS_CHANNEL] == SYS_SUB_STATUS;
  }

  CQRB517Doc doc;
  CRecordingMessageBoxPresenter presenter;
  // Holds the presenter's address, so presenter is declared before it and outlives it.
  CScopedPresenter installed{&presenter};
  CShellRecordingServices services;
  std::unique_ptr<COutputDlg> output;
  std::unique_ptr<CInPutDlg> input;
  std::unique_ptr<CLevel_Delay_Dlg> level;
};

// One gesture on one page: prepare sets up the model, gesture acts on the controls, shown reads
// them back as text for before-and-after comparison.
struct EditCase {
  const char* name;
  // Model values and links set before the pages load (none: as they are).
  std::function<void(RefusedChannelEdits&)> prepare;
  // The gesture, as a person makes it.
  std::function<void(RefusedChannelEdits&)> gesture;
  // What the edited controls show.
  std::function<std::string(RefusedChannelEdits&)> shown;
};

// Each gesture aims at a value that differs from the model's present one, so the open-door run
// always changes something: if band 1's frequency is already 1234 the typed text is "2345",
// otherwise "1234".
std::vector<EditCase> Cases() {
  using T = RefusedChannelEdits;
  return {
      {"output page: a band's gain fader",
       {},
       [](T& t) { DragFaderTo(t.OutRow(2).fader, OtherGain(*t.Out(0).GetEQBand(2))); },
       [](T& t) { return std::to_string(t.OutRow(2).fader.GetPos()) + " " + t.OutRow(2).gain.GetWindowText(); }},
      {"output page: a band's frequency typed",
       {},
       [](T& t) { TypeInto(t.OutRow(1).freq, t.Out(0).GetEQBand(1)->GetFreq() == 1234 ? "2345" : "1234"); },
       [](T& t) { return t.OutRow(1).freq.GetWindowText(); }},
      {"output page: a band's bypass", [](T& t) { t.Out(0).GetEQBand(3)->SetGainCode(240); },
       [](T& t) { ClickOn(t.OutRow(3).bypass); },
       [](T& t) { return Checked(t.OutRow(3).bypass) + " " + t.OutRow(3).gain.GetWindowText(); }},
      {"output page: a band dragged on the graph, output 2 linked",
       [](T& t) {
         t.Out(0).GetEQBand(3)->SetFreq(640, FALSE);  // alone under the pointer
         t.Out(0).GetEQBand(3)->SetGainCode(200);
       },
       [](T& t) {
         // An ASSERT inside a lambda leaves only the lambda; the test checks HasFatalFailure after
         // each gesture to stop there.
         ASSERT_TRUE(ShowActive(t.output.get()));
         // Output 2 joins output 1's link group, so the drag edits a linked channel and the door
         // must still be asked only once.
         g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
         DragOnGraphAndTick(Control<CFStatic>(*t.output, ids::IDC_GRAPH), *t.Out(0).GetEQBand(3), QPoint(40, -30));
       },
       [](T& t) { return t.OutRow(3).freq.GetWindowText() + " " + t.OutRow(3).gain.GetWindowText(); }},
      {"output page: the high-pass frequency typed",
       {},
       [](T& t) {
         TypeInto(Control<CNumEdit>(*t.output, ids::IDC_HP_FREQ),
                  t.Out(0).GetHighPass()->GetFreq() == 2000 ? "3000" : "2000");
       },
       [](T& t) { return Control<CNumEdit>(*t.output, ids::IDC_HP_FREQ).GetWindowText(); }},
      {"output page: the high-pass slope chosen",
       {},
       [](T& t) {
         // The page is shown active before the list is opened, as the graph drags also require.
         ASSERT_TRUE(ShowActive(t.output.get()));
         ChooseInList(Control<CComBoxBtn>(*t.output, ids::IDC_HP_SLOPE),
                      t.Out(0).GetHighPass()->GetSlope() == 1 ? 0 : 1);
       },
       [](T& t) { return Control<CComBoxBtn>(*t.output, ids::IDC_HP_SLOPE).GetWindowText(); }},
      {"output page: the first band made a shelf",
       {},
       [](T& t) { ClickOn(Control<CBitButton>(*t.output, ids::IDC_FIRST_SHELF)); },
       [](T& t) {
         // Both buttons are read, so a refused click that leaves either one changed shows up.
         return Checked(Control<CBitButton>(*t.output, ids::IDC_FIRST_PEAK)) + " " +
                Checked(Control<CBitButton>(*t.output, ids::IDC_FIRST_SHELF));
       }},
      {"output page: the phase",
       {},
       [](T& t) { ClickOn(Control<CBitButton>(*t.output, ids::IDC_PHASE)); },
       [](T& t) {
         // The page's phase button and strip 0's phase button are both read.
         return Checked(Control<CBitButton>(*t.output, ids::IDC_PHASE)) + " " +
                Checked(t.output->Strip(0).PhaseButton());
       }},
      {"output page: a strip's level arrow",
       {},
       [](T& t) { ClickSpinArrow(t.output->Strip(0).LevelSpin(), -1); },
       [](T& t) { return t.output->Strip(0).LevelEdit().GetWindowText(); }},
      {"output page: a strip's level fader",
       {},
       [](T& t) { DragFaderTo(t.output->Strip(0).Fader(), t.Out(0).GetGain() > 300 ? 150 : 450); },
       [](T& t) {
         return std::to_string(t.output->Strip(0).Fader().GetPos()) + " " +
                t.output->Strip(0).LevelEdit().GetWindowText();
       }},
      {"output page: a strip's switch",
       {},
       [](T& t) { ClickOn(t.output->Strip(0).OnButton()); },
       [](T& t) { return Checked(t.output->Strip(0).OnButton()); }},
      {"output page: a delay of a linked group stepped",
       {},
       [](T& t) {
         CVehicleDiagram& diagram = t.output->Diagram();
         // The group is toggled only when its state is not 1, so outputs 1 and 2 end up linked
         // whatever state the earlier cases left.
         if (CVehicleDiagram::GroupState(CVehicleDiagram::FRONT_LEFT) != 1) diagram.ToggleGroupLink(kFrontLeftToggle);
         StepField(diagram.DelayField(diagram.SlotOf(0).field), +1);
       },
       [](T& t) {
         CVehicleDiagram& diagram = t.output->Diagram();
         // Both linked slots are read: a refused step must leave output 2's field unchanged as
         // well.
         return diagram.DelayField(diagram.SlotOf(0).field).GetWindowText() + " " +
                diagram.DelayField(diagram.SlotOf(1).field).GetWindowText();
       }},
      {"input page: a band's gain typed",
       {},
       [](T& t) { TypeInto(t.InRow(0).gain, GainText(OtherGain(*t.Music(0).GetEQBand(0)))); },
       [](T& t) { return t.InRow(0).gain.GetWindowText(); }},
      {"input page: a band dragged on the graph",
       [](T& t) {
         t.Music(0).GetEQBand(3)->SetFreq(640, FALSE);
         t.Music(0).GetEQBand(3)->SetGainCode(200);
       },
       [](T& t) {
         ASSERT_TRUE(ShowActive(t.input.get()));
         DragOnGraphAndTick(Control<CFStatic>(*t.input, CInPutDlg::IDC_GRAPH), *t.Music(0).GetEQBand(3),
                            QPoint(40, -30));
       },
       [](T& t) { return t.InRow(3).freq.GetWindowText() + " " + t.InRow(3).gain.GetWindowText(); }},
      {"level page: an output's fader",
       {},
       [](T& t) {
         DragFaderTo(Control<CBitmapSlider>(*t.level, CLevel_Delay_Dlg::IDC_OUT_FADER),
                     t.Out(0).GetGain() > 300 ? 150 : 450);
       },
       [](T& t) {
         return std::to_string(Control<CBitmapSlider>(*t.level, CLevel_Delay_Dlg::IDC_OUT_FADER).GetPos()) + " " +
                Control<CNumEdit>(*t.level, CLevel_Delay_Dlg::IDC_OUT_EDIT).GetWindowText();
       }},
      {"level page: a music level typed",
       {},
       [](T& t) {
         TypeInto(Control<CNumEdit>(*t.level, CLevel_Delay_Dlg::IDC_MUSIC_EDIT),
                  t.Music(0).GetGain() == 300 ? "-20" : "-30");
       },
       [](T& t) {
         return std::to_string(Control<CBitmapSlider>(*t.level, CLevel_Delay_Dlg::IDC_MUSIC_FADER).GetPos()) + " " +
                Control<CNumEdit>(*t.level, CLevel_Delay_Dlg::IDC_MUSIC_EDIT).GetWindowText();
       }},
      {"level page: an output's polarity",
       {},
       [](T& t) { ClickOn(Control<CBitButton>(*t.level, CLevel_Delay_Dlg::IDC_OUT_PHASE)); },
       [](T& t) { return Checked(Control<CBitButton>(*t.level, CLevel_Delay_Dlg::IDC_OUT_PHASE)); }},
  };
}

TEST_F(RefusedChannelEdits, ARefusedEditLeavesTheModelAndItsControlAsTheyWere) {
  // All cases run on one fixture in sequence; the open-door edit of one case stays in the model,
  // and prepare, RefreshPages and ForgetStamps set the baseline for the next.
  for (const EditCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    if (c.prepare) c.prepare(*this);
    RefreshPages();
    ForgetStamps();
    const std::vector<BYTE> before = Image();
    // Read after the refresh, so it is the model's value as the page draws it.
    const std::string shownBefore = c.shown(*this);

    services.doorOpen = false;
    // Clear drops the calls recorded by earlier gestures, so the check below sees only this
    // gesture's.
    services.Clear();
    c.gesture(*this);
    if (HasFatalFailure()) return;
    EXPECT_EQ(services.calls, kOneRefusal) << "the door asked once";
    // The whole packed model must match byte for byte, linked channels included.
    EXPECT_TRUE(Image() == before) << "the model changed";
    EXPECT_TRUE(NothingToSend());
    EXPECT_EQ(c.shown(*this), shownBefore);

    // Repeating the gesture on the unchanged model proves the controls and gesture actually reach
    // it, so the closed-door pass is not trivially true.
    services.doorOpen = true;
    services.Clear();
    c.gesture(*this);
    if (HasFatalFailure()) return;
    EXPECT_EQ(services.calls, std::vector<std::string>{}) << "the open door refused";
    // before is still the pre-gesture image, which the refused run left intact.
    EXPECT_FALSE(Image() == before) << "the gesture never reached the model";
    EXPECT_FALSE(NothingToSend());
    EXPECT_NE(c.shown(*this), shownBefore);
  }
}

// The System window, run as the System button runs it, on the view's services.
TEST_F(RefusedChannelEdits, TheSystemWindowsRefusedEditsLeaveTheOutputsAndTheFields) {
  // The same pattern for the modal System window, whose controls exist only while DoModal runs.
  struct SystemCase {
    const char* name;
    std::function<void(CCurSYSDlg&)> gesture;
    std::function<std::string(CCurSYSDlg&)> shown;
  };
  const SystemCase cases[] = {
      {"a limiter threshold's arrow", [](CCurSYSDlg& d) { ClickSpinArrow(d.Spin(CCurSYSDlg::LIM_THRESHOLD, 0), +1); },
       [](CCurSYSDlg& d) { return d.Edit(CCurSYSDlg::LIM_THRESHOLD, 0).GetWindowText(); }},
      {"a compressor attack typed", [](CCurSYSDlg& d) { TypeInto(d.Edit(CCurSYSDlg::COMP_ATTACK, 1), "150"); },
       [](CCurSYSDlg& d) { return d.Edit(CCurSYSDlg::COMP_ATTACK, 1).GetWindowText(); }},
      {"the noise gate typed", [](CCurSYSDlg& d) { TypeInto(d.NoiseGateEdit(), "-90"); },
       [](CCurSYSDlg& d) { return d.NoiseGateEdit().GetWindowText(); }},
  };
  Out(0).SetLimThreshold(300);
  Music(0).SetNoiseGate(50);
  for (const SystemCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One baseline per case: the closed run must match it and the open run, made second, must
    // differ from it.
    ForgetStamps();
    const std::vector<BYTE> before = Image();
    for (bool open : {false, true}) {
      services.doorOpen = open;
      services.Clear();
      // The presenter runs this lambda while the dialog is modal, so the gesture and its shown
      // checks happen inside DoModal.
      CAnsweringModalPresenter modal([&](CDialogWindow& running) {
        auto& d = dynamic_cast<CCurSYSDlg&>(running);
        ASSERT_TRUE(ShowActive(&d));
        const std::string shownBefore = c.shown(d);
        c.gesture(d);
        // The field must stay as it was exactly when the door is closed.
        EXPECT_EQ(c.shown(d) == shownBefore, !open);
      });
      // A fresh dialog each run, given the fixture's data and services before DoModal.
      CCurSYSDlg dlg;
      dlg.SetKTVData(&Data());
      dlg.SetViewServices(&services);
      dlg.DoModal();
      // Checked after DoModal returns, since the refusal or the edit happens while it runs.
      EXPECT_EQ(services.calls, open ? std::vector<std::string>{} : kOneRefusal);
      EXPECT_EQ(Image() == before, !open);
      EXPECT_EQ(NothingToSend(), !open);
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
