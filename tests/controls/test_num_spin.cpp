// The spin beside a numeric field and the arrow button inside one: steps by
// value kind, limits, the notices and their timing, driven by real key and
// mouse events and by timers the test delivers.
#include "NumFieldTestKit.h"

#include "support/ModelShellRecorder.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/NumValue.h"
#include "model/ShellGlobals.h"
#include "model/Units.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/WindowStyles.h"

#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <optional>

namespace KTV_SUITE_ID {

using namespace numkit;

namespace {

// Ids for the field, its spin, the arrow button inside the field and a second field; notices carry
// them, so the expected lists can tell the field's notices from the spin's.
constexpr int kField = 6000;
constexpr int kSpin = 6020;
constexpr int kArrowButton = 5980;
constexpr int kOtherField = 6001;

// Setup calls SetValueKind only when kind is 0 or more. The delay presets use 2, and the arrow-key
// test expects a linked-spin notice only for kind 2.
struct FieldSetup {
  int mode;
  int min, max;
  double scale, offset;
  const char* unit;
  int kind;  // -1: the kind the spin takes from the field
};

// A page with the field, its spin just to the right and buddied to it, and a second field below
// that other tests move the focus to.
class NumSpin : public QtFixture {
protected:
  void SetUp() override {
    ResetShellGlobals();
    page = std::make_unique<CWindow>();
    page->resize(300, 120);
    field = new CNumEdit(page.get(), kField);
    field->setGeometry(10, 10, 66, 20);
    spin = new CNumSpin(page.get(), kSpin);
    spin->setGeometry(80, 10, 16, 20);
    spin->SetStyle(UDS_ARROWKEYS);
    other = new CNumEdit(page.get(), kOtherField);
    other->setGeometry(10, 60, 66, 20);
    // All three windows report to one recorder, so a single list shows the order of field and spin
    // notices together.
    for (CWindow* w : std::initializer_list<CWindow*>{field, spin, other}) w->SetNotifyTarget(&notices);
    spin->SetBuddy(field);
    ASSERT_TRUE(ShowActive(page.get()));
    // The page holds the focus first, so FocusField later gives the field a real focus change.
    page->setFocus();
    ASSERT_TRUE(PumpUntil([this] { return QApplication::focusWidget() == page.get(); }));
  }
  // The page goes first, then the images the SpinButton fixture registers, so no test sees
  // another's bitmaps or globals.
  void TearDown() override {
    page.reset();
    CImageStore::Instance().ClearRegistered();
    ResetShellGlobals();
  }

  // Mode before range, as every page sets them up, so the spin steps by kind.
  void Setup(const FieldSetup& s, int value) {
    // Field scale, offset and mode come before spin->SetRange (see RangeBeforeModeStepsPlainly for
    // the other order). SetPos comes last, so the value is checked against the new range:
    // out-of-range positions warn and clamp.
    field->SetScale(s.scale);
    field->SetOffset(s.offset);
    field->SetMode(s.mode, s.unit);
    spin->SetRange(s.min, s.max);
    if (s.kind >= 0) spin->SetValueKind(s.kind);
    spin->SetPos(value);
  }
  // Notices are cleared only once the focus has settled, so each test sees only what its own keys
  // or clicks sent.
  void FocusField() {
    field->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return field->HasFocus() != FALSE; }));
    notices.Clear();
  }
  Notice SpinNotice() const { return ChangeNoticeOf(*spin, kSpin); }

  std::unique_ptr<CWindow> page;
  CNumEdit* field = nullptr;
  CNumSpin* spin = nullptr;
  CNumEdit* other = nullptr;
  CRecordingTarget notices;
};

// Presets with kind -1 let the spin keep the kind it took from the field; the delay presets fix
// kind 2.
const FieldSetup kRatio{CNumValue::kRatio, 1, 191, 0, 0, "", -1};
const FieldSetup kCutFreq{CNumValue::kCutFreq, 20, 20000, 0, 0, "", -1};
const FieldSetup kBandFreq{CNumValue::kFreq, 20, 20000, 0, 0, "", -1};
const FieldSetup kDelayMs{CNumValue::kDelayMs, 0, 259, 0, 0, "", 2};
const FieldSetup kDelayCm{CNumValue::kDelayCm, 0, 259, 0, 0, "CM", 2};
const FieldSetup kDelayInch{CNumValue::kDelayInch, 0, 259, 0, 0, "INCH", 2};
const FieldSetup kGain{CNumValue::kGain, 80, 320, 0.1, 20, "", -1};
const FieldSetup kRelease{CNumValue::kWholeUnit, 50, 5000, 0, 0, "ms", -1};

