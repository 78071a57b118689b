// The advanced settings inside the running program, connected to the device
// simulator: values typed into its fields reach the system bytes and the
// device as the system items that hold them, the limiter of the selected
// output reaches the device as its limiter item, the address and port are
// checked before they are taken, and Return, Tab and the arrows walk the
// ring of fields.
#include "DeviceDialogRig.h"

#include "link/DeviceAddress.h"
#include "link/Net_Socket.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerRoles.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "protocol/PresetImage.h"
#include "protocol/WireFrame.h"
#include "shell/Adv_Seting.h"
#include "shell/SharedObjects.h"
#include "support/LinkViewTestAccess.h"
#include "support/QtContrast.h"
#include "support/QtInputExtras.h"

#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>

namespace KTV_SUITE_ID {

namespace {

// System bytes the device starts with (5, 6, 7, 10, 11, 12, 15).
constexpr BYTE kLevelA = 110, kLevelB = 90, kTimeB = 50, kThreshold = 30;
// Below the field's range (2-30): the field shows 2.
constexpr BYTE kTimeA = 0;

int U16(const std::vector<BYTE>& data, size_t at) { return data[at] | (data[at + 1] << 8); }

class AdvancedDialogTest : public DeviceDialogTest {
protected:
  void PrepareDevice(CDevsimState& state) override {
    state.sys[5] = kLevelA;
    state.sys[6] = kLevelB;
    state.sys[7] = kTimeA;
    state.sys[10] = kTimeB;
    state.sys[11] = kThreshold;
    state.sys[15] = kThreshold;
    // Output 1's limiter release code 10 (60 ms), output 2's 1000 (1050 ms).
    state.current[OutItemOffset(0, OUT_ITEM_LIMITER) + 4] = 10;
    state.current[OutItemOffset(0, OUT_ITEM_LIMITER) + 5] = 0;
    state.current[OutItemOffset(1, OUT_ITEM_LIMITER) + 4] = 1000 & 0xFF;
    state.current[OutItemOffset(1, OUT_ITEM_LIMITER) + 5] = 1000 >> 8;
  }
  void SetUp() override {
    DeviceDialogTest::SetUp();
    g_bChinese = 0;
    rig->presenter.Clear();
  }
  void TearDown() override {
    SetDeviceAddress("127.0.0.1", 1);
    DeviceDialogTest::TearDown();
  }

  // The data of the last system write of `sub` from `from` on (empty: none).
  std::vector<BYTE> LastSystemWrite(int sub, size_t from) const {
    const std::vector<DevsimFrame> frames = sim->Requests();
    std::vector<BYTE> data;
    for (size_t i = from; i < frames.size(); ++i) {
      if (DevsimMatch::SystemWrite(sub).Matches(frames[i])) data = frames[i].DataBytes();
    }
    return data;
  }
  std::vector<BYTE> LastLimiterWrite(int output) const {
    const auto frames = sim->Requests(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, output, OUT_ITEM_LIMITER));
    return frames.empty() ? std::vector<BYTE>() : frames.back().DataBytes();
  }
  static void ClickListRow(CAdv_Seting& dlg, int row) {
    QRect cell;
    dlg.OutputList().GetSubItemRect(row, ADV_COLUMN_CHANNEL, LVIR_LABEL, &cell);
    Click(dlg.OutputList());  // focus first, then the row itself
    SendClick(&dlg.OutputList(), cell.center());
    PumpEvents();
  }
  // The numeric field (or other control) holding the keyboard focus, by id.
  static int FocusedId() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
      if (auto* window = dynamic_cast<CWindow*>(w)) return window->GetDlgCtrlID();
    }
    return 0;
  }
  // Types the text over the field's own and ends with Return, as a person does.
  static void TypeInto(CEdit& field, const std::string& text) {
    ASSERT_TRUE(ShowActive(field.window()));
    RetypeText(field, text);
    SendKeyStroke(QApplication::focusWidget(), Qt::Key_Return);
    PumpEvents();
  }
  CKTV_OutData& Out(int i) { return *View().GetKTVData()->GetOutData(i); }
};

