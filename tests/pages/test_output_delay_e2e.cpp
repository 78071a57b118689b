// The delays of the output page's vehicle diagram, driven through the
// fields' own keys, the link toggles and the unit buttons of the running
// program, against the simulator: a step of a linked speaker group moves
// every member by the unit's rule, clamped, and the device receives exactly
// the basic items of the outputs that moved; typed values and the outputs
// of no group change only themselves.
#include "OutputOnDevice.h"

#include "controls/BitButton.h"
#include "model/Units.h"

#include <functional>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using namespace outputkit;

// Output 1 the front-left tweeter at code 10, output 2 the front-left woofer
// at 20, output 3 the front-right full range at 30, output 4 the single
// subwoofer; outputs 5-8 hold no role.
class OutputDelayEndToEnd : public OutputOnDevice {
protected:
  void PrepareDevice(CDevsimState& s) override {
    const int roles[OUT_CHANNEL_COUNT] = {1, 3, 12, 24, 0, 0, 0, 0};
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) s.sys[SYS_OUT_ROLES + o] = static_cast<BYTE>(roles[o]);
    PutDelay(s, 0, 10);
    PutDelay(s, 1, 20);
    PutDelay(s, 2, 30);
  }
  CVehicleDiagram& Diagram() { return page->Diagram(); }
  CNumEdit& FieldOf(int output) { return Diagram().DelayField(Diagram().SlotOf(output).field); }
};

// One row: an action through the page's widgets and the delay codes each
// output then holds; only the outputs that moved reach the device.
struct DelayCase {
  const char* name;
  std::function<void()> act;
  std::map<int, int> delays;  // output -> code afterwards
  std::set<int> sent;         // outputs whose basic item goes out
};