// Ratio steps by 0.1 up to 2.0:1 (code 10 to 11) and by 0.5 from there (11 to 16 shows 2.5:1), so
// 11 down gives 6 (1.5:1). A press at either end leaves the value there but still sends the spin
// notice, as every row expects one.
TEST_F(NumSpin, ArrowKeysStepByTheValueKindWithinTheRange) {
  const struct {
    const char* name;
    FieldSetup setup;
    int start;
    Qt::Key key;
    int expected;
    const char* text;
  } cases[] = {
      {"ratio 1:1 up", kRatio, 1, Qt::Key_Up, 2, "1.1:1"},
      {"ratio 1.9:1 up", kRatio, 10, Qt::Key_Up, 11, "2.0:1"},
      {"ratio 2.0:1 up", kRatio, 11, Qt::Key_Up, 16, "2.5:1"},
      {"ratio 2.0:1 down", kRatio, 11, Qt::Key_Down, 6, "1.5:1"},
      {"ratio 1.1:1 down", kRatio, 2, Qt::Key_Down, 1, "1:1"},
      {"ratio top up", kRatio, 191, Qt::Key_Up, 191, "20.0:1"},
      {"ratio bottom down", kRatio, 1, Qt::Key_Down, 1, "1:1"},
      {"cut 1000 up", kCutFreq, 1000, Qt::Key_Up, 1030, "1030Hz"},
      {"cut 1000 down", kCutFreq, 1000, Qt::Key_Down, 972, "972Hz"},
      {"cut 20 down", kCutFreq, 20, Qt::Key_Down, 20, "20Hz"},
      {"cut 20000 up", kCutFreq, 20000, Qt::Key_Up, 20000, "20000Hz"},
      {"band 1000 up", kBandFreq, 1000, Qt::Key_Up, 1030, "1030"},
      {"gain up", kGain, 200, Qt::Key_Up, 201, "0.1"},
      {"gain top up", kGain, 320, Qt::Key_Up, 320, "12.0"},
      {"release down", kRelease, 51, Qt::Key_Down, 50, "50ms"},
      {"delay ms up", kDelayMs, 48, Qt::Key_Up, 49, "1.021"},
      {"delay ms bottom down", kDelayMs, 0, Qt::Key_Down, 0, "0.000"},
      {"delay cm up", kDelayCm, 48, Qt::Key_Up, StepDelayCm(48, 1), "36CM"},
      {"delay cm down", kDelayCm, 48, Qt::Key_Down, StepDelayCm(48, -1), "34CM"},
      {"delay inch up", kDelayInch, 48, Qt::Key_Up, StepDelayInch(48, 1), "15INCH"},
  };
  // Each case sets up and focuses again, so its notices start from an empty list.
  for (const auto& c : cases) {
    Setup(c.setup, c.start);
    FocusField();
    TypeKey(c.key);
    EXPECT_EQ(field->GetValue(), c.expected) << c.name;
    EXPECT_EQ(spin->GetPosition(), c.expected) << c.name;
    EXPECT_EQ(field->GetWindowText(), c.text) << c.name;
    std::vector<Notice> expected{SpinNotice()};
    // Delays also tell the page to step the linked channels, after the notice.
    if (c.setup.kind == 2) expected.push_back(LinkedSpin(kSpin, c.key == Qt::Key_Up ? 1 : -1));
    EXPECT_EQ(NoticesOf(notices), expected) << c.name << ": the field itself posts no key notice";
  }
}

