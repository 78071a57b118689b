// The vehicle diagram as the output page configures it, on the page alone
// with the document's model: where each role's button and delay field go,
// shared fields, roles the diagram cannot place, the toggle of each group
// by its kind, locking by a link, and a page that forgets a hook.
#include "PageTestKit.h"

#include "controls/ControlServices.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerGroupTable.h"
#include "model/SpeakerRoles.h"
#include "pages/OutputDlg.h"
#include "platform/Messages.h"
#include "support/ShellTestRig.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

class VehicleDiagram : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    g_bChinese = 0;
    g_nCurOutCh = 0;
    g_nDelayUnit = DELAY_UNIT_MS;
    SetRoles({0, 0, 0, 0, 0, 0, 0, 0});
    page = std::make_unique<COutputDlg>();
    ASSERT_TRUE(page->Create(nullptr));
    page->SetKTVData(&Data());
    page->SetLanguage();
    page->RefreshPage();
  }
  void TearDown() override {
    page.reset();
    g_nCurOutCh = 0;
    g_nDelayUnit = DELAY_UNIT_MS;
    SetRoles({0, 0, 0, 0, 0, 0, 0, 0});
  }
  // The roles of outputs 1-8 as the device or a file could give them (no rules applied).
  void SetRoles(const std::vector<int>& roles) {
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) g_SpkRoleState[SPK_ROLE_BYTES + o] = static_cast<BYTE>(roles[o]);
    g_SpkGroupTable.Rebuild();
  }
  CKTV_Data& Data() { return doc.GetKTVData(); }
  CVehicleDiagram& D() { return page->Diagram(); }
  bool Shown(QWidget& w) { return w.isVisibleTo(page.get()); }
  std::vector<int> ShownFields() {
    std::vector<int> shown;
    for (int k = 0; k < CVehicleDiagram::DELAY_FIELD_COUNT; ++k) {
      if (Shown(D().DelayField(k))) shown.push_back(CVehicleDiagram::IDC_DELAY_EDIT + k);
    }
    return shown;
  }
  std::vector<int> ShownButtons() {
    std::vector<int> shown;
    for (int id = 4600; id <= 4623; ++id) {
      if (Shown(*page->GetDlgItem(id))) shown.push_back(id);
    }
    return shown;
  }
  std::vector<int> ShownToggles() {
    std::vector<int> shown;
    for (int id = 6800; id <= 6811; ++id) {
      if (Shown(D().Toggle(id))) shown.push_back(id);
    }
    return shown;
  }

  CQRB517Doc doc;
  CRecordingMessageBoxPresenter presenter;
  CScopedPresenter installed{&presenter};
  std::unique_ptr<COutputDlg> page;
};

// Each role's button and field, as the page places output 1's role.
TEST_F(VehicleDiagram, EveryRoleShowsItsButtonAndTheFieldOfItsPosition) {
  const int button[SPK_ROLE_COUNT] = {0,    4605, 4604, 4603, 4606, 4607, 4608, 4611, 4610, 4609, 4612, 4613, 4614,
                                      4616, 4615, 4619, 4618, 4617, 4620, 4601, 4600, 4602, 4621, 4622, 4623};
  const int field[SPK_ROLE_COUNT] = {0,    6000, 6001, 6002, 6001, 6001, 6001, 6003, 6004, 6005, 6004, 6004, 6004,
                                     6008, 6009, 6009, 6010, 6011, 6011, 6006, 6007, 6007, 6012, 6013, 6014};
  Data().GetOutData(0)->SetDelay(48);
  for (int role = 1; role < SPK_ROLE_COUNT; ++role) {
    SCOPED_TRACE(role);
    SetRoles({role, 0, 0, 0, 0, 0, 0, 0});
    page->RefreshPage();
    EXPECT_EQ(ShownButtons(), std::vector<int>{button[role]});
    EXPECT_EQ(ShownFields(), std::vector<int>{field[role]});
    EXPECT_EQ(D().SlotOf(0).button, button[role]);
    EXPECT_EQ(D().SlotOf(0).field, field[role] - CVehicleDiagram::IDC_DELAY_EDIT);
    CBtnPng& b = *D().PositionButton(role);
    EXPECT_TRUE(b.GetCheck());  // output 1 is the current output
    EXPECT_EQ(b.GetTag(), 0);
    CNumSpin& spin = D().DelaySpin(field[role] - CVehicleDiagram::IDC_DELAY_EDIT);
    EXPECT_EQ(spin.GetIndex(), 0);
    EXPECT_EQ(D().DelayField(field[role] - CVehicleDiagram::IDC_DELAY_EDIT).GetWindowText(), "1.000");
  }
}