TEST_F(OutputDelayEndToEnd, StepsOfALinkedGroupMoveEveryMemberByTheUnitsRuleAndOnlyMovedOutputsGoOut) {
  ASSERT_EQ(ModelRoles(), (std::vector<int>{1, 3, 12, 24, 0, 0, 0, 0}));
  ASSERT_EQ(Out(0).GetDelay(), 10);
  CVehicleDiagram& d = Diagram();
  // Tweeter and woofer of the front left: the group's second kind, toggle 6802.
  ASSERT_EQ(CVehicleDiagram::ShownToggle(CVehicleDiagram::FRONT_LEFT), 6802);
  ASSERT_TRUE(d.Toggle(6802).isVisibleTo(page));
  const auto step = [this](int output, int dir) { return [=, this] { StepField(FieldOf(output), dir); }; };
  const auto click = [this](int id) { return [=, this] { Click(*page->GetDlgItem(id)); }; };
  // The codes each output reaches in centimetres and inches, by the model's own rules.
  const int cm0 = StepDelayCm(12, 1), cm1 = StepDelayCm(21, 1);
  const int inchDown0 = StepDelayInch(cm0, -1), inchDown1 = StepDelayInch(cm1, -1);
  const DelayCase cases[] = {
      {"unlinked step, ms", step(0, +1), {{0, 11}, {1, 20}}, {0}},
      {"link the front left", click(6802), {{0, 11}, {1, 20}}, {}},
      {"linked step, ms", step(0, +1), {{0, 12}, {1, 21}}, {0, 1}},
      {"to centimetres", click(CVehicleDiagram::IDC_UNIT_CM), {{0, 12}, {1, 21}}, {}},
      {"linked step, cm: each to its own next whole centimetre", step(1, +1), {{0, cm0}, {1, cm1}}, {0, 1}},
      {"to inches", click(CVehicleDiagram::IDC_UNIT_INCH), {{0, cm0}, {1, cm1}}, {}},
      {"linked step down, inch", step(0, -1), {{0, inchDown0}, {1, inchDown1}}, {0, 1}},
      {"back to milliseconds", click(CVehicleDiagram::IDC_UNIT_MS), {{0, inchDown0}, {1, inchDown1}}, {}},
      {"a full-range output moves alone", step(2, +1), {{0, inchDown0}, {1, inchDown1}, {2, 31}}, {2}},
      {"unlink", click(6802), {{0, inchDown0}, {1, inchDown1}}, {}},
      {"a typed value changes its own output",
       [this] { pagekit::TypeInto(FieldOf(1), "5.396"); },
       {{0, inchDown0}, {1, 259}},
       {1}},
      {"link again", click(6802), {{1, 259}}, {}},
      {"a member at the top stays there", step(0, +1), {{0, inchDown0 + 1}, {1, 259}}, {0}},
      {"a step down moves both", step(1, -1), {{0, inchDown0}, {1, 258}}, {0, 1}},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    c.act();
    ASSERT_TRUE(PumpUntil([&] {
      for (const auto& [output, code] : c.delays) {
        if (Out(output).GetDelay() != code) return false;
      }
      return true;
    })) << "output 1 "
        << Out(0).GetDelay() << ", output 2 " << Out(1).GetDelay();
    ExpectBasicWrites(mark, c.sent);
  }
  // The linked fields are read-only and show their arrow buttons.
  EXPECT_TRUE(d.IsFieldLocked(d.SlotOf(0).field));
  EXPECT_TRUE(d.IsFieldLocked(d.SlotOf(1).field));
  EXPECT_FALSE(d.IsFieldLocked(d.SlotOf(2).field));
  EXPECT_TRUE(d.DelayField(d.SlotOf(0).field).SpinButton().isVisibleTo(page));
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The unit changes how every field reads, never a code: 259 reads 5.396 ms,
// 187 cm or 74 inches, and the level/delay page finds the same unit.
TEST_F(OutputDelayEndToEnd, TheUnitReformatsEveryFieldAndChangesNoCode) {
  CVehicleDiagram& d = Diagram();
  pagekit::TypeInto(FieldOf(0), "5.396");
  ASSERT_TRUE(PumpUntil([&] { return Out(0).GetDelay() == 259; }));
  const struct {
    int button;
    int unit;
    const char* text;
  } units[] = {{CVehicleDiagram::IDC_UNIT_CM, DELAY_UNIT_CM, "187"},
               {CVehicleDiagram::IDC_UNIT_INCH, DELAY_UNIT_INCH, "74"},
               {CVehicleDiagram::IDC_UNIT_MS, DELAY_UNIT_MS, "5.396"}};
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  for (const auto& u : units) {
    Click(*page->GetDlgItem(u.button));
    EXPECT_EQ(g_nDelayUnit, u.unit);
    EXPECT_EQ(FieldOf(0).GetWindowText(), u.text);
    for (int unit = 1; unit <= 3; ++unit) EXPECT_EQ(d.UnitButton(unit).GetCheck(), unit == u.unit ? TRUE : FALSE);
    for (int k = 0; k < CVehicleDiagram::DELAY_FIELD_COUNT; ++k) EXPECT_EQ(d.DelayField(k).GetMode(), u.unit - 1);
  }
  EXPECT_EQ(Out(0).GetDelay(), 259);
  EXPECT_EQ(Out(1).GetDelay(), 20);
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_TRUE(OutputWrites(mark).empty());
}

// After a device read the fields show what arrived; a click into each of
// them then sends nothing.
TEST_F(OutputDelayEndToEnd, AReadFromTheDeviceReloadsTheFieldsAndAClickThenSendsNothing) {
  sim->Device().ModifyState([](CDevsimState& s) { PutDelay(s, 1, 96); });
  CLinkViewTestAccess::ReadWorkingPreset(View());
  ASSERT_TRUE(PumpUntil([&] { return FieldOf(1).GetWindowText() == "2.000"; }));
  ASSERT_TRUE(PumpUntil([&] { return Online(); }));
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  for (int k = 0; k < CVehicleDiagram::DELAY_FIELD_COUNT; ++k) {
    if (Diagram().DelayField(k).isVisibleTo(page)) page->OnCommand(CVehicleDiagram::IDC_DELAY_EDIT + k, 0);
  }
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_TRUE(OutputWrites(mark).empty());
}

}  // namespace