// Text such as "36CM" is read by std::stoi up to its unit. The last press onto an end is exempt
// from the one-unit check, since it may move less. The 260-press cap ends the walk if a step
// stalls.
TEST_F(NumSpin, CentimetreAndInchStepsLandOnTheNextWholeUnit) {
  // Every press moves the shown distance by exactly one unit, over the whole
  // range and back (the field and the step count whole units alike).
  for (const FieldSetup& s : {kDelayCm, kDelayInch}) {
    Setup(s, 0);
    FocusField();
    const auto shown = [this] { return std::stoi(field->GetWindowText()); };
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
      const int end = key == Qt::Key_Up ? 259 : 0;
      for (int presses = 0; field->GetValue() != end && presses < 260; ++presses) {
        const int before = shown();
        TypeKey(key);
        if (field->GetValue() != end) {
          ASSERT_EQ(shown(), before + (key == Qt::Key_Up ? 1 : -1)) << s.unit << " from " << before;
        }
      }
      EXPECT_EQ(field->GetValue(), end) << s.unit;
    }
  }
}

// Every press must raise the value, and the cap of 300 ends a stalled walk. Going up takes 223
// presses from 20 to 20000 and going down takes 211, so the down walk does not retrace the values
// of the up walk.
TEST_F(NumSpin, FrequencyStepsWalkTheWholeGrid) {
  Setup(kCutFreq, 20);
  FocusField();
  int steps = 0;
  for (int previous = field->GetValue(); field->GetValue() < 20000 && steps < 300; ++steps) {
    TypeKey(Qt::Key_Up);
    ASSERT_GT(field->GetValue(), previous) << "after " << steps << " steps";
    previous = field->GetValue();
  }
  EXPECT_EQ(field->GetValue(), 20000);
  EXPECT_EQ(steps, 223);
  steps = 0;
  for (int previous = field->GetValue(); field->GetValue() > 20 && steps < 300; ++steps) {
    TypeKey(Qt::Key_Down);
    ASSERT_LT(field->GetValue(), previous);
    previous = field->GetValue();
  }
  EXPECT_EQ(field->GetValue(), 20);
  EXPECT_EQ(steps, 211);
}

// On kind 0 a press moves the code by exactly one: 1000 goes to 1001, not to 1030 as a
// cut-frequency kind would.
TEST_F(NumSpin, RangeBeforeModeStepsPlainly) {
  // A page that sets the range before the mode leaves the spin on kind 0.
  spin->SetRange(20, 20000);
  field->SetMode(CNumValue::kCutFreq, "");
  spin->SetPos(1000);
  EXPECT_EQ(spin->GetValueKind(), 0);
  FocusField();
  TypeKey(Qt::Key_Up);
  EXPECT_EQ(field->GetValue(), 1001);
}

// The field shows 20 from the spin, but the typed 1000 is the start: Up gives 1030.
TEST_F(NumSpin, StepsStartFromATypedValue) {
  Setup(kCutFreq, 20);
  FocusField();
  TypeText("1000");
  TypeKey(Qt::Key_Up);
  EXPECT_EQ(field->GetValue(), 1030);
  EXPECT_EQ(field->GetWindowText(), "1030Hz");
}

// The spin position is 200 and the field code 100; the step starts from the field's 100 and gives
// 101.
TEST_F(NumSpin, StepsStartFromTheFieldsOwnCodeWhenThePageSetItDirectly) {
  Setup(kGain, 200);
  field->SetValue(100);  // the page wrote the field, not the spin
  FocusField();
  TypeKey(Qt::Key_Up);
  EXPECT_EQ(field->GetValue(), 101);
}

// A disabled field neither moves nor sends any notice on Up, even with the focus.
TEST_F(NumSpin, DisabledFieldIgnoresItsSpin) {
  Setup(kGain, 200);
  field->EnableEdit(FALSE);
  FocusField();
  TypeKey(Qt::Key_Up);
  EXPECT_EQ(field->GetValue(), 200);
  EXPECT_TRUE(NoticesOf(notices).empty());
}

// Without UDS_ARROWKEYS, Up stays with the field: the value holds and only the field's own key
// notice with VK_UP arrives.
TEST_F(NumSpin, WithoutArrowKeysTheFieldKeepsUpAndDown) {
  spin->SetStyle(0);
  Setup(kGain, 200);
  FocusField();
  TypeKey(Qt::Key_Up);
  EXPECT_EQ(field->GetValue(), 200);
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{EditMove(kField, VK_UP)}));
}