// ---- System fields ---------------------------------------------------------------------

TEST_F(AdvancedDialogTest, TypedValuesReachTheSystemBytesAndTheDevice) {
  struct Case {
    int edit;
    const char* typed;
    int byte;
    int code;
    int sub;       // the system item sent
    size_t index;  // where the byte sits in that item's data
  };
  const Case cases[] = {
      {IDC_ADV_LEVEL_A, "-20", 5, 100, SYS_SUB_BLOCK_A, 5},   {IDC_ADV_LEVEL_B, "-45", 6, 75, SYS_SUB_BLOCK_A, 6},
      {IDC_ADV_TIME_A, "12", 7, 12, SYS_SUB_BLOCK_A, 7},      {IDC_ADV_TIME_B, "0.35", 10, 35, SYS_SUB_BLOCK_B, 2},
      {IDC_ADV_THRESHOLD, "-60", 11, 60, SYS_SUB_BLOCK_B, 3},
  };
  RunAdvanced([&](CAdv_Seting& dlg) {
    // The fields show what the device holds.
    EXPECT_EQ(dlg.Spin(IDC_ADV_LEVEL_A).GetPos(), kLevelA);
    EXPECT_EQ(dlg.Spin(IDC_ADV_LEVEL_B).GetPos(), kLevelB);
    EXPECT_EQ(dlg.Spin(IDC_ADV_TIME_A).GetPos(), 2);
    EXPECT_TRUE(rig->presenter.Texts().empty());  // no range complaint about the device's value
    EXPECT_EQ(dlg.Spin(IDC_ADV_TIME_B).GetPos(), kTimeB);
    EXPECT_EQ(dlg.Spin(IDC_ADV_THRESHOLD).GetPos(), kThreshold);
    EXPECT_EQ(dlg.Edit(IDC_ADV_LEVEL_B).GetWindowText(), "-30dB");
    EXPECT_EQ(dlg.Edit(IDC_ADV_TIME_B).GetWindowText(), "0.50s");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      const size_t mark = Mark();
      TypeInto(dlg.Edit(c.edit), c.typed);
      ASSERT_TRUE(PumpUntil([&] { return g_SysData[c.byte] == c.code; }));
      ASSERT_TRUE(PumpUntil([&] {
        const std::vector<BYTE> data = LastSystemWrite(c.sub, mark);
        return data.size() > c.index && data[c.index] == c.code;
      }));
    }
  });
  // The threshold goes to byte 15 as well.
  EXPECT_EQ(g_SysData[SYS_BYTE11_COPY], 60);
  const CDevsimState state = sim->Device().State();
  EXPECT_EQ(state.sys[11], 60);
  EXPECT_EQ(state.sys[15], 60);
  EXPECT_EQ(state.sys[5], 100);
  EXPECT_EQ(state.sys[10], 35);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

TEST_F(AdvancedDialogTest, AClickOrAnUnchangedValueSendsNothing) {
  RunAdvanced([&](CAdv_Seting& dlg) {
    const size_t mark = Mark();
    for (int id : {IDC_ADV_LEVEL_A, IDC_ADV_LEVEL_B, IDC_ADV_TIME_A, IDC_ADV_TIME_B, IDC_ADV_THRESHOLD,
                   IDC_ADV_LIM_THRESHOLD, IDC_ADV_LIM_VOLTS, IDC_ADV_LIM_ATTACK, IDC_ADV_LIM_RELEASE}) {
      Click(*dlg.Edit(id).LineEdit());
      ASSERT_EQ(FocusedId(), id);
      SendKeyStroke(QApplication::focusWidget(), Qt::Key_Return);
      PumpEvents();
    }
    // A limiter change afterwards is the only frame: the sync pass sends a
    // pending system item before any output item, so one a click had asked
    // for would have come first.
    TypeInto(dlg.Edit(IDC_ADV_LIM_RELEASE), "400");
    ASSERT_TRUE(PumpUntil([&] { return !LastLimiterWrite(0).empty() && U16(LastLimiterWrite(0), 4) == 350; }));
    EXPECT_EQ(ChangesFrom(mark), std::vector<std::string>{"A1 4/00 p0"});
  });
}

