// One QApplication for a GUI test binary, created at first use (offscreen
// when no platform was chosen), and helpers that feed widgets synthetic
// input without a real pointer or keyboard. Every helper delivers its event
// at once through the application, so the window layer's pre-translation
// sees it exactly as it sees real input.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <functional>

#include <gtest/gtest.h>

class QWidget;
class CWindow;

// The application, and the suites' rule that a window asked under a lock the
// link needs fails the test (PersonWaitCheck.h).
void EnsureQApplication();
// Runs what is pending, then the event loop until `ms` have passed (posted
// events and timers run), the thread asleep while nothing arrives.
void PumpEvents(int ms = 0);
// Runs the event loop until `done` holds or `boundMs` passed (a bound for a
// hang, never a pace: a machine busy three times over its cores still gets
// there well within it); returns `done()`. The thread sleeps until an event
// comes, looking at `done` after each and every few milliseconds, for what
// another thread changes without posting an event.
bool PumpUntil(const std::function<bool()>& done, int boundMs = 120000);
// How often a wait looks again at what it waits for when no event comes.
constexpr int kPumpLookAgainMs = 10;
// How many times the waits above have woken so far: once as each begins,
// then once for each event or look-again tick. A wait that sleeps while
// nothing happens wakes about once a tick, however busy the machine; one
// that spins, thousands of times.
long long PumpWakeUps();

// Shows a top-level window and makes it the active one, so focus changes
// deliver their focus events; false when it did not become active in time.
bool ShowActive(QWidget* top);
// Gives `w` the keyboard focus (its window must be active); false when the
// focus did not arrive.
bool GiveFocus(QWidget* w);

// Synthetic mouse input, delivered at once.
void SendMouseMove(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton);
void SendMousePress(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void SendMouseRelease(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press and release at one point.
void SendClick(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The second press of a double click, the event Qt delivers between the
// first click's release and the second release.
void SendDoubleClick(QWidget* w, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
// The whole of a double click: press, release, the double click, release.
void DoubleClick(QWidget* w, QPoint pos);
// One wheel step is a delta of 120 (positive away from the user).
void SendWheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButtons buttons = Qt::NoButton);
void SendEnter(QWidget* w, QPoint pos = QPoint(1, 1));
void SendLeave(QWidget* w);
// A focus-out event alone, as when the window loses the activation.
void SendFocusOut(QWidget* w);

// Synthetic keys to a widget: the key going down, the key coming up, and
// both. `text` defaults to the key's character for printable keys without
// Ctrl; Tab with Shift arrives as Backtab, as from a keyboard.
void SendKey(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QString text = {});
void SendKeyRelease(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QString text = {});
void SendKeyStroke(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The press a keyboard repeats while the key stays down (auto-repeat).
void SendKeyRepeat(QWidget* w, int qtKey);
// A key going down and up as the keyboard delivers it: to the window of
// `top`, which gives it to the widget holding its focus, or keeps it when
// nothing in it has the focus (a disabled window's focus went with its input).
void SendKeyStrokeToWindow(QWidget* top, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press and release to the widget that holds the focus, as typing does;
// false when nothing has the focus.
bool TypeKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The key a keyboard has for `c`: digits, letters, '.', '-' and space;
// Qt::Key_unknown for the rest.
Qt::Key KeyOfChar(QChar c);
// Types `text` at `w`, each character a key going down and up with its text
// (a capital with Shift); a character without a key comes as text alone.
void TypeText(QWidget* w, const QString& text);
// The same at the widget that holds the focus (it fails the test when none does).
void TypeText(const QString& text);

// Timers that tests deliver: while one of these lives, SetTimer starts no
// real timer (so pumping events never fires one) and DeliverTimer runs the
// window's tick for an id it has running.
class ManualTimers {
public:
  ManualTimers();
  ~ManualTimers();
  ManualTimers(const ManualTimers&) = delete;
  ManualTimers& operator=(const ManualTimers&) = delete;
};
// One tick of timer `id`; false (and no tick) when the window has no such timer running.
bool DeliverTimer(CWindow& window, unsigned id);

// The widget as painted, at one pixel per unit.
QImage RenderWidget(QWidget* w);
// A one-colour image (tests register one per resource id).
QImage SolidImage(int width, int height, QRgb colour);

class QtFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureQApplication(); }
};