// Each case has its own recorder, so exactly one box is expected per case. The position clamps to
// the nearest end: 325 gives 320 and 79 gives 80. The box text follows g_bChinese, and the test
// fixes the box's display code per case.
TEST_F(NumSpin, SetPosOutOfRangeWarnsAndClamps) {
  const struct {
    int chinese;
    int value;
    const char* text;
    int code;
    int shown;
  } cases[] = {
      {0, 325, "Set Pos Error!", -3, 320},
      {1, 79, "设定Pos错误!", -2, 80},
  };
  for (const auto& c : cases) {
    CModelShellRecorder shell;
    g_bChinese = c.chinese;
    Setup(kGain, 200);
    spin->SetPos(c.value);
    const auto boxes = shell.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].displayCode, c.code);
    EXPECT_EQ(boxes[0].type, 0u);
    EXPECT_EQ(field->GetValue(), c.shown);
    EXPECT_EQ(spin->GetPosition(), c.shown);
  }
}

// A value the model holds is shown without a box, whatever it is: outside
// the range the nearest end shows and the caller hears so; the word about
// it gives the field's range and what it shows, as the field shows codes.
TEST_F(NumSpin, AModelValueShowsWithoutABoxAtTheNearestEnd) {
  // 0 and 192 lie outside 1..191, so ShowModelValue returns false and the nearest end's text
  // shows.
  const struct {
    int value;
    bool inRange;
    const char* shown;
  } cases[] = {{0, false, "1:1"}, {1, true, "1:1"}, {191, true, "20.0:1"}, {192, false, "20.0:1"}, {11, true, "2.0:1"}};
  // One recorder spans every case, so not a single box may appear across all five values.
  CModelShellRecorder shell;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Setup(kRatio, 5);
    EXPECT_EQ(spin->ShowModelValue(c.value), c.inRange);
    EXPECT_EQ(field->GetWindowText(), c.shown);
    EXPECT_EQ(spin->GetPos(), std::clamp(c.value, 1, 191));
  }
  EXPECT_TRUE(shell.Boxes().empty());
  EXPECT_TRUE(NoticesOf(notices).empty()) << "showing the model is no edit";
  // OutOfRange returns each word in two languages: the given field name, the value, both ends of
  // the range and what is shown, all formatted as the field formats codes.
  const OutOfRangeValue told = spin->OutOfRange(0, {"CH5 compressor ratio", "CH5 压缩比"});
  EXPECT_EQ(told.field, (OutOfRangeValue::Words{"CH5 compressor ratio", "CH5 压缩比"}));
  EXPECT_EQ(told.value, 0);
  EXPECT_EQ(told.lowest, (OutOfRangeValue::Words{"1:1", "1:1"}));
  EXPECT_EQ(told.highest, (OutOfRangeValue::Words{"20.0:1", "20.0:1"}));
  EXPECT_EQ(told.shown, (OutOfRangeValue::Words{"1:1", "1:1"}));
  // A range that ends in the OFF word gives it in each language.
  Setup(FieldSetup{CNumValue::kLevel, 0, 100, 1.0, 120.0, "", -1}, 50);
  EXPECT_EQ(spin->OutOfRange(-1, {"gate", "噪声门"}).shown, (OutOfRangeValue::Words{"OFF", "关闭"}));
}