// ---- Limiter ----------------------------------------------------------------------------

// The release reads as the model gives it (code + 50 ms), the text the
// limiter page and the parameter table show.
TEST_F(AdvancedDialogTest, TheReleaseShowsTheModelsMilliseconds) {
  const struct {
    int output;
    const char* shown;
  } cases[] = {{0, "60ms"}, {1, "1050ms"}};
  RunAdvanced([&](CAdv_Seting& dlg) {
    for (const auto& c : cases) {
      ClickListRow(dlg, c.output);
      ASSERT_EQ(dlg.GetSelectedOutput(), c.output);
      EXPECT_EQ(dlg.Edit(IDC_ADV_LIM_RELEASE).GetWindowText(), c.shown) << c.output;
      EXPECT_EQ(Out(c.output).GetLimReleaseText(), c.shown) << c.output;
    }
  });
  EXPECT_TRUE(rig->presenter.Texts().empty()) << "no range complaint";
}

TEST_F(AdvancedDialogTest, TheSelectedOutputsLimiterReachesTheDevice) {
  RunAdvanced([&](CAdv_Seting& dlg) {
    ClickListRow(dlg, 2);
    ASSERT_EQ(dlg.GetSelectedOutput(), 2);
    EXPECT_EQ(dlg.Curve().GetChannel(), 2);
    TypeInto(dlg.Edit(IDC_ADV_LIM_THRESHOLD), "-10");
    ASSERT_TRUE(PumpUntil([&] { return Out(2).GetLimThreshold() == 200; }));
    EXPECT_EQ(dlg.Spin(IDC_ADV_LIM_VOLTS).GetPos(), 200);  // the second display follows
    ASSERT_TRUE(PumpUntil([&] {
      const auto data = LastLimiterWrite(2);
      return data.size() >= 6 && U16(data, 0) == 200;
    }));
    // 2.2 Vpp is 0 dB: the threshold code 300, shown in the first display too.
    TypeInto(dlg.Edit(IDC_ADV_LIM_VOLTS), "2.2");
    ASSERT_TRUE(PumpUntil([&] { return Out(2).GetLimThreshold() == 300; }));
    EXPECT_EQ(dlg.Spin(IDC_ADV_LIM_THRESHOLD).GetPos(), 300);
    TypeInto(dlg.Edit(IDC_ADV_LIM_ATTACK), "0.5");
    ASSERT_TRUE(PumpUntil([&] { return Out(2).GetLimAttack() == 2; }));
    // 300 ms is the release code 250, as on the limiter page.
    TypeInto(dlg.Edit(IDC_ADV_LIM_RELEASE), "300");
    ASSERT_TRUE(PumpUntil([&] { return Out(2).GetLimRelease() == 250; }));
    ASSERT_TRUE(PumpUntil([&] {
      const auto data = LastLimiterWrite(2);
      return data.size() >= 6 && U16(data, 0) == 300 && U16(data, 2) == 2 && U16(data, 4) == 250;
    }));
    ClickListRow(dlg, 0);
    // Another output shows its own limiter.
    EXPECT_EQ(dlg.Spin(IDC_ADV_LIM_THRESHOLD).GetPos(), std::clamp<int>(Out(0).GetLimThreshold(), 0, 420));
    EXPECT_EQ(dlg.Edit(IDC_ADV_LIM_RELEASE).GetWindowText(), Out(0).GetLimReleaseText());
  });
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// ---- Address and port --------------------------------------------------------------------

TEST_F(AdvancedDialogTest, TheAddressAndPortAreCheckedBeforeTheyAreTaken) {
  const std::string ipBefore = GetDeviceIP();
  const int portBefore = GetDevicePort();
  struct Case {
    const char* address;
    bool taken;
  };
  // Refused addresses are never stored, so nothing connects to them; the one
  // taken is a loopback address (and the loopback guard holds in tests).
  const Case cases[] = {{"0.0.0.0", false}, {"127.0.0.300", false}, {"127.0.1", false},
                        {"", false},        {"127.000.0.9", false}, {"127.0.0.9", true}};
  RunAdvanced([&](CAdv_Seting& dlg) {
    EXPECT_EQ(dlg.AddressEdit().GetAddress(), ipBefore);
    EXPECT_EQ(dlg.PortEdit().GetWindowText(), std::to_string(portBefore));
    EXPECT_FALSE(dlg.ApplyButton().isEnabled());
    // The port holds to 1-65535 as it is typed and when it is left.
    RetypeText(dlg.PortEdit(), "70000");
    EXPECT_EQ(dlg.PortEdit().GetWindowText(), "65535");
    EXPECT_TRUE(dlg.ApplyButton().isEnabled());
    RetypeText(dlg.PortEdit(), "0");
    ASSERT_TRUE(GiveFocus(dlg.AddressEdit().LineEdit()));
    EXPECT_EQ(dlg.PortEdit().GetWindowText(), "1");
    RetypeText(dlg.PortEdit(), "9x0;0|0");
    EXPECT_EQ(dlg.PortEdit().GetWindowText(), "9000");
    // Only digits and dots get into the address.
    RetypeText(dlg.AddressEdit(), "127.0.0.4; rm -rf ~");
    EXPECT_EQ(dlg.AddressEdit().GetAddress(), "127.0.0.4");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.address);
      rig->presenter.Clear();
      RetypeText(dlg.AddressEdit(), c.address);
      Click(dlg.ApplyButton());
      if (c.taken) {
        EXPECT_TRUE(rig->presenter.Texts().empty());
        EXPECT_EQ(GetDeviceIP(), c.address);
        EXPECT_EQ(GetDevicePort(), 9000);
        EXPECT_FALSE(dlg.ApplyButton().isEnabled());
      } else {
        EXPECT_EQ(rig->presenter.Texts(),
                  std::vector<std::string>{DeviceAddressErrorText(DeviceAddressError::Address, false)});
        EXPECT_EQ(GetDeviceIP(), ipBefore);
        EXPECT_EQ(GetDevicePort(), portBefore);
      }
    }
    // A port that is no port is refused with the range message.
    rig->presenter.Clear();
    dlg.PortEdit().SetWindowText("");
    dlg.ApplyAddress();
    EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Please enter an integer between 1 and 65535."});
    // What the link holds after a Wi-Fi factory reset comes back into the fields.
    SetDeviceAddress("127.0.0.5", 7000);
    dlg.RefreshIpPort();
    EXPECT_EQ(dlg.AddressEdit().GetAddress(), "127.0.0.5");
    EXPECT_EQ(dlg.PortEdit().GetWindowText(), "7000");
    EXPECT_EQ(dlg.GetPortValue(), 7000);
    EXPECT_FALSE(dlg.ApplyButton().isEnabled());
  });
}

