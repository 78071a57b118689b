// The output strips of the running program against the simulator: levels,
// on/off and phase edited on a strip reach the device as the output's
// basic item, a raised level switches a muted output on, a linked output's
// strip follows, the selectors choose the page's output, copy and paste of
// a whole output by menu and by Ctrl+C/Ctrl+V (refused onto a linked
// output), the role menu's states, and the map lock's hold on the strips.
#include "OutputOnDevice.h"

#include "model/OutCopySource.h"
#include "model/SpeakerGroupTable.h"
#include "platform/qt/MenuBuilder.h"
#include "support/LinkViewTestAccess.h"
#include "support/QtAnsweringPresenters.h"

#include <QMenu>

#include <cstring>
#include <functional>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using namespace outputkit;
using pagekit::DragFaderTo;
using pagekit::TypeInto;

// Outputs 1-4 front left and right tweeters and woofers, 5 without a role
// (its strip shows), 6 the single subwoofer; output 4 muted at -10 dB.
class OutputStripsEndToEnd : public OutputOnDevice {
protected:
  void PrepareDevice(CDevsimState& s) override {
    const int roles[OUT_CHANNEL_COUNT] = {1, 3, 7, 9, 0, 24, 0, 0};
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) s.sys[SYS_OUT_ROLES + o] = static_cast<BYTE>(roles[o]);
    BYTE* basic = s.current.data() + OutItemOffset(3, ITEM_BASIC);
    basic[0] = 0;  // off
    basic[2] = 500 & 0xFF;
    basic[3] = 500 >> 8;
  }
  void TearDown() override {
    g_OutCopySource.Reset();
    OutputOnDevice::TearDown();
  }
  COutRoute_Dlg& Strip(int o) { return page->Strip(o); }
};

struct StripCase {
  const char* name;
  std::function<void()> edit;
  std::function<bool()> holds;
  std::set<int> sent;
};

