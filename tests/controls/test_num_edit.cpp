// The numeric field as a window: focus, keys, mouse, colours, visibility and
// the notices its page receives, driven by real Qt events on a shown page.
#include "NumFieldTestKit.h"

#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "controls/NumValue.h"
#include "model/ShellGlobals.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/WindowStyles.h"

#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPainter>

#include <cstdlib>

#include <memory>
#include <optional>
#include <vector>

namespace KTV_SUITE_ID {

using namespace numkit;

namespace {

constexpr int kFieldA = 3701;
constexpr int kFieldB = 3702;

// The band-gain set-up of the pages: 80..320 shown as -12.0 .. 12.0 dB.
void MakeGainField(CNumEdit& f) {
  f.SetRange(80, 320);
  f.SetScale(0.1);
  f.SetOffset(20);
  f.SetMode(CNumValue::kGain, "");
  f.SetValue(200);
}

// A field's set-up as a page gives it, and the code it is then given.
struct FieldSetUp {
  int mode, min, max;
  double scale, offset;
  const char* unit;
  int code;
};

void SetUpField(CNumEdit& f, const FieldSetUp& setUp) {
  f.SetScale(setUp.scale);
  f.SetOffset(setUp.offset);
  f.SetMode(setUp.mode, setUp.unit);
  f.SetRange(setUp.min, setUp.max);
  f.SetValue(setUp.code);
}

class NumEdit : public QtFixture {
protected:
  void SetUp() override {
    ResetShellGlobals();
    page = std::make_unique<CWindow>();
    page->resize(240, 120);
    a = new CNumEdit(page.get(), kFieldA);
    b = new CNumEdit(page.get(), kFieldB);
    a->setGeometry(10, 10, 90, 22);
    b->setGeometry(10, 50, 90, 22);
    for (CNumEdit* f : {a, b}) {
      f->SetNotifyTarget(&notices);
      MakeGainField(*f);
    }
    ASSERT_TRUE(ShowActive(page.get()));
    // The page itself holds the focus at first, so every field starts unfocused.
    page->setFocus();
    ASSERT_TRUE(PumpUntil([this] { return QApplication::focusWidget() == page.get(); }));
    notices.Clear();
  }
  void TearDown() override {
    page.reset();
    ResetShellGlobals();
  }

  // Focus into a field as the page would give it, then forget what that sent.
  void FocusInto(CNumEdit* f) {
    f->SetFocus();
    ASSERT_TRUE(PumpUntil([f] { return f->HasFocus() != FALSE; }));
    notices.Clear();
  }
  // The page moves the focus on (as it does for Tab): field a loses it.
  void MoveFocusOn() { ASSERT_TRUE(GiveFocus(b->LineEdit())); }
  std::string Text(CNumEdit* f) const { return f->GetWindowText(); }
  QImage Render() { return RenderWidget(page.get()); }