// Apply is lit exactly while the address or the port, as they read after the
// last key, differ from the address in use: the fields never show an address
// Apply would not take, nor keep Apply lit for one already in use.
TEST_F(AdvancedDialogTest, ApplyFollowsTheAddressAndPortAtEveryKey) {
  const std::string ip = GetDeviceIP();
  struct Case {
    int field;
    std::string typed;  // over the field's whole text ("": the text deleted)
    bool tab;           // the focus moves on with Tab
    int portInUse;
    std::string shown;
    bool applyLit;
  };
  const Case cases[] = {
      {IDC_ADV_PORT, "", false, 8899, "", true},
      {IDC_ADV_PORT, "", true, 8899, "1", true},
      {IDC_ADV_PORT, "0", true, 1, "1", false},
      {IDC_ADV_PORT, "8899", false, 8899, "8899", false},
      {IDC_ADV_PORT, "8898", false, 8899, "8898", true},
      {IDC_ADV_PORT, "70000", false, 8899, "65535", true},
      {IDC_ADV_ADDRESS, "", false, 8899, "", true},
      {IDC_ADV_ADDRESS, ip, false, 8899, ip, false},
      {IDC_ADV_ADDRESS, "127.0.0.2", true, 8899, "127.0.0.2", true},
  };
  RunAdvanced([&](CAdv_Seting& dlg) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.field) + " typed '" + c.typed + "'" + (c.tab ? " Tab" : ""));
      SetDeviceAddress(ip, c.portInUse);
      dlg.RefreshIpPort();
      CEdit& field = c.field == IDC_ADV_PORT ? static_cast<CEdit&>(dlg.PortEdit()) : dlg.AddressEdit();
      RetypeText(field, c.typed);
      if (c.tab) {
        SendKeyStroke(QApplication::focusWidget(), Qt::Key_Tab);
        PumpEvents();
      }
      EXPECT_EQ(field.GetWindowText(), c.shown);
      EXPECT_EQ(dlg.ApplyButton().isEnabled(), c.applyLit);
    }
  });
}