// In the 20-high spin, y 3 is the upper arrow and y 16 the lower. The press steps 48 to 49 at once
// and sends nothing. Two repeat ticks reach 51. A notice tick sends one notice; a second with no
// change sends none. One more repeat gives 52, and the release sends the last notice and stops the
// notice timer.
TEST_F(NumSpin, HeldMouseNotifiesOnItsTimerAndAtTheReleaseOnly) {
  ManualTimers manual;
  Setup(kDelayMs, 48);
  spin->show();
  notices.Clear();
  SendMousePress(spin, QPoint(8, 3));  // upper arrow: one step at once
  EXPECT_EQ(field->GetValue(), 49);
  EXPECT_TRUE(spin->IsHeld());
  EXPECT_TRUE(spin->IsTimerRunning(CNumSpin::NOTICE_TIMER_ID));
  EXPECT_TRUE(NoticesOf(notices).empty()) << "held steps wait for the timer";
  ASSERT_TRUE(DeliverTimer(*spin, CNumSpin::ARROW_REPEAT_TIMER_ID));
  ASSERT_TRUE(DeliverTimer(*spin, CNumSpin::ARROW_REPEAT_TIMER_ID));
  EXPECT_EQ(field->GetValue(), 51) << "the held arrow repeats";
  EXPECT_TRUE(NoticesOf(notices).empty());
  ASSERT_TRUE(DeliverTimer(*spin, CNumSpin::NOTICE_TIMER_ID));
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{SpinNotice()}));
  ASSERT_TRUE(DeliverTimer(*spin, CNumSpin::NOTICE_TIMER_ID));
  EXPECT_EQ(notices.Count(WM_COMMAND), 1u) << "no change, no notice";
  ASSERT_TRUE(DeliverTimer(*spin, CNumSpin::ARROW_REPEAT_TIMER_ID));
  SendMouseRelease(spin, QPoint(8, 3));
  EXPECT_EQ(field->GetValue(), 52);
  EXPECT_FALSE(spin->IsTimerRunning(CNumSpin::NOTICE_TIMER_ID));
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{SpinNotice(), SpinNotice()}))
      << "one notice at the release, never a linked-spin notice for mouse steps";
  // Lower arrow steps down.
  SendClick(spin, QPoint(8, 16));
  EXPECT_EQ(field->GetValue(), 51);
}

// A click on an arrow takes a typed text as its start: the page hears of the
// value the field then shows, even when the step moves it no further (a
// value typed beyond the range is read as the nearest end and stays there).
TEST_F(NumSpin, AClickedArrowAlwaysTellsThePageOfATypedValue) {
  // Release runs from 50 to 5000: a typed 9604 reads as 5000 and Up stays there, a typed 20 reads
  // as 50, and 3000 steps to 3001. Each click sends exactly one spin notice.
  const struct {
    const char* typed;
    int arrow;
    int value;
    const char* text;
  } cases[] = {
      {"9604", +1, 5000, "5000ms"},  // above the range: the top, where the step stays
      {"5000", +1, 5000, "5000ms"},  // at the top already
      {"20", -1, 50, "50ms"},        // below the range: the bottom
      {"3000", +1, 3001, "3001ms"},  // in the range: one step on
  };
  for (const auto& c : cases) {
    Setup(kRelease, 1825);
    spin->show();
    FocusField();
    TypeText(c.typed);
    PumpEvents();
    // The notices from focusing and typing are dropped, so only what the click sent is counted.
    notices.Clear();
    const QPoint arrow(8, c.arrow > 0 ? 3 : 16);
    SendMousePress(spin, arrow);
    SendMouseRelease(spin, arrow);
    EXPECT_EQ(field->GetWindowText(), c.text) << c.typed;
    EXPECT_EQ(field->GetValue(), c.value) << c.typed;
    EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{SpinNotice()})) << c.typed;
    // Moving on reads nothing new: the page heard all there was.
    other->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return other->HasFocus() != FALSE; }));
    EXPECT_EQ(notices.Count(WM_COMMAND), 1u) << c.typed;
  }
}

// The 80-wide field gives the spin's 14 pixels on its right: it keeps 66, and the spin lands at x
// 10 + 66 = 76 with the field's y and height.
TEST_F(NumSpin, AlignRightTakesTheFieldsRightEdge) {
  CNumEdit f(page.get(), 1);
  f.setGeometry(10, 90, 80, 20);
  CNumSpin s(page.get(), 2);
  s.resize(14, 20);
  s.SetStyle(UDS_ALIGNRIGHT | UDS_ARROWKEYS);
  s.SetBuddy(&f);
  EXPECT_EQ(f.geometry(), QRect(10, 90, 66, 20));
  EXPECT_EQ(s.geometry(), QRect(76, 90, 14, 20));
}

// ---- The arrow button --------------------------------------------------------------