  std::unique_ptr<CWindow> page;
  CNumEdit* a = nullptr;
  CNumEdit* b = nullptr;
  CRecordingTarget notices;
};

TEST_F(NumEdit, TypingThenLeavingCommitsReformatsAndNotifiesOnce) {
  FocusInto(a);
  EXPECT_EQ(a->LineEdit()->selectedText().toStdString(), "0.0") << "focus selects the whole text";
  TypeText("-6.30");
  EXPECT_EQ(Text(a), "-6.30");
  MoveFocusOn();
  ASSERT_TRUE(b->HasFocus());
  EXPECT_EQ(Text(a), "-6.3");
  EXPECT_EQ(a->GetValue(), 137) << "one decimal typed keeps its own code";
  const std::vector<Notice> expected = {
      EditMove(kFieldA, VK_OEM_MINUS), EditMove(kFieldA, '6'), EditMove(kFieldA, VK_OEM_PERIOD),
      EditMove(kFieldA, '3'),          EditMove(kFieldA, '0'), ChangeNoticeOf(*a, kFieldA),
  };
  EXPECT_EQ(NoticesOf(notices), expected);
}

// The text limit stops typing only: a level of 7 characters in a field
// limited to 6 shows whole, typing cannot lengthen it, deleting can
// shorten it, and a typed text stops at the limit.
TEST_F(NumEdit, TheTextLimitStopsTypingButNeverCutsAShownValue) {
  a->SetScale(0.1);
  a->SetOffset(60);
  a->SetMode(23, "");
  a->SetRange(0, 600);
  a->LimitText(6);
  a->SetValue(450);
  EXPECT_EQ(Text(a), "-15.0dB");
  FocusInto(a);
  a->LineEdit()->end(false);
  TypeText("1");
  EXPECT_EQ(Text(a), "-15.0dB") << "a longer text is refused";
  SendKeyStroke(a->LineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(Text(a), "-15.0d") << "a shorter one is taken";
  a->LineEdit()->selectAll();
  TypeText("-12345678");
  EXPECT_EQ(Text(a), "-12345");
}

TEST_F(NumEdit, TypedTextIsClampedOrRefused) {
  const struct {
    const char* typed;
    const char* shown;
    int code;
    bool notified;
  } cases[] = {
      {"15", "12.0", 320, true},  {"-12.3", "-12.0", 80, true}, {"3.2dB", "3.2", 232, true}, {"nan", "0.0", 200, false},
      {"inf", "0.0", 200, false}, {"abc", "0.0", 200, false},   {"1e3", "1.0", 210, true},
  };
  for (const auto& c : cases) {
    a->SetValue(200);
    FocusInto(a);
    TypeText(c.typed);
    MoveFocusOn();
    EXPECT_EQ(Text(a), c.shown) << c.typed;
    EXPECT_EQ(a->GetValue(), c.code) << c.typed;
    EXPECT_EQ(notices.Count(WM_COMMAND), c.notified ? 1u : 0u) << c.typed;
  }
}

TEST_F(NumEdit, NoTypedTextLeavesTheRangeOrTheFieldsOwnText) {
  const struct {
    int mode, min, max;
    double scale, offset;
    const char* unit;
  } setups[] = {
      {CNumValue::kGain, 80, 320, 0.1, 20, ""},      {CNumValue::kCutFreq, 20, 20000, 0, 0, ""},
      {CNumValue::kDelayMs, 0, 259, 0, 0, "MS"},     {CNumValue::kDelayCm, 0, 259, 0, 0, "CM"},
      {CNumValue::kLevel, 0, 600, 0.1, 60, ""},      {CNumValue::kQ, 0, 295, 0, 0, ""},
      {CNumValue::kVoltage, 0, 420, 0.1, 30, ""},    {CNumValue::kAttack, 0, 206, 0, 0, ""},
      {CNumValue::kWholeUnit, 50, 5000, 0, 0, "ms"}, {CNumValue::kThresholdOffAtMax, 0, 420, 0.1, 30, ""},
  };
  const char* hostile[] = {"99999999999999999999999",
                           "-99999999999999999999",
                           "1e308",
                           "-1e308",
                           "--5",
                           "5..5",
                           "0x10",
                           " 12 ",
                           "+3",
                           "nan",
                           "-nan",
                           "inf",
                           "-inf",
                           ".",
                           "-",
                           "1,5",
                           "OFF",
                           "-0",
                           "0.00000000000000000001",
                           "2147483648",
                           "-2147483649"};
  for (const auto& setup : setups) {
    a->SetScale(setup.scale);
    a->SetOffset(setup.offset);
    a->SetMode(setup.mode, setup.unit);
    a->SetRange(setup.min, setup.max);
    // Read first: the page took the field's value while the text was typed,
    // as a click into the field makes it; leaving it then must not leave the
    // text standing either.
    for (bool readFirst : {false, true}) {
      for (const char* text : hostile) {
        SCOPED_TRACE(testing::Message() << "mode " << setup.mode << " typed " << text
                                        << (readFirst ? ", read first" : ""));
        a->SetValue(setup.min);
        FocusInto(a);
        TypeText(QString::fromLatin1(text));
        if (readFirst) a->GetValue();
        MoveFocusOn();
        const int code = a->GetValue();
        EXPECT_GE(code, setup.min);
        EXPECT_LE(code, setup.max);
        EXPECT_EQ(Text(a), a->FormatValue());
      }
    }
  }
}

// The output page's cut-frequency set-up at 1000 Hz.
void MakeCutFreqField(CNumEdit& f) {
  f.SetMode(CNumValue::kCutFreq);
  f.SetRange(20, 20000);
  f.SetValue(1000);
}

// A word typed (or pasted: double-byte text gets in no other way) into a
// frequency field, the field left as Tab leaves it: what it shows then. The
// code stays and the page hears nothing, whatever the row.
TEST_F(NumEdit, ATypedOffWordStaysInAFrequencyFieldOnlyWhileItsFilterIsSwitchedOff) {
  const struct {
    bool switchedOff;
    const char* text;
    bool pasted;
    bool chinese;
    bool readFirst;  // the page read the value before the field was left, as a click into it makes it
    const char* shown;
  } cases[] = {
      {false, "OFF", false, false, false, "1000Hz"}, {false, "OFF", false, false, true, "1000Hz"},
      {false, "OFF", false, true, false, "1000Hz"},  {false, "关闭", true, true, true, "1000Hz"},
      {true, "OFF", false, false, false, "OFF"},     {true, "OFF", false, false, true, "OFF"},
      {true, "OFF", false, true, false, "关闭"},     {true, "关闭", true, true, true, "关闭"},
      {true, "关闭", true, false, false, "OFF"},     {true, "off", false, false, false, "1000Hz"},
      {false, "off", false, true, true, "1000Hz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.switchedOff ? "switched off, " : "on, ") << c.text
                                    << (c.chinese ? " in Chinese" : "") << (c.readFirst ? ", read first" : ""));
    g_bChinese = c.chinese ? 1 : 0;
    MakeCutFreqField(*a);
    a->SetSwitchedOff(c.switchedOff ? TRUE : FALSE);
    FocusInto(a);
    if (c.pasted) {
      QApplication::clipboard()->setText(QString::fromUtf8(c.text));
      SendKeyStroke(a->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    } else {
      TypeText(c.text);
    }
    ASSERT_EQ(Text(a), c.text);
    if (c.readFirst) {
      EXPECT_EQ(a->GetValue(), 1000);
    }
    MoveFocusOn();
    EXPECT_EQ(Text(a), c.shown);
    EXPECT_EQ(a->GetValue(), 1000);
    EXPECT_EQ(notices.Count(WM_COMMAND), 0u);
  }
}

// An OFF word left standing follows the language, and gives way to the
// frequency once the filter is switched on again; nobody hears of either.
TEST_F(NumEdit, AnOffWordLeftStandingGivesWayToTheFrequencyWhenTheFilterComesOn) {
  MakeCutFreqField(*a);
  a->SetSwitchedOff(TRUE);
  FocusInto(a);
  TypeText("OFF");
  MoveFocusOn();
  ASSERT_EQ(Text(a), "OFF");
  g_bChinese = 1;
  a->RefreshText();
  EXPECT_EQ(Text(a), "关闭");
  a->SetSwitchedOff(TRUE);
  EXPECT_EQ(Text(a), "关闭") << "still off: the word stands";
  a->SetSwitchedOff(FALSE);
  EXPECT_EQ(Text(a), "1000Hz");
  // A typed number is the field's own business: the switch leaves it.
  FocusInto(a);
  TypeText("800");
  a->SetSwitchedOff(TRUE);
  a->SetSwitchedOff(FALSE);
  EXPECT_EQ(Text(a), "800");
  EXPECT_EQ(notices.Count(WM_COMMAND), 0u);
}

TEST_F(NumEdit, LeavingAnUnchangedFieldSendsNothingButAClickSendsOneNoticeFirst) {
  FocusInto(a);
  MoveFocusOn();
  EXPECT_EQ(notices.Count(WM_COMMAND), 0u) << "nothing was typed";
  notices.Clear();
  // A click into a field that does not have the focus: the page hears first,
  // then the field takes the focus and selects its text.
  SendClick(a->LineEdit(), QPoint(20, 10));
  EXPECT_TRUE(a->HasFocus());
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{ChangeNoticeOf(*a, kFieldA)}));
  EXPECT_EQ(a->LineEdit()->selectedText().toStdString(), "0.0");
}

// A field made while a start shows its first screen waits for its Qt edit:
// it shows the face the Qt edit would paint, and the first click makes the
// Qt edit and is handled as a click into any field.
TEST_F(NumEdit, AFieldWaitingForItsBoxLooksTheSameAndAClickMakesIt) {
  CEdit::SetBoxesWait(true);
  auto* waiting = new CNumEdit(page.get(), kFieldB + 1);
  CEdit::SetBoxesWait(false);
  waiting->SetNotifyTarget(&notices);
  MakeGainField(*waiting);
  waiting->setGeometry(120, 10, 90, 22);
  waiting->show();
  ASSERT_TRUE(PumpUntil([waiting] { return waiting->isVisible(); }));
  EXPECT_FALSE(waiting->HasBox());
  EXPECT_EQ(RenderWidget(waiting), RenderWidget(a)) << "the face differs from the Qt edit's";
  EXPECT_FALSE(waiting->HasBox()) << "painting made the Qt edit";
  notices.Clear();
  SendClick(waiting, QPoint(20, 10));
  EXPECT_TRUE(waiting->HasBox());
  EXPECT_TRUE(waiting->HasFocus());
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{ChangeNoticeOf(*waiting, kFieldB + 1)}));
  EXPECT_EQ(waiting->LineEdit()->selectedText().toStdString(), "0.0");
}