// ---- Keyboard -----------------------------------------------------------------------------

TEST_F(AdvancedDialogTest, TheRingOfFieldsWrapsBothWays) {
  struct Case {
    int from;
    UINT key;
    int to;
  };
  const Case cases[] = {{IDC_ADV_LEVEL_A, VK_LEFT, IDC_ADV_LIM_VOLTS},
                        {IDC_ADV_LIM_VOLTS, VK_RIGHT, IDC_ADV_LEVEL_A},
                        {IDC_ADV_THRESHOLD, VK_RIGHT, IDC_ADV_PORT},
                        {IDC_ADV_PORT, VK_LEFT, IDC_ADV_THRESHOLD},
                        {IDC_ADV_LEVEL_B, VK_LEFT, IDC_ADV_LEVEL_A},
                        {4242, VK_RIGHT, IDC_ADV_LEVEL_B},
                        {4242, VK_LEFT, IDC_ADV_LIM_VOLTS}};
  for (const Case& c : cases) EXPECT_EQ(CAdv_Seting::RingNeighbour(c.from, c.key), c.to) << c.from << " " << c.key;
}

TEST_F(AdvancedDialogTest, ReturnAndTabWalkTheFieldsAndNothingClosesTheDialog) {
  RunAdvanced([&](CAdv_Seting& dlg) {
    Click(*dlg.Edit(IDC_ADV_LEVEL_A).LineEdit());
    ASSERT_EQ(FocusedId(), IDC_ADV_LEVEL_A);
    std::vector<int> walked;
    for (int i = 0; i < 11; ++i) {
      SendKeyStroke(QApplication::focusWidget(), i % 2 ? Qt::Key_Tab : Qt::Key_Return);
      PumpEvents();
      walked.push_back(FocusedId());
    }
    EXPECT_EQ(walked, (std::vector<int>{IDC_ADV_LEVEL_B, IDC_ADV_TIME_A, IDC_ADV_TIME_B, IDC_ADV_THRESHOLD,
                                        IDC_ADV_ADDRESS, IDC_ADV_PORT, IDC_ADV_LIM_ATTACK, IDC_ADV_LIM_RELEASE,
                                        IDC_ADV_LIM_THRESHOLD, IDC_ADV_LIM_VOLTS, IDC_ADV_LEVEL_A}));
    // The Left key inside a field goes back round the ring.
    SendKeyStroke(QApplication::focusWidget(), Qt::Key_Left);
    PumpEvents();
    EXPECT_EQ(FocusedId(), IDC_ADV_LIM_VOLTS);
    // From a control outside the ring, Return goes to the first field.
    ASSERT_TRUE(GiveFocus(&dlg.CloseButton()));
    SendKeyStroke(&dlg.CloseButton(), Qt::Key_Return);
    PumpEvents();
    EXPECT_EQ(FocusedId(), IDC_ADV_LEVEL_A);
    SendKeyStroke(QApplication::focusWidget(), Qt::Key_Escape);
    PumpEvents();
    EXPECT_EQ(QApplication::focusWidget(), &dlg);
    EXPECT_FALSE(dlg.IsEnded());
    Click(dlg.CloseButton());
    EXPECT_TRUE(dlg.IsEnded());
  });
}