class SpinButton : public NumSpin {
protected:
  // The timers are held in an optional so that TheRepeatRunsOnItsRealTimer can reset them back to
  // real timers. Images 800 to 803 are solid 66x20 fills, one colour each, so a pixel shows which
  // state bitmap was painted. SetSpinTarget ties the button to the spin, which is why its steps
  // send the spin's notices.
  void SetUp() override {
    // The test delivers the hover notice and the ticks itself.
    manual.emplace();
    NumSpin::SetUp();
    for (int i = 0; i < 4; ++i) CImageStore::Instance().Register(800 + i, SolidImage(66, 20, kStateColours[i]));
    Setup(kDelayMs, 48);
    field->CreateSpinButton(kArrowButton);
    field->SpinButton().SetBitmaps(800, 801, 802, 803);
    field->SetSpinTarget(kSpin, spin);
    field->SetSpinMode(TRUE);
    field->SetValue(48);
    button = &field->SpinButton();
  }
  // Presses the button at `pos` and lets the field take the focus back, as a user's press does.
  void PressAt(QPoint pos) {
    // The press hands the focus to the field asynchronously; waiting for it keeps later state
    // checks from racing it.
    SendMousePress(button, pos);
    ASSERT_TRUE(PumpUntil([this] { return field->HasFocus() != FALSE; }));
  }
  // Colour i is the fill of image 800 + i; the painting test indexes this array by the CSpinBtn
  // state constants.
  static constexpr QRgb kStateColours[4] = {qRgb(40, 40, 40), qRgb(200, 0, 0), qRgb(0, 0, 200), qRgb(0, 200, 0)};
  CSpinBtn* button = nullptr;
  std::optional<ManualTimers> manual;
};

// The three zones tile the button's full 66-pixel width: 12 + 42 + 12.
TEST_F(SpinButton, ZonesAreAFifthAndAHalfOfTheWidthAtEachEnd) {
  EXPECT_EQ(button->size(), QSize(66, 20));
  EXPECT_EQ(button->LeftZone(), QRect(0, 0, 12, 20));
  EXPECT_EQ(button->MiddleZone(), QRect(12, 0, 42, 20));
  EXPECT_EQ(button->RightZone(), QRect(54, 0, 12, 20));
}

// The press only takes the focus and sends the field's own notice; the value stays at 48. The move
// lights the right arrow, and the hover message starts the repeat. Each of the three ticks steps
// once, 48 to 51, with a spin notice followed by a linked +1 notice.
TEST_F(SpinButton, HoldingTheRightArrowStepsOnEveryRepeatTick) {
  PressAt(QPoint(60, 10));
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{ChangeNoticeOf(*field, kField)}));
  EXPECT_TRUE(button->IsActive());
  notices.Clear();
  SendMouseMove(button, QPoint(61, 10), Qt::LeftButton);
  EXPECT_EQ(button->GetState(), CSpinBtn::STATE_RIGHT_LIT);
  button->Send(WM_MOUSEHOVER, 0, 0);
  EXPECT_TRUE(button->IsTimerRunning(CSpinBtn::REPEAT_TIMER_ID));
  for (int tick = 0; tick < 3; ++tick) ASSERT_TRUE(DeliverTimer(*button, CSpinBtn::REPEAT_TIMER_ID));
  EXPECT_EQ(field->GetValue(), 51);
  EXPECT_EQ(button->GetWindowText(), field->GetWindowText()) << "the button shows the field's text";
  const std::vector<Notice> step{SpinNotice(), LinkedSpin(kSpin, 1)};
  std::vector<Notice> expected;
  for (int tick = 0; tick < 3; ++tick) expected.insert(expected.end(), step.begin(), step.end());
  EXPECT_EQ(NoticesOf(notices), expected);
  SendMouseRelease(button, QPoint(61, 10));
  EXPECT_FALSE(button->IsTimerRunning(CSpinBtn::REPEAT_TIMER_ID));
}

// With real timers, reaching 50 means at least two repeat steps have run.
TEST_F(SpinButton, TheRepeatRunsOnItsRealTimer) {
  manual.reset();
  PressAt(QPoint(60, 10));
  SendMouseMove(button, QPoint(61, 10), Qt::LeftButton);
  // The hover notice and the 100 ms ticks come from real timers here.
  EXPECT_TRUE(PumpUntil([this] { return field->GetValue() >= 50; }));
  SendMouseRelease(button, QPoint(61, 10));
  EXPECT_FALSE(button->IsTimerRunning(CSpinBtn::REPEAT_TIMER_ID));
}