// The start makes every waiting Qt edit once its first screen is painted,
// with the text the field was given meanwhile.
TEST_F(NumEdit, MakingTheWaitingBoxesGivesEachTheFieldsText) {
  CEdit::SetBoxesWait(true);
  auto* waiting = new CNumEdit(page.get(), kFieldB + 1);
  MakeGainField(*waiting);
  waiting->SetValue(137);
  EXPECT_FALSE(waiting->HasBox());
  CEdit::MakeWaitingBoxes();
  ASSERT_TRUE(waiting->HasBox());
  EXPECT_EQ(waiting->LineEdit()->text().toStdString(), "-6.3");
  auto* later = new CNumEdit(page.get(), kFieldB + 2);
  EXPECT_TRUE(later->HasBox()) << "fields made after the start make theirs at once";
}

TEST_F(NumEdit, AReadValueIsNotCommittedAgain) {
  FocusInto(a);
  TypeText("2");
  MoveFocusOn();
  EXPECT_EQ(notices.Count(WM_COMMAND), 1u);
  // Until the page reads the value, every focus loss commits it again.
  FocusInto(a);
  MoveFocusOn();
  EXPECT_EQ(notices.Count(WM_COMMAND), 1u);
  EXPECT_EQ(a->GetValue(), 220);
  EXPECT_FALSE(a->IsModified());
  FocusInto(a);
  MoveFocusOn();
  EXPECT_EQ(notices.Count(WM_COMMAND), 0u);
}

