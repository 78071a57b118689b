/*
 * Holds off a window's person input for a while. Begin disables the given controls, installs an
 * application-wide event filter and starts a timer. End stops the timer, removes the filter,
 * enables the controls again and moves the focus. The timer is the window's own when the window is
 * a CWindow, and End then runs from OnTimer for TIMER_ID. Otherwise the timer is a single-shot
 * QTimer owned by this object, whose timeout calls End.
 */
#include "ReadFirstTime.h"

#include "Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

bool IsPersonsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return true;
    default: return false;
  }
}

}  // namespace

CReadFirstTime::CReadFirstTime(QWidget& window) : m_window(window) {}

CReadFirstTime::~CReadFirstTime() {
  // The filter is still installed only while running; without an application object there is
  // nothing to remove it from.
  if (m_running && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

void CReadFirstTime::Begin(std::vector<QWidget*> controls, QWidget* focusAfter) {
  m_running = true;
  m_controls.assign(controls.begin(), controls.end());
  m_focusAfter = focusAfter;
  for (QWidget* control : controls) control->setEnabled(false);
  QCoreApplication::instance()->installEventFilter(this);
  StartTimer();
}

bool CReadFirstTime::OnTimer(UINT id) {
  // Another timer id, or a tick after End, is reported as not handled here.
  if (id != TIMER_ID || !m_running) return false;
  End();
  return true;
}

void CReadFirstTime::End() {
  StopTimer();
  QCoreApplication::instance()->removeEventFilter(this);
  m_running = false;
  for (QWidget* control : m_controls)
    if (control) control->setEnabled(true);
  if (m_focusAfter) m_focusAfter->setFocus();
}

void CReadFirstTime::StartTimer() {
  if (CWindow* ours = TimerWindow()) {
    ours->SetTimer(TIMER_ID, MS);
    return;
  }
  if (!m_ownTimer) {
    m_ownTimer = new QTimer(this);
    m_ownTimer->setSingleShot(true);
    connect(m_ownTimer, &QTimer::timeout, this, [this] { End(); });
  }
  m_ownTimer->start(MS);
}

void CReadFirstTime::StopTimer() {
  if (CWindow* ours = TimerWindow()) ours->KillTimer(TIMER_ID);
  if (m_ownTimer) m_ownTimer->stop();
}

CWindow* CReadFirstTime::TimerWindow() const { return dynamic_cast<CWindow*>(&m_window); }

bool CReadFirstTime::IsInWindow(QObject* object) const {
  auto* widget = qobject_cast<QWidget*>(object);
  // Input to other windows passes through, so only this window and its descendants are held.
  return widget && (widget == &m_window || m_window.isAncestorOf(widget));
}

// A key that would start a shortcut is claimed here too (its override
// accepted), so it comes as a key press, which goes nowhere.
bool CReadFirstTime::eventFilter(QObject* watched, QEvent* event) {
  if (!m_running || !IsInWindow(watched)) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  // Other events, painting and focus among them, still reach the window.
  return IsPersonsInput(event->type());
}