// Leaving drops the lit state back to active and clears the press, so a later repeat tick neither
// steps nor notifies.
TEST_F(SpinButton, LeavingTheButtonStopsTheSteps) {
  PressAt(QPoint(3, 10));
  SendMouseMove(button, QPoint(4, 10), Qt::LeftButton);
  EXPECT_EQ(button->GetState(), CSpinBtn::STATE_LEFT_LIT);
  button->Send(WM_MOUSEHOVER, 0, 0);
  SendLeave(button);
  EXPECT_EQ(button->GetState(), CSpinBtn::STATE_ACTIVE);
  EXPECT_FALSE(button->IsPressed());
  notices.Clear();
  ASSERT_TRUE(DeliverTimer(*button, CSpinBtn::REPEAT_TIMER_ID));
  EXPECT_EQ(field->GetValue(), 48);
  EXPECT_TRUE(NoticesOf(notices).empty());
}

// The press and release that give the focus do not step. The double-click on the left arrow steps
// once, 48 to 47, with a linked -1 notice.
TEST_F(SpinButton, DoubleClickOnAnArrowStepsOnce) {
  PressAt(QPoint(3, 10));
  SendMouseRelease(button, QPoint(3, 10));
  SendMouseMove(button, QPoint(3, 11));
  notices.Clear();
  SendDoubleClick(button, QPoint(3, 11));
  SendMouseRelease(button, QPoint(3, 11));
  EXPECT_EQ(field->GetValue(), 47);
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{SpinNotice(), LinkedSpin(kSpin, -1)}));
}

// The field has no focus, so the hover leaves the state at normal and a direct Step changes
// nothing.
TEST_F(SpinButton, WithoutTheFocusNoArrowLights) {
  SendMouseMove(button, QPoint(60, 10));
  EXPECT_EQ(button->GetState(), CSpinBtn::STATE_NORMAL);
  button->Step();
  EXPECT_EQ(field->GetValue(), 48);
}

// Pixel (2, 2) lies in the left zone, yet it carries each state's full-button bitmap. Only the
// middle zone is searched for the light caption.
TEST_F(SpinButton, EachStatePaintsItsBitmapUnderTheFieldText) {
  EXPECT_EQ(RenderWidget(button).pixel(2, 2), kStateColours[CSpinBtn::STATE_NORMAL]);
  PressAt(QPoint(30, 10));
  SendMouseRelease(button, QPoint(30, 10));
  EXPECT_EQ(RenderWidget(button).pixel(2, 2), kStateColours[CSpinBtn::STATE_ACTIVE]);
  SendMouseMove(button, QPoint(2, 10));
  EXPECT_EQ(RenderWidget(button).pixel(2, 2), kStateColours[CSpinBtn::STATE_LEFT_LIT]);
  SendMouseMove(button, QPoint(64, 10));
  const QImage lit = RenderWidget(button);
  EXPECT_EQ(lit.pixel(2, 2), kStateColours[CSpinBtn::STATE_RIGHT_LIT]);
  bool captionDrawn = false;
  for (int x = 12; x < 54 && !captionDrawn; ++x) {
    for (int y = 0; y < 20 && !captionDrawn; ++y) captionDrawn = QColor(lit.pixel(x, y)).lightness() > 200;
  }
  EXPECT_TRUE(captionDrawn) << "white caption between the arrows";
}

// The Right key, pressed on the focused button, hands the focus back to the field.
TEST_F(SpinButton, UpOrRightKeyGivesTheFocusBackToTheField) {
  PressAt(QPoint(30, 10));
  button->setFocus();
  ASSERT_TRUE(PumpUntil([this] { return button->hasFocus(); }));
  SendKeyStroke(button, Qt::Key_Right);
  EXPECT_TRUE(PumpUntil([this] { return field->HasFocus() != FALSE; }));
}

}  // namespace

}  // namespace KTV_SUITE_ID