// A page as the pages take a field: at every notice it reads the field and,
// where the value differs from the one it holds, takes it and sends it.
class TakingPage : public CMessageTarget {
public:
  explicit TakingPage(CNumEdit& field) : m_field(field) {}
  BOOL Post(UINT, WPARAM, LPARAM) override { return TRUE; }
  LRESULT Send(UINT msg, WPARAM, LPARAM) override {
    if (msg == WM_COMMAND) TakeValue();
    return 0;
  }
  void TakeValue() {
    const int value = m_field.GetValue();
    if (value != held) {
      held = value;
      sent.push_back(value);
    }
  }
  int held = 0;
  std::vector<int> sent;

private:
  CNumEdit& m_field;
};

// What came between typing and leaving: nothing, one or two clicks back
// into the field (each tells the page, which reads the field), or the page
// reading the field on its own.
enum class Between { Nothing, ClickBack, TwoClicksBack, PageRead };

const char* NameOf(Between b) {
  switch (b) {
    case Between::Nothing: return "left at once";
    case Between::ClickBack: return "clicked back, then left";
    case Between::TwoClicksBack: return "clicked back twice, then left";
    case Between::PageRead: return "read by the page, then left";
  }
  return "";
}

// The end of one typing: what the field shows and holds, and what the page
// holds and sent.
struct TypedEnd {
  std::string shown;
  int code;
  int pageHeld;
  std::vector<int> sent;
};

