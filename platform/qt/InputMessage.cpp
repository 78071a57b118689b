/*
 * Translates Qt key and mouse-button events into MSG records for the pre-translation hooks, and
 * answers GetKeyState from the modifier state. MessageFromEvent fills the record, taking key codes
 * from VirtualKeyFromQt and button flags from MouseKeyFlagsFrom. GetKeyState reads the modifiers
 * pinned by a live CCurrentModifiers, which shares g_current and g_haveCurrent with it. When no
 * such object is alive, it reads the keyboard's current modifiers instead.
 */
#include "InputMessage.h"

#include "KeyMapping.h"

#include "platform/Messages.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Modifiers of the input event in hand (set by CCurrentModifiers).
bool g_haveCurrent = false;
// Meaningful only while g_haveCurrent is true; each CCurrentModifiers saves both values and
// restores them, so nested scopes unwind in order.
Qt::KeyboardModifiers g_current;

constexpr UINT VK_MENU = 0x12;

UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
  const bool down = type == QEvent::MouseButtonPress;
  const bool dbl = type == QEvent::MouseButtonDblClick;
  switch (button) {
    case Qt::LeftButton: return dbl ? WM_LBUTTONDBLCLK : (down ? WM_LBUTTONDOWN : WM_LBUTTONUP);
    case Qt::RightButton: return dbl ? WM_RBUTTONDBLCLK : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    // A middle double click is reported as a plain middle press; any button other than left, right
    // and middle gives 0, which MessageFromEvent treats as no message.
    case Qt::MiddleButton: return dbl || down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return 0;
  }
}

// Packs x into the low and y into the high 16 bits, each truncated to a short first; x = -1, y = 5
// gives 0xFFFF | 5 << 16 = 0x0005FFFF.
LPARAM PointParam(QPoint p) {
  return static_cast<LPARAM>(static_cast<WORD>(static_cast<short>(p.x())) |
                             (static_cast<DWORD>(static_cast<WORD>(static_cast<short>(p.y()))) << 16));
}

}  // namespace

bool MessageFromEvent(QWidget* target, const QEvent* event, MSG* msg) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      const bool down = event->type() == QEvent::KeyPress;
      const bool alt = key->modifiers() & Qt::AltModifier;
      // Any key pressed or released with Alt held becomes WM_SYSKEYDOWN or WM_SYSKEYUP.
      msg->message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
      msg->wParam = VirtualKeyFromQt(key->key());
      // Repeat count 1; a release carries the previous-state and transition bits.
      msg->lParam = down ? (key->isAutoRepeat() ? 0x40000001 : 1) : static_cast<LPARAM>(0xC0000001u);
      msg->modifiers = key->modifiers();
      msg->qtKey = key->key();
      msg->pt = QCursor::pos();
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      msg->message = ButtonMessage(event->type(), mouse->button());
      // hwnd is set only on the success path below, so the record is complete only when true is
      // returned.
      if (msg->message == 0) return false;
      msg->wParam = MouseKeyFlagsFrom(mouse->buttons(), mouse->modifiers());
      msg->lParam = PointParam(mouse->position().toPoint());
      msg->pt = mouse->globalPosition().toPoint();
      msg->modifiers = mouse->modifiers();
      msg->qtKey = 0;
      break;
    }
    default: return false;
  }
  msg->hwnd = target;
  return true;
}

short GetKeyState(int virtualKey) {
  const Qt::KeyboardModifiers mods = g_haveCurrent ? g_current : QGuiApplication::keyboardModifiers();
  bool down = false;
  switch (static_cast<UINT>(virtualKey)) {
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    default: break;
  }
  // The high bit makes the short negative, so callers testing for a negative value see the key
  // down; keys other than Shift, Control and VK_MENU always read 0.
  return down ? static_cast<short>(0x8000) : 0;
}

CCurrentModifiers::CCurrentModifiers(Qt::KeyboardModifiers modifiers)
    : m_previous(g_current), m_hadPrevious(g_haveCurrent) {
  g_current = modifiers;
  g_haveCurrent = true;
}

CCurrentModifiers::~CCurrentModifiers() {
  g_current = m_previous;
  g_haveCurrent = m_hadPrevious;
}
