// A gesture in progress ends when its control can no longer hear the input
// that would end it: the control or its window disabled (as a transfer
// covers every window), its page hidden, its window deactivated, or the
// mouse's release going to another window. Each kind of control that holds
// a gesture is pressed (and dragged) with real mouse events, interrupted by
// one of these alone (no release follows the others), given its input and
// focus back, and then run through every timer it has: nothing steps,
// repeats or drags any more, and the page hears a change still pending once.
// A key held in a field or on a fader repeats only while its control keeps
// the focus it was pressed in.
#include "NumFieldTestKit.h"

#include "support/ModelRootFrames.h"
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BitmapSlider.h"
#include "controls/ButtonMessages.h"
#include "controls/CFStatic.h"
#include "controls/COM_EXT_LIMStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/NumValue.h"
#include "controls/SpinBtn.h"
#include "controls/XPButton.h"
#include "controls/xSkinButton.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/GestureGuard.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/WindowStyles.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QLineEdit>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr int kFieldId = 6100;
constexpr int kSpinId = 6120;
constexpr int kArrowButtonId = 6140;
constexpr int kOtherFieldId = 6101;
constexpr int kFaderId = 3851;
constexpr int kGraphId = 1200;
constexpr int kCurveId = 1300;
constexpr int kButtonId = 3900;
constexpr int kFirstImage = 64101;
// Each timer is delivered this often after the gesture ended.
constexpr int kTicks = 3;

// `w` shown and active, the platform's own word of it come too (a word
// still on its way would take the activation from a later window).
bool Activate(QWidget* w) {
  return ShowActive(w) && PumpUntil([w] { return QGuiApplication::focusWindow() == w->windowHandle(); });
}

// The page around the controls: records every notice, and takes the EQ
// graph's notices as the EQ pages do (which stops their repeat).
class CGesturePage : public CRecordingWindow {
public:
  using CRecordingWindow::CRecordingWindow;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_EQGRAPH_CHANGED && graph) graph->m_bReleased = FALSE;
    return CRecordingWindow::OnMessage(msg, wParam, lParam);
  }
  size_t CommandsFrom(int id) const {
    size_t n = 0;
    for (const auto& [from, code] : Commands()) n += from == id && code == 0 ? 1 : 0;
    return n;
  }
  CFStatic* graph = nullptr;
};

// A control holding a gesture, as one kind of control makes it.
struct HeldControl {
  CWindow* control = nullptr;
  // Presses (and drags) with the mouse, the button kept down.
  std::function<void()> hold;
  // The pointer moving on over the control once the button is up: a drag
  // that did not end would follow it.
  std::function<void()> moveOn;
  std::vector<UINT> timers;
  // What the gesture steps or moves.
  std::function<int()> shown;
  // The change notices the page heard, and how many the end of the gesture
  // gives (one while a change is pending).
  std::function<size_t()> notices;
  size_t noticesAtTheEnd = 0;
};

// A kind of control, as a fixture's member makes it.
template <class Fixture, class Made>
struct Kind {
  const char* name;
  Made (Fixture::*make)();
};

class GestureEnds : public QtFixture {
protected:
  void SetUp() override {
    ResetShellGlobals();
    g_nAppMode = 1;
    g_bShowOtherCurves = TRUE;
    for (int i = 0; i < 8; ++i) CImageStore::Instance().Register(kFirstImage + i, SolidImage(66, 20, 0xff404040u));
    CImageStore::Instance().Register(kFirstImage + 8, SolidImage(30, 160, 0xff203040u));
    CImageStore::Instance().Register(kFirstImage + 9, SolidImage(20, 20, 0xffd0d0d0u));
    elsewhere.resize(200, 100);
    elsewhere.move(700, 0);
    // Shown and active before the control's window comes: a late activation
    // would take the input from the control in the middle of a case.
    ASSERT_TRUE(Activate(&elsewhere));
  }
  void TearDown() override {
    top.reset();
    CImageStore::Instance().ClearRegistered();
    ResetShellGlobals();
    g_nAppMode = 1;
  }