// A typed number is taken as leaving at once takes it, whatever came between:
// the same text shown, code held and value sent (once), and the page holds
// the field's code. A click into the field and out afterwards sends nothing.
TEST_F(NumEdit, ATypedNumberIsTakenAsLeavingAtOnceTakesItWhateverCameBetween) {
  const FieldSetUp kinds[] = {
      {CNumValue::kFreq, 20, 20000, 0, 0, "", 143},        {CNumValue::kCutFreq, 20, 20000, 0, 0, "", 1000},
      {CNumValue::kFreqTop, 20, 20000, 0, 0, "", 1000},    {CNumValue::kLowFreq, 20, 1000, 0, 0, "", 500},
      {CNumValue::kHighFreq, 5000, 20000, 0, 0, "", 8000}, {CNumValue::kQ, 0, 295, 0, 0, "", 100},
      {CNumValue::kGain, 80, 320, 0.1, 20, "", 250},       {CNumValue::kDelayMs, 0, 259, 0, 0, "", 100},
      {CNumValue::kDelayMs, 0, 259, 0, 0, "MS", 100},      {CNumValue::kDelayCm, 0, 259, 0, 0, "", 100},
      {CNumValue::kDelayInch, 0, 259, 0, 0, "", 100},      {CNumValue::kDelayMs2, 0, 259, 0, 0, "", 100},
      {CNumValue::kCentred, 0, 200, 0.1, 0, "", 150},      {CNumValue::kAttack, 0, 206, 0, 0, "", 50},
      {CNumValue::kWholeUnit, 50, 5000, 0, 0, "ms", 100},  {CNumValue::kOctave, 0, 295, 0.01, 0, "", 100},
      {CNumValue::kPercent, 0, 100, 1, 0, "", 50},         {CNumValue::kSeconds, 0, 100, 0.01, 100, "s", 50},
      {CNumValue::kWholeMax, 0, 10, 0, 0, "x", 5},         {CNumValue::kLongDelayMs, 0, 12000, 0, 0, "", 5000},
      {CNumValue::kLongDelayCm, 0, 2000, 0, 0, "", 1000},  {CNumValue::kLongDelayFeet, 0, 2000, 0, 0, "", 1000},
      {CNumValue::kScaledWhole, 2, 30, 1, 1, "s", 5},      {CNumValue::kTenths, 0, 100, 0, 0, "s", 50},
      {CNumValue::kDouble, 0, 50, 0, 0, "x", 20},          {CNumValue::kLevel, 0, 600, 0.1, 60, "", 300},
      {CNumValue::kLevel, 0, 100, 1, 120, "dBu", 50},      {CNumValue::kThreshold, 0, 420, 0.1, 30, "", 200},
      {CNumValue::kLevelOffAtMin, 0, 66, 1, 60, "", 30},   {CNumValue::kLevelClamped, 0, 120, 1, 120, "dB", 60},
      {CNumValue::kScaledDb, 0, 20, 1, 0, "", 10},         {CNumValue::kThresholdOffAtMax, 0, 420, 0.1, 30, "", 200},
      {CNumValue::kVoltage, 0, 420, 0.1, 30, "", 200},
  };
  const char* typedTexts[] = {"99999", "-99999", "0.0000001"};
  TakingPage pageOfA(*a);
  a->SetNotifyTarget(&pageOfA);
  for (const auto& kind : kinds) {
    for (const char* typed : typedTexts) {
      std::optional<TypedEnd> atOnce;
      for (Between between : {Between::Nothing, Between::ClickBack, Between::TwoClicksBack, Between::PageRead}) {
        SCOPED_TRACE(testing::Message() << "mode " << kind.mode << " unit \"" << kind.unit << "\" from " << kind.code
                                        << ", " << typed << " typed, " << NameOf(between));
        SetUpField(*a, kind);
        ASSERT_EQ(a->GetValue(), kind.code);
        pageOfA.held = kind.code;
        pageOfA.sent.clear();
        FocusInto(a);
        TypeText(typed);
        ASSERT_EQ(Text(a), typed);
        for (int click = 0; click < (between == Between::TwoClicksBack ? 2 : between == Between::ClickBack); ++click) {
          SendClick(a->LineEdit(), QPoint(20, 10));
          PumpEvents();
          ASSERT_TRUE(a->HasFocus());
        }
        if (between == Between::PageRead) pageOfA.TakeValue();
        MoveFocusOn();
        const TypedEnd end{Text(a), a->GetValue(), pageOfA.held, pageOfA.sent};
        EXPECT_EQ(end.shown, a->FormatValue());
        EXPECT_EQ(end.pageHeld, end.code) << "the field holds a code its page was not told of";
        EXPECT_LE(end.sent.size(), 1u);
        if (!atOnce) {
          atOnce = end;
        } else {
          EXPECT_EQ(end.shown, atOnce->shown);
          EXPECT_EQ(end.code, atOnce->code);
          EXPECT_EQ(end.sent, atOnce->sent);
        }
        // A click in and out, nothing typed: nothing is sent, nothing changes.
        pageOfA.sent.clear();
        SendClick(a->LineEdit(), QPoint(20, 10));
        ASSERT_TRUE(PumpUntil([this] { return a->HasFocus() != FALSE; }));
        MoveFocusOn();
        EXPECT_EQ(pageOfA.sent, std::vector<int>{});
        EXPECT_EQ(Text(a), end.shown);
        EXPECT_EQ(a->GetValue(), end.code);
      }
    }
  }
}

