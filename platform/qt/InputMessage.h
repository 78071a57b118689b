// Keyboard and mouse input as the pre-translation hooks of the windows see
// it: a classic message record built from the Qt event on its way to the
// control, and the state of the modifier keys while it is handled.
#pragma once

#include "platform/WinTypes.h"

#include <QPoint>
#include <Qt>

class QEvent;
class QWidget;

constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;

// What a key or button event means in the classic vocabulary. `hwnd` is the
// widget the event is addressed to (the focus widget for keys, the widget
// under the pointer for buttons); it may be a plain Qt widget inside one of
// our windows.
struct MSG {
  QWidget* hwnd = nullptr;
  UINT message = 0;   // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_LBUTTONDOWN, ...
  WPARAM wParam = 0;  // keys: the virtual-key code; buttons: the MK_ flags
  LPARAM lParam = 0;  // keys: repeat count 1 (and the up bits); buttons: x | y << 16, client coordinates
  QPoint pt;          // the pointer in screen coordinates
  Qt::KeyboardModifiers modifiers;
  int qtKey = 0;  // the Qt key of a key message (0 for buttons)
};

// Fills `msg` for the key and mouse-button events the hooks pre-translate;
// false for any other event.
bool MessageFromEvent(QWidget* target, const QEvent* event, MSG* msg);

// Modifier state, as GetKeyState reports it: negative while the key is down.
// During the handling of an input event the event's own modifiers count (so
// synthetic events carry theirs); otherwise the keyboard's.
short GetKeyState(int virtualKey);

// Makes the modifiers of the event being handled the ones GetKeyState
// reports, for the life of the object.
class CCurrentModifiers {
public:
  explicit CCurrentModifiers(Qt::KeyboardModifiers modifiers);
  ~CCurrentModifiers();
  CCurrentModifiers(const CCurrentModifiers&) = delete;
  CCurrentModifiers& operator=(const CCurrentModifiers&) = delete;

private:
  Qt::KeyboardModifiers m_previous;
  bool m_hadPrevious;
};