TEST_F(OutputStripsEndToEnd, StripEditsReachTheDeviceAsTheOutputsBasicItem) {
  ASSERT_EQ(Out(3).GetOn(), 0);
  ASSERT_EQ(Strip(3).OnButton().GetCheck(), FALSE);
  const StripCase cases[] = {
      {"a typed level",
       [this] { TypeInto(Strip(1).LevelEdit(), "-10"); },
       [this] { return Out(1).GetGain() == 500; },
       {1}},
      {"a fader drag",
       [this] { DragFaderTo(Strip(2).Fader(), 300); },
       [this] { return Out(2).GetGain() == Strip(2).Fader().GetValue() && Out(2).GetGain() != 600; },
       {2}},
      {"a raised level switches a muted output on",
       [this] { TypeInto(Strip(3).LevelEdit(), "-5"); },
       [this] { return Out(3).GetGain() == 550 && Out(3).GetOn() == 1 && Strip(3).OnButton().GetCheck(); },
       {3}},
      {"on/off",
       [this] { Click(Strip(4).OnButton()); },
       [this] { return Out(4).GetOn() == 0 && !Strip(4).OnButton().GetCheck(); },
       {4}},
      {"the strip's phase",
       [this] { Click(Strip(5).PhaseButton()); },
       [this] { return Out(5).GetPhase() == 1 && Strip(5).PhaseButton().GetCheck(); },
       {5}},
      {"the page's phase of the current output",
       [this] { Click(pagekit::Control<CBitButton>(*page, ids::IDC_PHASE)); },
       [this] {
         return Out(0).GetPhase() == 1 &&
                pagekit::Control<CBitButton>(*page, ids::IDC_PHASE_MARK_INVERTED).isVisibleTo(page);
       },
       {0}},
      // The toggle message nothing sends still shows on the output's strip.
      {"the toggle message",
       [this] { page->Send(COutputDlg::WM_TOGGLE_OUTPUT_ON, 1, 0); },
       [this] { return Out(1).GetOn() == 0 && !Strip(1).OnButton().GetCheck(); },
       {1}},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    c.edit();
    ASSERT_TRUE(PumpUntil(c.holds));
    ExpectBasicWrites(mark, c.sent);
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The model copies a level to the output's link group; the linked strip shows it.
TEST_F(OutputStripsEndToEnd, ALevelOnALinkedOutputMovesTheGroupsStrips) {
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  TypeInto(Strip(0).LevelEdit(), "-20");
  ASSERT_TRUE(PumpUntil([&] { return Out(0).GetGain() == 400 && Out(1).GetGain() == 400; }));
  EXPECT_EQ(Strip(1).LevelEdit().GetWindowText(), Strip(0).LevelEdit().GetWindowText());
  EXPECT_EQ(Strip(1).Fader().GetValue(), 400);
  ExpectBasicWrites(mark, {0, 1});
}

// A strip's selector makes its output the page's; a click on the current
// one changes nothing.
TEST_F(OutputStripsEndToEnd, TheSelectorsChooseTheOutputThePageEdits) {
  for (int o : {2, 5, 0}) {
    SCOPED_TRACE(o);
    Click(Strip(o).SelectButton());
    ASSERT_TRUE(PumpUntil([&] { return g_nCurOutCh == o; }));
    EXPECT_EQ(page->CurrentOutput(), &Out(o));
    for (int s = 0; s < COutputDlg::SHOWN_STRIPS; ++s) EXPECT_EQ(Strip(s).IsSelected(), s == o ? TRUE : FALSE) << s;
    EXPECT_TRUE(Strip(o).SelectButton().GetCheck());
    if (CBtnPng* button = page->Diagram().PositionButton(SpkRoleOf(o))) {
      EXPECT_TRUE(button->GetCheck());
    }
  }
  EXPECT_FALSE(page->Diagram().PositionButton(SpkRoleOf(2))->GetCheck());
  Click(Strip(0).SelectButton());
  EXPECT_EQ(g_nCurOutCh, 0);
  EXPECT_TRUE(Strip(0).SelectButton().GetCheck());
}

// Ctrl+C and Ctrl+V, and the menu's Copy and Paste: the question names both
// outputs, Yes sends the target whole with the master held off, the copy
// source stays; no source, the source itself and a linked target get
// nothing (the linked one a refusal).
TEST_F(OutputStripsEndToEnd, CopyAndPasteSendTheTargetWholeAndLinkedTargetsAreRefused) {
  Out(0).GetEQBand(2)->SetGainCode(260);
  ASSERT_TRUE(WaitUntilQuiet());
  CAnsweringMenuPresenter menus;
  // Paste with nothing copied: the menu's Paste cannot be chosen.
  menus.answer = COutRoute_Dlg::ID_PASTE;
  SendClick(&Strip(2), QPoint(4, 150), Qt::RightButton);
  PumpEvents();
  ASSERT_EQ(menus.shown.size(), 1u);
  EXPECT_EQ(menus.shown[0].texts, (std::vector<std::string>{"Copy", "Paste"}));
  EXPECT_TRUE(menus.shown[0].states[1] & MF_DISABLED);
  EXPECT_TRUE(rig->presenter.Seen().empty());

  // Ctrl+C on strip 1 copies output 1.
  ASSERT_TRUE(GiveFocus(Strip(0).LevelEdit().LineEdit()));
  SendKeyStroke(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(PumpUntil([] { return g_OutCopySource.GetSource() == 0; }));
  // Pasting onto the source itself asks nothing.
  SendKeyStroke(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  PumpEvents();
  EXPECT_TRUE(rig->presenter.Seen().empty());

  // Ctrl+V on strip 3, answered Yes.
  size_t mark = sim->Requests().size();
  rig->presenter.Answer(IDYES);
  ASSERT_TRUE(GiveFocus(Strip(2).LevelEdit().LineEdit()));
  SendKeyStroke(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(PumpUntil([&] { return Out(2).GetEQBand(2)->GetGainCode() == 260; }));
  ASSERT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Whether copy CH1 data to CH3"});
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(Transfers(mark), (std::vector<std::string>{"A1 9/5", "A1 4/2 n296", "A1 9/5"}));
  EXPECT_EQ(g_OutCopySource.GetSource(), 0);

  // The menu's Paste on strip 5 (no role), answered No: nothing.
  rig->presenter.Clear();
  rig->presenter.Answer(IDNO);
  mark = sim->Requests().size();
  SendClick(&Strip(4), QPoint(4, 150), Qt::RightButton);
  ASSERT_TRUE(PumpUntil([&] { return rig->presenter.Seen().size() == 1; }));
  EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Whether copy CH1 data to CH5"});
  EXPECT_NE(Out(4).GetEQBand(2)->GetGainCode(), 260);

  // Outputs 4 and 6 linked: a paste onto 4 is refused with the sentence.
  rig->presenter.Clear();
  g_nOutLinkGroup[5] = g_nOutLinkGroup[3];
  SendClick(&Strip(3), QPoint(4, 150), Qt::RightButton);
  ASSERT_TRUE(PumpUntil([&] { return rig->presenter.Seen().size() == 1; }));
  EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"FR-Woofer is linked: channel copy is not allowed"});
  EXPECT_NE(Out(3).GetEQBand(2)->GetGainCode(), 260);
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_TRUE(OutputWrites(mark).empty());
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The role menu offers the strip's own role checked and choosable, the
// roles other outputs hold checked and grey, the blocked ones grey, and
// leaves the role rules' bytes exactly as they were.
TEST_F(OutputStripsEndToEnd, TheRoleMenuShowsWhatTheRulesLeaveAndChangesNoRuleState) {
  for (int o : {0, 4, 5}) {
    SCOPED_TRACE(o);
    BYTE before[SPK_ROLE_STATE_SIZE];
    std::memcpy(before, g_SpkRoleState, sizeof before);
    CAnsweringMenuPresenter menus;
    std::vector<UINT> states(SPK_ROLE_COUNT);
    menus.onShow = [&](QMenu& menu) {
      for (int role = 0; role < SPK_ROLE_COUNT; ++role) {
        states[role] = GetMenuState(menu, SPK_ROLE_MENU_BASE + role, MF_BYCOMMAND);
      }
    };
    Click(Strip(o).RoleButton());
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(std::memcmp(before, g_SpkRoleState, sizeof before), 0);
    const BYTE* snapshot = Strip(o).RoleSnapshot();
    EXPECT_EQ(states[0] & (MF_GRAYED | MF_DISABLED), 0u);
    for (int role = 1; role < SPK_ROLE_COUNT; ++role) {
      const bool own = role == SpkRoleOf(o);
      const bool held = !own && (role == SpkRoleOf(0) || role == SpkRoleOf(1) || role == SpkRoleOf(2) ||
                                 role == SpkRoleOf(3) || role == SpkRoleOf(5));
      EXPECT_EQ((states[role] & MF_CHECKED) != 0, own || held) << role;
      EXPECT_EQ((states[role] & MF_GRAYED) != 0, !own && snapshot[role] != SPK_FREE) << role;
      if (held) {
        EXPECT_EQ(snapshot[role], SPK_TAKEN) << role;
      }
    }
  }
  // The front-left woofer's strip cannot take the front-right tweeter another output holds.
  EXPECT_TRUE(g_bRoleMenuOpen == 0);
}

// Locked, a strip with a role keeps its edits and loses only its role
// button; one without a role is closed whole. Unlocked, all open again.
TEST_F(OutputStripsEndToEnd, TheMapLockLeavesRoleStripsTheirEditsAndClosesEmptyStrips) {
  rig->presenter.Answer(IDYES);
  Click(pagekit::Control<CBitButton>(*page, ids::IDC_MAP_LOCK));
  ASSERT_EQ(g_bMapLock, 1);
  for (int o = 0; o < COutputDlg::SHOWN_STRIPS; ++o) {
    SCOPED_TRACE(o);
    COutRoute_Dlg& s = Strip(o);
    const bool role = SpkRoleOf(o) != SPK_ROLE_NONE;
    EXPECT_FALSE(s.RoleButton().isEnabled());
    EXPECT_EQ(s.OnButton().isEnabled(), role);
    EXPECT_EQ(s.PhaseButton().isEnabled(), role);
    EXPECT_EQ(s.SelectButton().isEnabled(), role);
    EXPECT_EQ(s.LevelEdit().IsEditEnabled() != FALSE, role);
    EXPECT_EQ(s.isEnabled(), role);
  }
  // Tab from the low-pass frequency walks the strips that take input, then the master level.
  ASSERT_TRUE(GiveFocus(pagekit::Control<CNumEdit>(*page, ids::IDC_LP_FREQ).LineEdit()));
  std::vector<QWidget*> walked;
  for (int i = 0; i < 6; ++i) {
    SendKeyStroke(QApplication::focusWidget(), Qt::Key_Tab);
    PumpEvents();
    walked.push_back(QApplication::focusWidget());
  }
  const std::vector<QWidget*> ring = {
      Strip(0).LevelEdit().LineEdit(), Strip(1).LevelEdit().LineEdit(),
      Strip(2).LevelEdit().LineEdit(), Strip(3).LevelEdit().LineEdit(),
      Strip(5).LevelEdit().LineEdit(), pagekit::Control<CNumEdit>(*page, ids::IDC_MASTER_EDIT).LineEdit()};
  EXPECT_EQ(walked, ring);
  rig->presenter.Answer(IDYES);
  Click(pagekit::Control<CBitButton>(*page, ids::IDC_MAP_LOCK));
  ASSERT_EQ(g_bMapLock, 0);
  for (int o = 0; o < COutputDlg::SHOWN_STRIPS; ++o) {
    EXPECT_TRUE(Strip(o).RoleButton().isEnabled()) << o;
    EXPECT_TRUE(Strip(o).isEnabled()) << o;
  }
  // Escape in a strip's field leaves the strip where it is.
  ASSERT_TRUE(GiveFocus(Strip(1).LevelEdit().LineEdit()));
  SendKeyStroke(QApplication::focusWidget(), Qt::Key_Escape);
  PumpEvents();
  EXPECT_TRUE(Strip(1).isVisibleTo(page));
}

// After a device read the strips show what arrived; a click into a strip's
// level field or spin then sends nothing.
TEST_F(OutputStripsEndToEnd, AReadFromTheDeviceReloadsTheStripsAndAClickThenSendsNothing) {
  sim->Device().ModifyState([](CDevsimState& s) {
    BYTE* basic = s.current.data() + OutItemOffset(2, ITEM_BASIC);
    basic[2] = 300 & 0xFF;
    basic[3] = 300 >> 8;
  });
  CLinkViewTestAccess::ReadWorkingPreset(View());
  ASSERT_TRUE(PumpUntil([&] { return Strip(2).LevelEdit().GetWindowText() == "-30.0dB"; }));
  EXPECT_EQ(Strip(2).Fader().GetValue(), 300);
  ASSERT_TRUE(PumpUntil([&] { return Online(); }));
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  for (int o = 0; o < COutputDlg::SHOWN_STRIPS; ++o) {
    for (int id : {COutRoute_Dlg::IDC_LEVEL_EDIT, COutRoute_Dlg::IDC_LEVEL_SPIN}) Strip(o).OnCommand(id, 0);
  }
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_TRUE(OutputWrites(mark).empty());
}

}  // namespace

}  // namespace KTV_SUITE_ID