  // A fresh window and page, active, for one case.
  void NewWindow() {
    top.reset();
    top = std::make_unique<CWindow>();
    top->resize(660, 300);
    page = new CGesturePage(top.get());
    page->resize(660, 300);
    ASSERT_TRUE(Activate(top.get()));
  }
  CKTV_OutData& Out(int i) { return *world.Data().GetOutData(i); }

  CNumEdit* AddField(int id, QRect at) {
    auto* field = new CNumEdit(page, id);
    field->setGeometry(at);
    field->SetMode(CNumValue::kWholeUnit, "ms");
    field->show();
    return field;
  }
  CNumSpin* AddSpin(CNumEdit* field) {
    auto* spin = new CNumSpin(page, kSpinId);
    spin->setGeometry(field->geometry().right() + 4, field->y(), 16, 20);
    spin->SetStyle(UDS_ARROWKEYS);
    spin->SetBuddy(field);
    spin->SetRange(50, 5000);
    spin->SetPos(1000);
    spin->show();
    return spin;
  }
  CBitmapSlider* AddFader() {
    auto* fader = new CBitmapSlider(page, kFaderId);
    fader->move(300, 20);
    fader->SetChannelBitmaps(kFirstImage + 8, 0, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
    fader->SetThumbBitmaps(kFirstImage + 9, 0, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
    fader->SetRange(0, 240, FALSE);
    fader->SetMargin(5, 1, 1, 1);
    fader->SetPos(100);
    fader->show();
    return fader;
  }

public:
  // ---- The kinds of control that hold a gesture ---------------------------------------

  // The spin beside a field, its lower arrow held: one step at once, the
  // page told at the release.
  HeldControl SpinArrow() {
    CNumEdit* field = AddField(kFieldId, QRect(10, 10, 66, 20));
    CNumSpin* spin = AddSpin(field);
    return HeldControl{
        .control = spin,
        .hold = [spin] { SendMousePress(spin, QPoint(8, 16)); },
        .moveOn = [spin] { SendMouseMove(spin, QPoint(8, 17)); },
        .timers = {CNumSpin::ARROW_REPEAT_TIMER_ID, CNumSpin::NOTICE_TIMER_ID},
        .shown = [field] { return field->GetValue(); },
        .notices = [this] { return page->CommandsFrom(kSpinId); },
        .noticesAtTheEnd = 1,
    };
  }
  // The arrow button a delay field lays over itself, its right arrow held
  // until it repeats: each repeat tells the page at once.
  HeldControl ArrowButton() {
    CNumEdit* field = AddField(kFieldId, QRect(10, 10, 66, 20));
    CNumSpin* spin = AddSpin(field);
    field->CreateSpinButton(kArrowButtonId);
    field->SpinButton().SetBitmaps(kFirstImage, kFirstImage + 1, kFirstImage + 2, kFirstImage + 3);
    field->SetSpinTarget(kSpinId, spin);
    field->SetSpinMode(TRUE);
    field->SetValue(1000);
    CSpinBtn* button = &field->SpinButton();
    return HeldControl{
        .control = button,
        .hold =
            [field, button] {
              field->SetFocus();
              ASSERT_TRUE(PumpUntil([field] { return field->HasFocus() != FALSE; }));
              SendMousePress(button, QPoint(60, 10));
              ASSERT_TRUE(PumpUntil([field] { return field->HasFocus() != FALSE; }));
              SendMouseMove(button, QPoint(61, 10), Qt::LeftButton);
              button->Send(WM_MOUSEHOVER, 0, 0);
              ASSERT_TRUE(DeliverTimer(*button, CSpinBtn::REPEAT_TIMER_ID)) << "the held arrow repeats";
            },
        .moveOn = [button] { SendMouseMove(button, QPoint(62, 10)); },
        .timers = {CSpinBtn::REPEAT_TIMER_ID},
        .shown = [field] { return field->GetValue(); },
        .notices = [this] { return page->CommandsFrom(kSpinId) + page->Count(WM_LINKED_SPIN); },
    };
  }
  // A fader's thumb dragged 30 rows down.
  HeldControl FaderThumb() {
    CBitmapSlider* fader = AddFader();
    return HeldControl{
        .control = fader,
        .hold =
            [fader] {
              const int y = fader->Geometry().Pos2Pixel(fader->GetPos());
              SendMousePress(fader, QPoint(15, y));
              SendMouseMove(fader, QPoint(15, y + 30), Qt::LeftButton);
            },
        .moveOn = [fader] { SendMouseMove(fader, QPoint(15, 150)); },
        .timers = {CBitmapSlider::kMoveTimer},
        .shown = [fader] { return fader->GetPos(); },
        .notices = [this] { return page->Count(WM_SLIDER_MOVED); },
        .noticesAtTheEnd = 1,
    };
  }
  // The EQ graph's handle of output 1's band 6 dragged up and right.
  HeldControl GraphHandle() {
    auto* graph = new CFStatic(page, kGraphId);
    graph->resize(640, 260);
    graph->SetNotifyWnd(page);
    page->graph = graph;
    graph->Attach(&world.Data(), 4);
    graph->ShowOutputChannel(0);
    graph->SetDrawMode(4);
    graph->show();
    CFilter* band = Out(0).GetEQ().GetAt(5);
    return HeldControl{
        .control = graph,
        .hold =
            [graph, band] {
              const CPoint c = band->GetCenterHandle().CenterPoint();
              SendMouseMove(graph, QPoint(c.x, c.y));
              SendMousePress(graph, QPoint(c.x, c.y));
              SendMouseMove(graph, QPoint(c.x + 60, c.y - 40), Qt::LeftButton);
            },
        .moveOn =
            [graph, band] {
              const CPoint c = band->GetCenterHandle().CenterPoint();
              SendMouseMove(graph, QPoint(c.x + 120, c.y + 90));
            },
        .timers = {CFStatic::TIMER_NOTICE},
        .shown = [band] { return band->GetFreq() * 1000 + band->GetGainCode(); },
        .notices = [this] { return page->Count(WM_EQGRAPH_CHANGED); },
        .noticesAtTheEnd = 1,
    };
  }
  // The limiter graph's threshold dot (with buddies, as in the advanced
  // settings) dragged up.
  HeldControl ThresholdDot() {
    CNumEdit* field = AddField(kFieldId, QRect(10, 200, 66, 20));
    CNumSpin* spin = AddSpin(field);
    spin->SetRange(0, 420);
    auto* curve = new CCOM_EXT_LIMStatic(page, kCurveId);
    curve->setGeometry(300, 10, 200, 150);
    curve->SetKTVData(&world.Data());
    curve->RecalcLayout();
    curve->SetScaleMode(3);
    curve->SetLimitBuddies(spin, field);
    Out(1).SetLimThreshold(300);
    curve->SelectChannel(1);
    curve->show();
    return HeldControl{
        .control = curve,
        .hold =
            [curve] {
              const CPoint c = curve->Layout().DotRect(curve->GetLimThreshold()).CenterPoint();
              SendMouseMove(curve, QPoint(c.x, c.y));
              SendMousePress(curve, QPoint(c.x, c.y));
              SendMouseMove(curve, QPoint(c.x, 70), Qt::LeftButton);
            },
        .moveOn = [curve] { SendMouseMove(curve, QPoint(100, 120)); },
        .timers = {},
        .shown = [this] { return Out(1).GetLimThreshold(); },
        .notices = [] { return size_t{0}; },
    };
  }
  // A button that repeats while held (the XP-style button).
  HeldControl RepeatButton() {
    auto* button = new CXPButton(page, kButtonId);
    button->SetRepeat(TRUE);
    return HeldRepeatingButton(button, CXPButton::kRepeatTimer, WM_XP_REPEAT);
  }
  // The skinned button with its press-and-hold repeat.
  HeldControl SkinRepeatButton() {
    auto* button = new CxSkinButton(page, kButtonId);
    button->SetPressRepeat(7);
    return HeldRepeatingButton(button, CxSkinButton::kRepeatTimer, WM_SKIN_REPEAT);
  }

protected:
  // A fresh window with a control of `kind` in it; false after a fatal failure.
  template <class Fixture, class Made>
  bool MakeInNewWindow(const Kind<Fixture, Made>& kind, Made* made) {
    NewWindow();
    if (HasFatalFailure()) return false;
    *made = (static_cast<Fixture*>(this)->*kind.make)();
    return true;
  }
  // The same, its gesture begun and what it posted handled.
  bool HoldInNewWindow(const Kind<GestureEnds, HeldControl>& kind, HeldControl* held) {
    if (!MakeInNewWindow(kind, held)) return false;
    held->hold();
    if (HasFatalFailure()) return false;
    PumpEvents();
    return true;
  }
  // A button held until it has repeated once: each repeat posts `repeat`.
  HeldControl HeldRepeatingButton(CWindow* button, UINT timer, UINT repeat) {
    button->setGeometry(10, 100, 80, 24);
    button->show();
    return HeldControl{
        .control = button,
        .hold =
            [button, timer] {
              SendMousePress(button, QPoint(40, 12));
              ASSERT_TRUE(DeliverTimer(*button, timer)) << "the held button repeats";
            },
        .moveOn = [button] { SendMouseMove(button, QPoint(41, 12)); },
        .timers = {timer},
        .shown = [this, repeat] { return static_cast<int>(page->Count(repeat)); },
        .notices = [this] { return page->CommandsFrom(kButtonId); },
    };
  }
  // Every timer the control has, each delivered kTicks times, what they post handled.
  void DeliverEveryTimer(CWindow& control, const std::vector<UINT>& timers) {
    for (int tick = 0; tick < kTicks; ++tick) {
      for (UINT id : timers) {
        DeliverTimer(control, id);
        PumpEvents();
      }
    }
  }

  ManualTimers manual;
  ModelRootWorld world;
  CWindow elsewhere;  // another window: the transfer's cover, a popup, another program
  std::unique_ptr<CWindow> top;
  CGesturePage* page = nullptr;
};

const Kind<GestureEnds, HeldControl> kControlKinds[] = {
    {"a spin's arrow", &GestureEnds::SpinArrow},
    {"a delay field's arrow button", &GestureEnds::ArrowButton},
    {"a fader's thumb", &GestureEnds::FaderThumb},
    {"an EQ graph's handle", &GestureEnds::GraphHandle},
    {"a limiter graph's threshold dot", &GestureEnds::ThresholdDot},
    {"a repeating button", &GestureEnds::RepeatButton},
    {"a repeating skinned button", &GestureEnds::SkinRepeatButton},
};

// What takes the input away from the held control, and what gives it back.
// Each ends the gesture by its own event alone: no release follows it, so
// a control left holding after it would step, repeat or drag on.
struct Interruption {
  const char* name;
  std::function<void(CWindow& top, CWindow& page, CWindow& control, CWindow& elsewhere)> takeAway;
  std::function<void(CWindow& top, CWindow& page, CWindow& control)> giveBack;
};
const Interruption kInterruptions[] = {
    {"its window disabled, as a transfer covers it",
     [](CWindow& top, CWindow&, CWindow&, CWindow&) { top.setEnabled(false); },
     [](CWindow& top, CWindow&, CWindow&) { top.setEnabled(true); }},
    {"the control disabled", [](CWindow&, CWindow&, CWindow& control, CWindow&) { control.setEnabled(false); },
     [](CWindow&, CWindow&, CWindow& control) { control.setEnabled(true); }},
    {"its page hidden", [](CWindow&, CWindow& page, CWindow&, CWindow&) { page.hide(); },
     [](CWindow&, CWindow& page, CWindow&) { page.show(); }},
    {"its window deactivated",
     [](CWindow&, CWindow&, CWindow&, CWindow& elsewhere) { ASSERT_TRUE(Activate(&elsewhere)); },
     [](CWindow& top, CWindow&, CWindow&) { ASSERT_TRUE(Activate(&top)); }},
    {"the release going to another window",
     [](CWindow&, CWindow&, CWindow&, CWindow& elsewhere) { SendMouseRelease(&elsewhere, QPoint(20, 20)); },
     [](CWindow&, CWindow&, CWindow&) {}},
};

TEST_F(GestureEnds, AnInterruptedGestureNeverStepsAgainAndTellsItsPendingChangeOnce) {
  for (const auto& kind : kControlKinds) {
    for (const Interruption& interruption : kInterruptions) {
      SCOPED_TRACE(std::string(kind.name) + ", " + interruption.name);
      HeldControl held;
      if (!HoldInNewWindow(kind, &held)) return;
      // Left alone, it goes on: only the interruption may end it.
      for (UINT id : held.timers) ASSERT_TRUE(held.control->IsTimerRunning(id)) << id;
      const int shownBefore = held.shown();
      const size_t noticesBefore = held.notices();
      QWidget* focusAtTheHold = QApplication::focusWidget();
      interruption.takeAway(*top, *page, *held.control, elsewhere);
      PumpEvents();
      interruption.giveBack(*top, *page, *held.control);
      PumpEvents();
      // The focus back where it was (a field's arrow button steps only
      // while its field has it): a gesture still held would go on now.
      if (focusAtTheHold) {
        ASSERT_TRUE(GiveFocus(focusAtTheHold));
      }
      DeliverEveryTimer(*held.control, held.timers);
      held.moveOn();
      DeliverEveryTimer(*held.control, held.timers);
      EXPECT_EQ(held.shown(), shownBefore) << "a step, repeat or drag after the gesture ended";
      EXPECT_EQ(held.notices() - noticesBefore, held.noticesAtTheEnd);
    }
  }
}

// A control deleted in the middle of its gesture is forgotten: the focus
// moving on afterwards touches nothing of it, nor takes another control made
// in its place (most likely at its address) for the one holding the mouse.
TEST_F(GestureEnds, AControlDeletedInTheMiddleOfItsGestureIsForgotten) {
  NewWindow();
  HeldControl held = FaderThumb();
  held.hold();
  CNumEdit* other = AddField(kOtherFieldId, QRect(10, 250, 66, 20));
  delete held.control;
  AddFader();
  ASSERT_TRUE(GiveFocus(other->LineEdit()));
  EXPECT_EQ(CGestureGuard::MouseHolder(), nullptr);
}

// ---- Keys -------------------------------------------------------------------------------

// A control stepped by a held key.
struct KeyedControl {
  QWidget* focus = nullptr;  // where the key goes
  std::function<int()> shown;
  std::function<size_t()> notices;
};

class HeldKeyEnds : public GestureEnds {
public:
  KeyedControl FieldWithSpin() {
    CNumEdit* field = AddField(kFieldId, QRect(10, 10, 66, 20));
    AddSpin(field);
    return {field->LineEdit(), [field] { return field->GetValue(); }, [this] { return page->CommandsFrom(kSpinId); }};
  }
  KeyedControl Fader() {
    CBitmapSlider* fader = AddFader();
    return {fader, [fader] { return fader->GetPos(); }, [this] { return page->Count(WM_SLIDER_MOVED); }};
  }
};

const Kind<HeldKeyEnds, KeyedControl> kKeyedKinds[] = {
    {"a field with a spin", &HeldKeyEnds::FieldWithSpin},
    {"a fader", &HeldKeyEnds::Fader},
};

// Disabling or deactivating the window takes the focus from the control as
// well, so those rows end the key for either reason; hiding the page leaves
// the focus where it was.
struct KeyInterruption {
  const char* name;
  std::function<void(CWindow& top, CWindow& page, QWidget& other, CWindow& elsewhere)> takeAwayAndGiveBack;
  int repeatsThatStep;
};
const KeyInterruption kKeyInterruptions[] = {
    {"nothing: the key repeats", [](CWindow&, CWindow&, QWidget&, CWindow&) {}, 3},
    {"its window disabled and enabled again",
     [](CWindow& top, CWindow&, QWidget&, CWindow&) {
       top.setEnabled(false);
       PumpEvents();
       top.setEnabled(true);
     },
     0},
    {"the focus in another field and back",
     [](CWindow&, CWindow&, QWidget& other, CWindow&) { ASSERT_TRUE(GiveFocus(&other)); }, 0},
    {"its page hidden and shown again",
     [](CWindow&, CWindow& page, QWidget&, CWindow&) {
       page.hide();
       PumpEvents();
       page.show();
     },
     0},
    {"its window deactivated and activated again",
     [](CWindow& top, CWindow&, QWidget&, CWindow& elsewhere) {
       ASSERT_TRUE(Activate(&elsewhere));
       ASSERT_TRUE(Activate(&top));
     },
     0},
};

TEST_F(HeldKeyEnds, AHeldKeyRepeatsOnlyWhileItsControlKeepsTheFocus) {
  for (const auto& kind : kKeyedKinds) {
    for (const KeyInterruption& interruption : kKeyInterruptions) {
      SCOPED_TRACE(std::string(kind.name) + ", " + interruption.name);
      KeyedControl keyed;
      if (!MakeInNewWindow(kind, &keyed)) return;
      CNumEdit* other = AddField(kOtherFieldId, QRect(10, 250, 66, 20));
      ASSERT_TRUE(GiveFocus(keyed.focus));
      SendKey(keyed.focus, Qt::Key_Down);
      PumpEvents();
      const int shownBefore = keyed.shown();
      const size_t noticesBefore = keyed.notices();
      interruption.takeAwayAndGiveBack(*top, *page, *other->LineEdit(), elsewhere);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(GiveFocus(keyed.focus));
      for (int i = 0; i < 3; ++i) SendKeyRepeat(keyed.focus, Qt::Key_Down);
      PumpEvents();
      EXPECT_EQ(std::abs(keyed.shown() - shownBefore), interruption.repeatsThatStep);
      EXPECT_EQ(keyed.notices() - noticesBefore, static_cast<size_t>(interruption.repeatsThatStep));
    }
  }
}

// A key's repeat never reaches a control that did not see it go down.
TEST_F(HeldKeyEnds, ARepeatOfAKeyPressedElsewhereStepsNothing) {
  NewWindow();
  KeyedControl keyed = FieldWithSpin();
  CNumEdit* other = AddField(kOtherFieldId, QRect(10, 250, 66, 20));
  ASSERT_TRUE(GiveFocus(other->LineEdit()));
  SendKey(other->LineEdit(), Qt::Key_Down);
  ASSERT_TRUE(GiveFocus(keyed.focus));
  const int shownBefore = keyed.shown();
  SendKeyRepeat(keyed.focus, Qt::Key_Down);
  PumpEvents();
  EXPECT_EQ(keyed.shown(), shownBefore);
  // A fresh press steps, and its own repeat too.
  SendKey(keyed.focus, Qt::Key_Down);
  SendKeyRepeat(keyed.focus, Qt::Key_Down);
  EXPECT_EQ(keyed.shown(), shownBefore - 2);
}

}  // namespace

}  // namespace KTV_SUITE_ID