TEST_F(NumEdit, KeysPostEditMoveUnlessCtrlOrShiftIsHeld) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool posted;
    UINT vk;
    int caretAfter;  // from the caret at 2 in "0.0" (-1: not checked)
  } cases[] = {
      {Qt::Key_Left, Qt::NoModifier, true, VK_LEFT, 1},     {Qt::Key_Right, Qt::NoModifier, true, VK_RIGHT, 3},
      {Qt::Key_Home, Qt::NoModifier, true, VK_HOME, 0},     {Qt::Key_End, Qt::NoModifier, true, VK_END, 3},
      {Qt::Key_Left, Qt::ShiftModifier, false, 0, 1},       {Qt::Key_Left, Qt::ControlModifier, false, 0, -1},
      {Qt::Key_Escape, Qt::NoModifier, true, VK_ESCAPE, 2}, {Qt::Key_Return, Qt::NoModifier, true, VK_RETURN, 2},
  };
  for (const auto& c : cases) {
    FocusInto(a);
    a->SetSel(2, 2);
    TypeKey(c.key, c.modifiers);
    const std::vector<Notice> expected =
        c.posted ? std::vector<Notice>{EditMove(kFieldA, c.vk)} : std::vector<Notice>{};
    EXPECT_EQ(NoticesOf(notices), expected) << "key " << c.key << " modifiers " << c.modifiers;
    if (c.caretAfter >= 0) {
      EXPECT_EQ(a->LineEdit()->cursorPosition(), c.caretAfter) << "key " << c.key;
    }
    EXPECT_TRUE(a->HasFocus());
  }
}

TEST_F(NumEdit, DoubleByteCharactersAreNotTyped) {
  FocusInto(a);
  TypeText("5");
  SendKey(QApplication::focusWidget(), Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("中"));
  EXPECT_EQ(Text(a), "5");
}

TEST_F(NumEdit, DoubleClickSelectsTheWholeText) {
  a->SetValue(137);  // "-6.3": a word click would select part of it
  FocusInto(a);
  SendClick(a->LineEdit(), QPoint(30, 10));
  EXPECT_TRUE(a->LineEdit()->selectedText().isEmpty()) << "a click in the focused field places the caret";
  DoubleClick(a->LineEdit(), QPoint(30, 10));
  EXPECT_EQ(a->LineEdit()->selectedText().toStdString(), "-6.3");
}

TEST_F(NumEdit, FocusLookFollowsTheFocusAndTheBuddyFader) {
  auto* fader = new CBitmapSlider(page.get(), 3850);
  fader->setGeometry(150, 10, 20, 100);
  fader->show();
  a->SetBuddySlider(fader);
  fader->SetBuddyEdit(a);
  FocusInto(a);
  EXPECT_TRUE(a->IsActive());
  EXPECT_TRUE(fader->GetFocusLook());
  QImage image = Render();
  EXPECT_EQ(QColor(image.pixel(a->x() + 1, a->y() + 1)), CNumEdit::ActiveColour());
  EXPECT_EQ(a->LineEdit()->palette().color(QPalette::Text), QColor(Qt::black));
  MoveFocusOn();
  EXPECT_FALSE(a->IsActive());
  EXPECT_FALSE(fader->GetFocusLook()) << "both lose the look together";
  image = Render();
  EXPECT_EQ(QColor(image.pixel(a->x() + 1, a->y() + 1)), QColor(Qt::black)) << "the page shows through";
  // The fader with the focus gives its field the look; so may the page.
  ASSERT_TRUE(GiveFocus(fader));
  EXPECT_TRUE(a->IsActive());
  EXPECT_EQ(QColor(Render().pixel(a->x() + 1, a->y() + 1)), CNumEdit::ActiveColour());
  a->SetActive(FALSE);
  EXPECT_FALSE(a->IsActive());
}

// The brightest pixel of a field's text on the black page.
QColor BrightestIn(const QImage& image, const QRect& r) {
  QColor best(Qt::black);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c(image.pixel(x, y));
      if (c.lightness() > best.lightness()) best = c;
    }
  }
  return best;
}