namespace {

using namespace outputkit;

class OutputDelayRing : public OutputDelayEndToEnd {
protected:
  // The id of the page's control that holds the focus (0: none of them).
  int FocusedField() const {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
      if (auto* window = dynamic_cast<CWindow*>(w); window && window->parentWidget() == page) {
        return window->GetDlgCtrlID();
      }
    }
    return 0;
  }
};

// Tab and Return walk from the master level through the visible delay
// fields, in field order, round to the first band's frequency; Tab with no
// field focused starts at the first visible delay field.
TEST_F(OutputDelayRing, TheKeysWalkTheVisibleDelayFieldsAfterTheMasterLevel) {
  // Roles 1, 3, 12 and 24: fields 6000, 6002, 6004 and 6014.
  const std::vector<int> ring{6000, 6002, 6004, 6014, ids::IDC_FREQ_EDIT};
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
    SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Return");
    ASSERT_TRUE(GiveFocus(pagekit::Control<CNumEdit>(*page, ids::IDC_MASTER_EDIT).LineEdit()));
    std::vector<int> walked;
    for (size_t i = 0; i < ring.size(); ++i) {
      SendKeyStroke(QApplication::focusWidget(), key);
      PumpEvents();
      walked.push_back(FocusedField());
    }
    EXPECT_EQ(walked, ring);
  }
  page->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == page; }));
  SendKeyStroke(page, Qt::Key_Tab);
  PumpEvents();
  EXPECT_EQ(FocusedField(), 6000);
}

// In the GEQ layout only the band gains show: the ring runs from the last
// delay field round to the first gain, and back from the first gain to the
// last delay field.
TEST_F(OutputDelayRing, InTheGeqLayoutTheRingRunsFromTheDelayFieldsToTheGainsAndBack) {
  Out(0).SetEQMode(1);
  page->RefreshFromModel();
  PumpEvents();
  ASSERT_TRUE(page->IsGeqLayout());
  EXPECT_EQ(pagekit::FieldAfterKey(*page, 6014, Qt::Key_Tab), ids::IDC_GAIN_EDIT);
  EXPECT_EQ(pagekit::FieldAfterKey(*page, ids::IDC_GAIN_EDIT, Qt::Key_Left), 6014);
  EXPECT_EQ(pagekit::FieldAfterKey(*page, ids::IDC_MASTER_EDIT, Qt::Key_Tab), 6000);
}

// Tab and Return that reach the main view's own controls while the output
// page shows bring the focus to the first visible delay field; they never
// walk the form's buttons or press one. An edit keeps its own ring, and on
// the input page the keys move nothing.
TEST_F(OutputDelayRing, TabOrReturnOnTheViewBringsTheFocusToTheFirstDelayField) {
  CWindow& inputButton = *View().GetPageButton(PAGE_INPUT);
  const struct {
    const char* where;
    QWidget* focus;
  } starts[] = {{"the view", &View()}, {"the input page's button", &inputButton}};
  for (const auto& start : starts) {
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
      SCOPED_TRACE(std::string(start.where) + (key == Qt::Key_Tab ? ", Tab" : ", Return"));
      start.focus->setFocus();
      ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == start.focus; }));
      SendKeyStroke(start.focus, key);
      PumpEvents();
      EXPECT_EQ(FocusedField(), 6000);
      EXPECT_EQ(g_nCurPage, PAGE_OUTPUT) << "the focused page button is not pressed";
    }
  }
  ASSERT_TRUE(GiveFocus(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT).LineEdit()));
  SendKeyStroke(QApplication::focusWidget(), Qt::Key_Tab);
  PumpEvents();
  EXPECT_EQ(FocusedField(), ids::IDC_GAIN_EDIT + 1) << "the gain field's own next field";

  ShowHostedPage(PAGE_INPUT);
  View().SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == &View(); }));
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
    SendKeyStroke(&View(), key);
    PumpEvents();
    EXPECT_EQ(QApplication::focusWidget(), &View()) << key;
  }
  EXPECT_EQ(g_nCurPage, PAGE_INPUT);
}

}  // namespace

}  // namespace KTV_SUITE_ID