// ---- Input source ---------------------------------------------------------------------------

TEST_F(AdvancedDialogTest, TheSourcePopupSendsAChangedSourceOnly) {
  const int current = g_InputSourceTable.GetCurrentSource();
  int other = -1;
  for (int s = 0; s < 6 && other < 0; ++s) {
    if (s != current && g_InputSourceTable.IsAvailable(s)) other = s;
  }
  ASSERT_GE(other, 0);
  RunAdvanced([&](CAdv_Seting& dlg) {
    size_t mark = Mark();
    {
      CAnsweringMenuPresenter menu(static_cast<int>(ID_SOURCE_FIRST) + current);
      Click(dlg.SourceButton());
      ASSERT_EQ(menu.shown.size(), 1u);
      ASSERT_EQ(menu.shown[0].texts.size(), 7u);
      EXPECT_EQ(menu.shown[0].texts[0], "S/PDIF");
      EXPECT_EQ(menu.shown[0].texts[6], "OFF");
      for (int s = 0; s < 7; ++s) {
        EXPECT_EQ((menu.shown[0].states[static_cast<size_t>(s)] & MF_GRAYED) != 0, !g_InputSourceTable.IsAvailable(s))
            << s;
      }
    }
    // The current source again: nothing; another one: byte 4 and item 2; the combo opens the same popup.
    CAnsweringMenuPresenter menu(static_cast<int>(ID_SOURCE_FIRST) + other);
    Click(*dlg.SourceCombo().ComboBox());
    ASSERT_EQ(menu.shown.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return !LastSystemWrite(SYS_SUB_BLOCK_A, mark).empty(); }));
    EXPECT_EQ(ChangesFrom(mark), std::vector<std::string>{"A1 9/02 p0"});
    EXPECT_EQ(LastSystemWrite(SYS_SUB_BLOCK_A, mark)[SYS_INPUT_SOURCE], other);
    EXPECT_EQ(g_InputSourceTable.GetCurrentSource(), other);
    // Off is stored as 255.
    mark = Mark();
    dlg.SelectSource(6);
    ASSERT_TRUE(PumpUntil([&] { return !LastSystemWrite(SYS_SUB_BLOCK_A, mark).empty(); }));
    EXPECT_EQ(g_SysData[SYS_INPUT_SOURCE], 255);
    EXPECT_EQ(LastSystemWrite(SYS_SUB_BLOCK_A, mark)[SYS_INPUT_SOURCE], 255);
    EXPECT_EQ(g_InputSourceTable.GetCurrentSource(), 6);
  });
}

// ---- The list of outputs ---------------------------------------------------------------------

TEST_F(AdvancedDialogTest, TheListNamesEachOutputsRoleInBothLanguages) {
  const char* const english[] = {"NULL",       "FL-Tweeter", "FL-Midrange", "FL-Woofer",   "FL-M && T",
                                 "FL-M && WF", "FL-Full",    "FR-Tweeter",  "FR-Midrange", "FR-Woofer",
                                 "FR-M && T",  "FR-M && WF", "FR-Full",     "RL-Tweeter",  "RL-Woofer",
                                 "RL-Full",    "RR-Tweeter", "RR-Woofer",   "RR-Full",     "C-Tweeter",
                                 "C-Woofer",   "C-Full",     "L-Subwoofer", "R-Subwoofer", "Subwoofer"};
  const char* const chinese[] = {"空",           "前置左高频",   "前置左中频", "前置左低频", "前置左中高频",
                                 "前置左中低频", "前置左全频",   "前置右高频", "前置右中频", "前置右低频",
                                 "前置右中高频", "前置右中低频", "前置右全频", "后置左高频", "后置左低频",
                                 "后置左全频",   "后置右高频",   "后置右低频", "后置右全频", "中置高频",
                                 "中置低频",     "中置全频",     "左超低频",   "右超低频",   "超低频"};
  for (int language : {0, 1}) {
    g_bChinese = language;
    RunAdvanced([&](CAdv_Seting& dlg) {
      EXPECT_EQ(dlg.OutputList().GetItemText(0, ADV_COLUMN_CHANNEL), "CH1");
      EXPECT_EQ(dlg.OutputList().GetItemText(7, ADV_COLUMN_CHANNEL), "CH8");
      for (int role = 0; role < SPK_ROLE_COUNT; ++role) {
        SpkRoleSetOutput(0, role);
        dlg.RefreshFromDevice();
        EXPECT_EQ(dlg.OutputList().GetItemText(0, ADV_COLUMN_ROLE), language ? chinese[role] : english[role]) << role;
      }
    });
  }
}