TEST_F(NumEdit, DisabledFieldIsGreyReadOnlyAndDoesNotKeepTheFocus) {
  a->SetValue(88);
  EXPECT_EQ(BrightestIn(Render(), a->geometry()), QColor(255, 255, 255)) << "white text";
  a->EnableEdit(FALSE);
  EXPECT_EQ(BrightestIn(Render(), a->geometry()), QColor(200, 200, 200)) << "grey text";
  EXPECT_TRUE(a->IsReadOnly());
  SendClick(a->LineEdit(), QPoint(20, 10));
  EXPECT_FALSE(a->IsActive()) << "the focus look goes at once";
  EXPECT_EQ(notices.Count(WM_COMMAND), 0u);
  TypeText("5");
  EXPECT_EQ(Text(a), "-11.2") << "nothing can be typed";
  DoubleClick(a->LineEdit(), QPoint(20, 10));
  EXPECT_FALSE(a->IsActive());
  a->EnableEdit(TRUE);
  EXPECT_FALSE(a->IsReadOnly());
}

TEST_F(NumEdit, ReadOnlyFieldIgnoresShiftedKeysAndShowsNoCaret) {
  a->CreateSpinButton(5980);
  a->SetSpinMode(TRUE);
  EXPECT_TRUE(a->IsReadOnly());
  FocusInto(a);
  TypeKey(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_TRUE(NoticesOf(notices).empty());
  EXPECT_TRUE(a->LineEdit()->selectedText().isEmpty()) << "no selection by Shift+arrow";
  TypeKey(Qt::Key_Left);
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{EditMove(kFieldA, VK_LEFT)}));
  EXPECT_TRUE(a->SpinButton().IsActive()) << "the arrow button shows the focus look";
  MoveFocusOn();
  EXPECT_FALSE(a->SpinButton().IsActive());
}

TEST_F(NumEdit, SpinModeShowsTheArrowButtonOverTheFieldWithItsText) {
  a->CreateSpinButton(5980);
  EXPECT_TRUE(a->SpinButton().isHidden()) << "created hidden";
  EXPECT_EQ(a->SpinButton().geometry(), a->rect());
  a->SetValue(120);
  EXPECT_EQ(a->SpinButton().GetWindowText(), "-8.0");
  a->SetSpinMode(TRUE);
  EXPECT_FALSE(a->SpinButton().isHidden());
  a->SetSpinMode(FALSE);
  EXPECT_TRUE(a->SpinButton().isHidden());
  EXPECT_FALSE(a->IsReadOnly());
}

TEST_F(NumEdit, ShowEditKeepsTheRequestedVisibility) {
  const struct {
    bool shownBefore, visibleBefore;
    int command;
    bool shownAfter, visibleAfter;
    int result;
  } cases[] = {
      {true, true, SW_HIDE, false, false, TRUE},  {true, true, SW_SHOW, true, true, TRUE},
      {false, false, SW_SHOW, true, true, FALSE}, {false, false, SW_HIDE, false, false, FALSE},
      {true, false, SW_SHOW, true, true, FALSE},  {false, true, SW_HIDE, false, false, TRUE},
      {false, true, SW_SHOW, true, true, TRUE},   {true, true, 3, true, true, TRUE},
  };
  for (const auto& c : cases) {
    CNumEdit f(page.get(), 1);
    if (!c.shownBefore) f.ShowEdit(SW_HIDE);
    f.setVisible(c.visibleBefore);
    EXPECT_EQ(f.ShowEdit(c.command), c.result);
    EXPECT_EQ(f.IsShown() != FALSE, c.shownAfter);
    EXPECT_EQ(!f.isHidden(), c.visibleAfter);
  }
}

TEST_F(NumEdit, ValueOutsideTheRangeChangesNothingAndRangeKeepsTheText) {
  a->SetValue(321);
  EXPECT_EQ(a->GetValue(), 200);
  EXPECT_EQ(Text(a), "0.0");
  a->SetRange(100, 300);
  EXPECT_EQ(a->GetValue(), 100);
  EXPECT_EQ(Text(a), "0.0") << "the text waits for the next formatting";
}