// Roles from a device or a file that no position stands for, and outputs 7
// and 8 (no strip on show), are placed nowhere; a field two outputs share
// shows the later one.
TEST_F(VehicleDiagram, UnplaceableRolesAndHiddenStripsStayOffAndASharedFieldShowsTheLaterOutput) {
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) Data().GetOutData(o)->SetDelay(static_cast<short>(10 * (o + 1)));
  SetRoles({30, 2, 4, 255, 0, 0, 19, 22});
  page->RefreshPage();
  EXPECT_EQ(ShownButtons(), (std::vector<int>{4604, 4606}));
  EXPECT_EQ(ShownFields(), std::vector<int>{6001});
  EXPECT_EQ(D().DelaySpin(1).GetIndex(), 2);
  EXPECT_EQ(D().DelaySpin(1).GetPos(), 30);
  EXPECT_EQ(D().SlotOf(0).field, -1);
  EXPECT_EQ(D().SlotOf(3).field, -1);
  EXPECT_EQ(D().SlotOf(6).field, -1);
}

// The toggle of a front group follows its kind; the other groups have one each.
TEST_F(VehicleDiagram, EachGroupShowsTheToggleOfItsKindAndLinkingLocksItsMembers) {
  struct Case {
    std::vector<int> roles;
    std::vector<int> toggles;
  } cases[] = {
      {{1, 2, 0, 0, 0, 0, 0, 0}, {6801}},
      {{1, 3, 0, 0, 0, 0, 0, 0}, {6802}},
      {{2, 3, 0, 0, 0, 0, 0, 0}, {6803}},
      {{1, 2, 3, 0, 0, 0, 0, 0}, {6800}},
      {{7, 8, 0, 0, 0, 0, 0, 0}, {6805}},
      {{7, 9, 0, 0, 0, 0, 0, 0}, {6806}},
      {{8, 9, 0, 0, 0, 0, 0, 0}, {6807}},
      {{7, 8, 9, 0, 0, 0, 0, 0}, {6804}},
      {{19, 20, 13, 14, 16, 17, 0, 0}, {6808, 6809, 6810}},
      {{22, 23, 0, 0, 0, 0, 0, 0}, {6811}},
      {{1, 0, 0, 0, 0, 0, 0, 0}, {}},
      {{6, 12, 15, 18, 21, 24, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.roles));
    SetRoles(c.roles);
    page->RefreshPage();
    EXPECT_EQ(ShownToggles(), c.toggles);
    for (int toggle : c.toggles) {
      SendClick(&D().Toggle(toggle), QPoint(5, 5));
      PumpEvents();
      EXPECT_TRUE(D().Toggle(toggle).GetCheck());
      const CVehicleDiagram::Group group = CVehicleDiagram::GroupOfToggle(toggle);
      EXPECT_EQ(CVehicleDiagram::GroupState(group), 1);
      for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
        if (CVehicleDiagram::GroupMember(group, o) < 0) continue;
        EXPECT_TRUE(D().IsFieldLocked(D().SlotOf(o).field)) << "output " << o + 1;
        EXPECT_TRUE(Shown(D().DelayField(D().SlotOf(o).field).SpinButton())) << "output " << o + 1;
      }
      SendClick(&D().Toggle(toggle), QPoint(5, 5));
      PumpEvents();
      EXPECT_FALSE(D().Toggle(toggle).GetCheck());
      EXPECT_EQ(CVehicleDiagram::GroupState(group), 0);
      for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
        if (CVehicleDiagram::GroupMember(group, o) < 0) continue;
        EXPECT_FALSE(D().IsFieldLocked(D().SlotOf(o).field)) << "output " << o + 1;
      }
    }
  }
}