TEST_F(AdvancedDialogTest, LinkMarksShowOnlyWhileOutputsAreLinked) {
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  g_nOutLinkGroup[2] = 2;
  for (int linked : {0, 1}) {
    SCOPED_TRACE(linked);
    g_bLinkLR = linked;
    RunAdvanced([&](CAdv_Seting& dlg) {
      CListCtrlCl& list = dlg.OutputList();
      EXPECT_EQ(list.GetItemText(0, ADV_COLUMN_EDIT), "Edit");
      EXPECT_EQ(list.GetItemText(1, ADV_COLUMN_EDIT), linked ? "Edit" : "");
      EXPECT_EQ(list.GetItemText(1, ADV_COLUMN_LINK), linked ? "Link" : "");
      EXPECT_EQ(list.CellBackground(1, ADV_COLUMN_LINK),
                linked ? CAdv_Seting::LinkGround() : CAdv_Seting::ListGround());
      for (int row = 2; row < OUT_CHANNEL_COUNT; ++row) EXPECT_EQ(list.GetItemText(row, ADV_COLUMN_LINK), "");
      // Another output: the old marks go, the link cell turns grey again.
      ClickListRow(dlg, 2);
      EXPECT_EQ(list.GetItemText(0, ADV_COLUMN_EDIT), "");
      EXPECT_EQ(list.GetItemText(1, ADV_COLUMN_LINK), "");
      EXPECT_EQ(list.CellBackground(1, ADV_COLUMN_LINK), CAdv_Seting::ListGround());
      EXPECT_EQ(list.GetItemText(2, ADV_COLUMN_EDIT), "Edit");
      EXPECT_TRUE(list.GetItemState(2, LVIS_SELECTED));
    });
  }
}

// Every cell's text reads on its ground (a linked output's red mark too), and
// every column title fits its column, in both languages.
TEST_F(AdvancedDialogTest, TheOutputListReadsAndItsTitlesFit) {
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  g_bLinkLR = 1;
  const char* const titles[2][3] = {{"Channel", "Channel Map", "Edit"}, {"通道", "通道设置", "编辑"}};
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    g_bChinese = language;
    RunAdvanced([&](CAdv_Seting& dlg) {
      CListCtrlCl& list = dlg.OutputList();
      ASSERT_EQ(list.GetItemText(1, ADV_COLUMN_LINK), dlg.LinkText());
      const QFontMetrics title(language ? g_fontSong12 : g_fontArial14C);
      for (int column = 0; column < 3; ++column) {
        EXPECT_LE(title.horizontalAdvance(QString::fromUtf8(titles[language][column])) + 4, list.GetColumnWidth(column))
            << titles[language][column];
      }
      int widths = 0;
      for (int column = 0; column <= ADV_COLUMN_LINK; ++column) widths += list.GetColumnWidth(column);
      EXPECT_LE(widths, list.width()) << "no column hides behind the list's edge";
      const QImage shot = RenderWidget(&list);
      for (int row = 0; row < OUT_CHANNEL_COUNT; ++row) {
        for (int column : {ADV_COLUMN_CHANNEL, ADV_COLUMN_ROLE, ADV_COLUMN_EDIT, ADV_COLUMN_LINK}) {
          QRect cell;
          ASSERT_TRUE(list.GetSubItemRect(row, column, LVIR_LABEL, &cell));
          EXPECT_GE(QtTextContrast(shot, cell.adjusted(1, 1, -1, -1)),
                    list.GetItemText(row, column).empty() ? 1.0 : 4.5)
              << "row " << row << " column " << column;
        }
      }
    });
  }
}