TEST_F(NumEdit, RefreshTextFollowsTheLanguage) {
  a->SetRange(0, 100);
  a->SetScale(1);
  a->SetOffset(120);
  a->SetMode(CNumValue::kLevel, "dBu");
  a->SetValue(0);
  b->SetRange(0, 259);
  b->SetMode(CNumValue::kDelayMs, "MS");
  b->SetValue(96);
  EXPECT_EQ(Text(a), "OFF");
  EXPECT_EQ(Text(b), "2.000MS");
  g_bChinese = 1;
  a->RefreshText();
  b->RefreshText();
  EXPECT_EQ(Text(a), "关闭");
  EXPECT_EQ(Text(b), "2.000毫秒");
  // Committing the Chinese OFF word reads it as the OFF level.
  FocusInto(a);
  TypeText("5");
  MoveFocusOn();
  EXPECT_EQ(a->GetValue(), 100);
  a->SetWindowText("关闭");
  EXPECT_EQ(a->GetValue(), 100) << "text set by the program is not a typed text";
}

TEST_F(NumEdit, ArrowButtonClickTakesTheFocusBackAndNotifies) {
  a->CreateSpinButton(5980);
  a->SetSpinMode(TRUE);
  FocusInto(b);
  SendMousePress(&a->SpinButton(), QPoint(30, 10));
  SendMouseRelease(&a->SpinButton(), QPoint(30, 10));
  ASSERT_TRUE(PumpUntil([this] { return a->HasFocus() != FALSE; }));
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{ChangeNoticeOf(*a, kFieldA)}));
  EXPECT_TRUE(a->IsActive());
  EXPECT_EQ(a->SpinButton().GetState(), CSpinBtn::STATE_ACTIVE);
}

}  // namespace

namespace {

// A page background with a caption over each column of the gallery.
class CGalleryPage : public CWindow {
public:
  std::vector<std::pair<QPoint, QString>> captions;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), CImageGenerator::Background());
    p.setPen(CImageGenerator::Text());
    p.setFont(MakeFont("Arial", -11));
    for (const auto& [at, text] : captions) p.drawText(at, text);
  }
};

TEST(NumEditGallery, EveryColourStateWithItsArrowButtonWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_NUM_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_NUM_PNG to a folder to save the gallery";
  EnsureQApplication();
  CImageStore::Instance().ClearRegistered();
  const char* states[] = {"normal", "focused", "disabled", "arrows", "arrows focused", "left lit", "right lit"};
  const FieldSetUp rows[] = {
      {CNumValue::kGain, 80, 320, 0.1, 20, "", 137},  {CNumValue::kCutFreq, 20, 20000, 0, 0, "", 1030},
      {CNumValue::kLevel, 0, 100, 1, 120, "dBu", 0},  {CNumValue::kDelayMs, 0, 259, 0, 0, "MS", 96},
      {CNumValue::kDelayCm, 0, 259, 0, 0, "CM", 120}, {CNumValue::kRatio, 1, 191, 0, 0, "", 16},
  };
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    CImageStore::Instance().SetLanguageSource([chinese] { return chinese != 0; });
    const QFont font = chinese ? MakeFont("微软雅黑", -12) : MakeFont("Arial", -12);
    CGalleryPage page;
    page.resize(20 + 7 * 96, 30 + 6 * 30);
    std::vector<CNumEdit*> fields;
    for (int col = 0; col < 7; ++col) page.captions.push_back({QPoint(12 + col * 96, 16), states[col]});
    for (int row = 0; row < 6; ++row) {
      for (int col = 0; col < 7; ++col) {
        auto* f = new CNumEdit(&page, 6000 + row * 7 + col);
        f->setFont(font);
        f->setGeometry(12 + col * 96, 26 + row * 30, 84, 20);
        SetUpField(*f, rows[row]);
        if (col >= 3) {
          f->CreateSpinButton(5980);
          f->SpinButton().SetBitmaps(800, 801, 802, 803);
          f->UpdateText();
          f->SetSpinMode(TRUE);
        }
        if (col == 1) f->SetActive(TRUE);
        if (col == 2) f->EnableEdit(FALSE);
        if (col >= 4) f->SpinButton().SetActiveLook(TRUE);
        if (col == 5) SendMouseMove(&f->SpinButton(), QPoint(3, 10));
        if (col == 6) SendMouseMove(&f->SpinButton(), QPoint(80, 10));
        fields.push_back(f);
      }
    }
    page.show();
    page.setFocus();
    PumpEvents();
    const QImage sheet = page.grab().toImage();
    const QString path = QDir(folder).filePath(chinese ? "num_fields_zh.png" : "num_fields_en.png");
    EXPECT_TRUE(sheet.save(path)) << path.toStdString();
  }
  g_bChinese = 0;
  CImageStore::Instance().SetLanguageSource(nullptr);
}

}  // namespace

}  // namespace KTV_SUITE_ID
