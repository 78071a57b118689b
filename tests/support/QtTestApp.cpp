// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "QtTestApp.h"

#include "platform/Messages.h"
#include "platform/qt/PersonWaitCheck.h"
#include "platform/qt/ScreenLayout.h"
#include "platform/qt/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>

void EnsureQApplication() {
  if (QApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The program's own 96-dpi screen layout, so suites see what it draws.
  PrepareScreenLayout();
  static int argc = 1;
  static char name[] = "ktv_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  // A window asked while a lock the link needs is held fails the test that
  // asked, wherever it was asked (an exception would not cross Qt's event
  // handlers); the program then goes on as it would, so the test ends.
  CPersonWaitCheck::SetFaultHandler([](const std::string& fault) { ADD_FAILURE() << fault; });
}

namespace {

// A wait looks at its condition again every kPumpLookAgainMs when no event
// comes: another thread (a simulator, the I/O thread) may change it without
// posting one.
long long g_pumpWakeUps = 0;

// What is pending now, without waiting for more.
void RunPending() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop, the thread asleep while nothing arrives, until
// `done` holds or `boundMs` passed.
bool Wait(const std::function<bool()>& done, int boundMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(std::clamp(boundMs, 1, kPumpLookAgainMs));
  for (;;) {
    ++g_pumpWakeUps;
    if (done()) return true;
    if (elapsed.elapsed() >= boundMs) return done();
    QCoreApplication::sendPostedEvents();
    // Unlike the overload with a time limit, this one sleeps until an event
    // or a timer (the wake-up at the latest) is due.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace

void PumpEvents(int ms) {
  RunPending();
  if (ms <= 0) return;
  QElapsedTimer elapsed;
  elapsed.start();
  Wait([&elapsed, ms] { return elapsed.elapsed() >= ms; }, ms);
  RunPending();
}

bool PumpUntil(const std::function<bool()>& done, int boundMs) { return Wait(done, boundMs); }

long long PumpWakeUps() { return g_pumpWakeUps; }

bool ShowActive(QWidget* top) {
  top->show();
  top->raise();
  top->activateWindow();
  QApplication::setActiveWindow(top);
  return PumpUntil([top] { return QApplication::activeWindow() == top->window(); });
}

bool GiveFocus(QWidget* w) {
  w->setFocus(Qt::OtherFocusReason);
  return PumpUntil([w] { return QApplication::focusWidget() == w; });
}

namespace {

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
  const QPointF local(pos);
  QMouseEvent e(type, local, QPointF(w->mapToGlobal(pos)), button, buttons, modifiers);
  QCoreApplication::sendEvent(w, &e);
}

QString DefaultText(int qtKey, Qt::KeyboardModifiers modifiers, QString text) {
  if (!text.isEmpty() || (modifiers & Qt::ControlModifier)) return text;
  if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde) {
    QChar c(qtKey);
    return (modifiers & Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
  }
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return QStringLiteral("\r");
  if (qtKey == Qt::Key_Tab) return QStringLiteral("\t");
  if (qtKey == Qt::Key_Escape) return QString(QChar(0x1B));
  return text;
}

void SendKeyEvent(QObject* receiver, QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, QString text,
                  bool autoRepeat = false) {
  // Shift+Tab arrives as Backtab, as from a real keyboard.
  if (qtKey == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)) qtKey = Qt::Key_Backtab;
  QKeyEvent e(type, qtKey, modifiers, DefaultText(qtKey, modifiers, std::move(text)), autoRepeat);
  QCoreApplication::sendEvent(receiver, &e);
}

}  // namespace

void SendMouseMove(QWidget* w, QPoint pos, Qt::MouseButtons buttons) {
  SendMouse(w, QEvent::MouseMove, pos, Qt::NoButton, buttons, Qt::NoModifier);
}

void SendMousePress(QWidget* w, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  SendMouse(w, QEvent::MouseButtonPress, pos, button, button, modifiers);
}

void SendMouseRelease(QWidget* w, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  SendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
}

void SendClick(QWidget* w, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  SendMousePress(w, pos, button, modifiers);
  SendMouseRelease(w, pos, button, modifiers);
}

void SendDoubleClick(QWidget* w, QPoint pos, Qt::MouseButton button) {
  SendMouse(w, QEvent::MouseButtonDblClick, pos, button, button, Qt::NoModifier);
}

void DoubleClick(QWidget* w, QPoint pos) {
  SendClick(w, pos);
  SendDoubleClick(w, pos);
  SendMouseRelease(w, pos);
}

void SendWheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta), buttons, modifiers,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

void SendEnter(QWidget* w, QPoint pos) {
  const QPointF local(pos);
  QEnterEvent e(local, local, QPointF(w->mapToGlobal(pos)));
  QCoreApplication::sendEvent(w, &e);
}

void SendLeave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QCoreApplication::sendEvent(w, &e);
}

void SendFocusOut(QWidget* w) {
  QFocusEvent e(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(w, &e);
}

void SendKey(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers, QString text) {
  SendKeyEvent(w, QEvent::KeyPress, qtKey, modifiers, std::move(text));
}

void SendKeyRelease(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers, QString text) {
  SendKeyEvent(w, QEvent::KeyRelease, qtKey, modifiers, std::move(text));
}

void SendKeyRepeat(QWidget* w, int qtKey) { SendKeyEvent(w, QEvent::KeyPress, qtKey, Qt::NoModifier, {}, true); }

void SendKeyStroke(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers) {
  SendKey(w, qtKey, modifiers);
  SendKeyRelease(w, qtKey, modifiers);
}

void SendKeyStrokeToWindow(QWidget* top, int qtKey, Qt::KeyboardModifiers modifiers) {
  QWindow* window = top->window()->windowHandle();
  ASSERT_NE(window, nullptr) << "the window was never shown";
  SendKeyEvent(window, QEvent::KeyPress, qtKey, modifiers, {});
  SendKeyEvent(window, QEvent::KeyRelease, qtKey, modifiers, {});
}

Qt::Key KeyOfChar(QChar c) {
  const char16_t u = c.toUpper().unicode();
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) return static_cast<Qt::Key>(u);
  switch (u) {
    case '.': return Qt::Key_Period;
    case '-': return Qt::Key_Minus;
    case ' ': return Qt::Key_Space;
    default: return Qt::Key_unknown;
  }
}

void TypeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    SendKey(w, KeyOfChar(c), modifiers, QString(c));
    SendKeyRelease(w, KeyOfChar(c), modifiers, QString(c));
  }
}

void TypeText(const QString& text) {
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr) << "no widget has the focus";
  TypeText(w, text);
}

bool TypeKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  SendKey(focus, qtKey, modifiers);
  // The press may move the focus; the release goes where it is now, as a
  // real key's release does.
  if (QWidget* now = QApplication::focusWidget()) SendKeyRelease(now, qtKey, modifiers);
  return true;
}

ManualTimers::ManualTimers() { CWindow::SetTimersManual(true); }

ManualTimers::~ManualTimers() { CWindow::SetTimersManual(false); }

bool DeliverTimer(CWindow& window, unsigned id) {
  if (!window.IsTimerRunning(id)) return false;
  window.Send(WM_TIMER, id, 0);
  return true;
}

QImage RenderWidget(QWidget* w) {
  QImage image(w->size(), QImage::Format_ARGB32);
  image.fill(Qt::black);
  w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

QImage SolidImage(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

#endif