// ---- Device data while open -------------------------------------------------------------------

TEST_F(AdvancedDialogTest, DeviceDataReloadsTheFieldsFromTheBytesTheirEditsWrite) {
  RunAdvanced([&](CAdv_Seting& dlg) {
    EXPECT_TRUE(dlg.Spin(IDC_ADV_LEVEL_A).isEnabled());
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      g_SysData[5] = 77;
      g_SysData[13] = 9;  // another byte the pair must not show
      g_SysData[6] = 40;
      g_SysData[SYS_INPUT_FLAG] = 0;
    }
    CLinkViewTestAccess::ReadWorkingPreset(View());
    ASSERT_TRUE(PumpUntil([&] { return dlg.Spin(IDC_ADV_LEVEL_A).GetPos() == 77 && TransferOver(); }));
    EXPECT_EQ(dlg.Spin(IDC_ADV_LEVEL_B).GetPos(), 40);
    // Byte 12 clear: level A is read-only and its spin disabled.
    EXPECT_FALSE(dlg.Spin(IDC_ADV_LEVEL_A).isEnabled());
    EXPECT_TRUE(dlg.Edit(IDC_ADV_LEVEL_A).IsReadOnly());
    EXPECT_EQ(dlg.GetSelectedOutput(), 0);
  });
}

TEST_F(AdvancedDialogTest, TheOtherCurvesSwitchIsStoredAndTheResetGoesToTheDevice) {
  const BOOL before = g_bShowOtherCurves;
  rig->presenter.Answer(IDOK);
  RunAdvanced([&](CAdv_Seting& dlg) {
    EXPECT_EQ(dlg.OtherCurvesButton().GetCheck(), before);
    Click(dlg.OtherCurvesButton());
    EXPECT_EQ(g_bShowOtherCurves, before ? FALSE : TRUE);
    EXPECT_EQ(dlg.OtherCurvesButton().GetCheck(), g_bShowOtherCurves);
    EXPECT_EQ(CSettingsStore().GetString("Software\\MQ-T3_1.exe\\Line_Set", "Line_Set"),
              std::to_string(g_bShowOtherCurves));
    // The Wi-Fi factory reset: its frame, and the dialog covered until the device answered.
    ASSERT_TRUE(dlg.FactoryResetButton().isEnabled());
    const size_t mark = Mark();
    Click(dlg.FactoryResetButton());
    EXPECT_FALSE(dlg.isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return !rig->presenter.Texts().empty(); }));
    EXPECT_EQ(ChangesFrom(mark).front(), "A1 9/41 p0");
    EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Load WIFI factory default success"});
    SetDeviceAddress("127.0.0.1", 1);
    ASSERT_TRUE(PumpUntil([&] { return dlg.isEnabled(); }));
    // A device that goes away takes the reset button with it.
    ASSERT_TRUE(Unplug());
    ASSERT_TRUE(PumpUntil([&] { return !dlg.FactoryResetButton().isEnabled(); }));
  });
}

// ---- Screenshots ---------------------------------------------------------------------

// Saves the dialog in both languages, with outputs linked, when
// KTV_SAVE_DIALOG_PNG names a folder.
TEST_F(AdvancedDialogTest, ScreenshotsWhenAsked) {
  if (!ScreenshotFolder()) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  for (int language : {0, 1}) {
    g_bChinese = language;
    SpkRoleAssign(0, 4);
    SpkRoleAssign(1, 10);
    SpkRoleAssign(2, 24);
    g_bLinkLR = 1;
    g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
    RunAdvanced([&](CAdv_Seting& dlg) {
      dlg.SelectChannel(1);
      PumpEvents();
      SaveShot(dlg, language ? "advanced_settings_zh" : "advanced_settings_en");
    });
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