// A refresh keeps a linked group's link and its locks; a rebuilt table
// unlinks every group, and every field opens again.
TEST_F(VehicleDiagram, ARefreshKeepsALinkAndARebuildUnlinksAndUnlocks) {
  SetRoles({1, 3, 22, 23, 0, 0, 0, 0});
  page->RefreshPage();
  SendClick(&D().Toggle(6802), QPoint(5, 5));
  SendClick(&D().Toggle(6811), QPoint(5, 5));
  PumpEvents();
  page->RefreshPage();
  EXPECT_TRUE(D().Toggle(6802).GetCheck());
  EXPECT_TRUE(D().IsFieldLocked(0));
  EXPECT_TRUE(D().IsFieldLocked(12));
  g_SpkGroupTable.Rebuild();
  D().RefreshAfterRebuild();
  EXPECT_FALSE(D().Toggle(6802).GetCheck());
  EXPECT_FALSE(D().Toggle(6811).GetCheck());
  for (int k = 0; k < CVehicleDiagram::DELAY_FIELD_COUNT; ++k) EXPECT_FALSE(D().IsFieldLocked(k)) << k;
}

// A delay the device holds above the fields' range shows as the range's end
// without a question, and the model keeps it until it is edited.
TEST_F(VehicleDiagram, ADelayAboveTheRangeShowsItsEndQuietly) {
  Data().GetOutData(0)->SetDelay(400);
  SetRoles({3, 0, 0, 0, 0, 0, 0, 0});
  page->RefreshPage();
  EXPECT_EQ(D().DelaySpin(2).GetPos(), CVehicleDiagram::DELAY_MAX);
  EXPECT_TRUE(presenter.Seen().empty());
  EXPECT_EQ(Data().GetOutData(0)->GetDelay(), 400);
}

// The position buttons choose the output the page edits.
TEST_F(VehicleDiagram, APositionButtonMakesItsOutputCurrent) {
  SetRoles({6, 12, 15, 18, 22, 23, 0, 0});
  page->RefreshPage();
  SendClick(D().PositionButton(15), QPoint(10, 10));
  PumpEvents();
  EXPECT_EQ(g_nCurOutCh, 2);
  EXPECT_TRUE(D().PositionButton(15)->GetCheck());
  EXPECT_FALSE(D().PositionButton(6)->GetCheck());
  EXPECT_EQ(page->CurrentOutput(), Data().GetOutData(2));
  SendClick(D().PositionButton(23), QPoint(10, 10));
  PumpEvents();
  EXPECT_EQ(g_nCurOutCh, 5);
  EXPECT_EQ(page->BandCount(), 8);
}

TEST(VehicleDiagramHooks, APageThatGivesNoHookCannotSetItUp) {
  CVehicleDiagram diagram(COutputDlg::DiagramConfig());
  EXPECT_THROW(diagram.Init(), std::logic_error);
  diagram.SetHooks([](int) {}, {}, [] {});
  EXPECT_THROW(diagram.Init(), std::logic_error);
}

}  // namespace

namespace {

// The unit buttons carry the template's captions in the language in force.
TEST_F(VehicleDiagram, TheUnitButtonsSpeakTheLanguageInForce) {
  const char* en[] = {"ms", "cm", "inch"};
  const char* zh[] = {"毫秒", "厘米", "英寸"};
  for (int chinese : {1, 0}) {
    g_bChinese = chinese;
    page->SetLanguage();
    for (int unit = 1; unit <= 3; ++unit) {
      EXPECT_EQ(D().UnitButton(unit).GetWindowText(), chinese ? zh[unit - 1] : en[unit - 1]) << unit;
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
