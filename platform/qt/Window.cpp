#include "Window.h"

#include "GestureGuard.h"
#include "ResourceTypes.h"
#include "WindowHandle.h"
#include "WindowHooks.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimerEvent>

#include <atomic>
#include <cstdint>

namespace {

// A posted message on its way to the UI thread.
class CPostedMessageEvent : public QEvent {
public:
  CPostedMessageEvent(UINT msg, WPARAM wParam, LPARAM lParam)
      : QEvent(Type()), m_msg(msg), m_wParam(wParam), m_lParam(lParam), m_sequence(++s_lastSequence) {}
  static QEvent::Type Type() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  UINT m_msg;
  WPARAM m_wParam;
  LPARAM m_lParam;
  // Posting order over every thread: what RemovePendingMessages cuts at.
  std::uint64_t m_sequence;
  static std::atomic<std::uint64_t> s_lastSequence;
};

std::atomic<std::uint64_t> CPostedMessageEvent::s_lastSequence{0};

}  // namespace

CWindow::CWindow(QWidget* parent, int id) : QWidget(parent), m_id(id), m_handle(new CWindowHandle(this)) {
  CWindowHooks::Install();
}

CWindow::~CWindow() {
  // Posts from other threads must stop reaching this object before it goes.
  m_handle->Detach();
}

BOOL CWindow::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  QCoreApplication::postEvent(this, new CPostedMessageEvent(msg, wParam, lParam));
  return TRUE;
}

LRESULT CWindow::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (QThread::currentThread() != thread()) {
    // Other threads only post to windows; a send from one is a fault in the
    // caller, and quietly turning it into a post would hide it.
    qFatal("CWindow::Send of message 0x%x from another thread: post it instead", msg);
  }
  return OnMessage(msg, wParam, lParam);
}

LRESULT CWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
  if (msg == WM_COMMAND) return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
  if (msg == WM_TIMER) {
    // A gesture that lost its input steps no more while its end is on the way.
    if (!CGestureGuard::IsEnding(this)) OnTimer(static_cast<UINT>(wParam));
    return 0;
  }
  return 0;
}

bool CWindow::OnCommand(int /*id*/, UINT /*code*/) { return false; }

void CWindow::OnTimer(UINT /*id*/) {}

void CWindow::OnCancelMode(QMouseEvent& release) { mouseReleaseEvent(&release); }

CMessageTarget* CWindow::NotifyTarget() const {
  if (m_notifyTarget) return m_notifyTarget;
  for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
    if (auto* w = dynamic_cast<CWindow*>(p)) return w;
  }
  return nullptr;
}

LRESULT CWindow::NotifyParent(UINT code) {
  return SendToParent(WM_COMMAND, MAKELONG(static_cast<WORD>(m_id), static_cast<WORD>(code)), 0);
}

LRESULT CWindow::SendToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendMessage(NotifyTarget(), msg, wParam, lParam);
}

BOOL CWindow::PostToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
  return PostMessage(NotifyTarget(), msg, wParam, lParam);
}

namespace {
bool g_timersManual = false;
}

void CWindow::RemovePendingMessages(UINT msg) {
  // Every message of this kind posted so far and not yet handled is dropped
  // when its turn comes; the others keep their place and order.
  m_removedUpTo[msg] = CPostedMessageEvent::s_lastSequence.load();
}

void CWindow::SetTimersManual(bool manual) { g_timersManual = manual; }

bool CWindow::TimersManual() { return g_timersManual; }

void CWindow::SetTimer(UINT id, int ms) {
  KillTimer(id);
  if (g_timersManual) {
    m_timers[id] = 0;
    return;
  }
  int qtId = startTimer(ms < 1 ? 1 : ms);
  if (qtId != 0) m_timers[id] = qtId;
}

void CWindow::KillTimer(UINT id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return;
  if (it->second != 0) killTimer(it->second);
  m_timers.erase(it);
}

bool CWindow::IsTimerRunning(UINT id) const { return m_timers.count(id) != 0; }

void CWindow::timerEvent(QTimerEvent* event) {
  for (const auto& [id, qtId] : m_timers) {
    if (qtId == event->timerId()) {
      Send(WM_TIMER, id, 0);
      return;
    }
  }
  QWidget::timerEvent(event);
}

bool CWindow::event(QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    TakeFocusForPress(static_cast<QMouseEvent*>(event));
  }
  if (event->type() == CPostedMessageEvent::Type()) {
    auto* m = static_cast<CPostedMessageEvent*>(event);
    auto removed = m_removedUpTo.find(m->m_msg);
    if (removed == m_removedUpTo.end() || m->m_sequence > removed->second) {
      OnMessage(m->m_msg, m->m_wParam, m->m_lParam);
    }
    return true;
  }
  return QWidget::event(event);
}

void CWindow::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  OnMouseEnter();
}

void CWindow::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  OnMouseLeave();
}

void CWindow::TakeFocusForPress(QMouseEvent* event) {
  if (m_takesFocusOnPress && event->button() == Qt::LeftButton && isEnabled() && !hasFocus()) {
    setFocus(Qt::MouseFocusReason);
  }
}

void CWindow::SetTakesFocusOnPress(bool on) {
  m_takesFocusOnPress = on;
  // The press itself gives the focus (as above); Qt's own click focus would
  // come before the pre-translation of the press, so it stays off.
  if (on) setFocusPolicy(Qt::TabFocus);
}

QWidget* CWindow::GetFocus() { return QApplication::focusWidget(); }

bool CWindow::focusNextPrevChild(bool /*next*/) { return false; }

void CWindow::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  OnSetFocus(CWindowHooks::FocusBefore());
}

void CWindow::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Qt has already moved the focus when the old owner hears of it.
  OnKillFocus(QApplication::focusWidget());
}

BOOL CWindow::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

UINT CWindow::OnGetDlgCode() const { return 0; }

void CWindow::OnSetFocus(QWidget* /*oldFocus*/) {}

void CWindow::OnKillFocus(QWidget* /*newFocus*/) {}

void CWindow::SetWindowText(const std::string& text) {
  if (text == m_text) return;
  m_text = text;
  setAccessibleName(QString::fromStdString(text));
  OnWindowTextChanged();
}

void CWindow::InvalidateParentRect() {
  if (QWidget* p = parentWidget()) p->update(geometry());
}

BOOL CWindow::EnableWindow(BOOL enable) {
  BOOL wasDisabled = !isEnabled();
  setEnabled(enable != FALSE);
  return wasDisabled;
}

void CWindow::ShowWindow(int cmdShow) { setVisible(cmdShow != 0); }

CWindow* CWindow::GetDlgItem(int id) const {
  for (QObject* child : children()) {
    // dynamic_cast, not qobject_cast: the window classes carry no meta-object
    // of their own, so qobject_cast would take any QWidget for a CWindow.
    auto* window = dynamic_cast<CWindow*>(child);
    if (window && window->GetDlgCtrlID() == id) return window;
  }
  return nullptr;
}

void CWindow::ApplyTemplate(const ControlTemplate& entry, bool chinese) {
  m_id = entry.id;
  m_style = entry.style;
  setGeometry(entry.rect);
  SetWindowText(ScriptText(chinese, entry.captionZh, entry.caption));
  setEnabled(!entry.disabled);
  PreSubclassWindow();
  if (entry.hidden) {
    setVisible(false);
  } else if (parentWidget() && parentWidget()->isVisible()) {
    setVisible(true);
  }
}
