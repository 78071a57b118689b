#include "ChangeNotice.h"

#include "platform/Messages.h"
#include "platform/qt/Window.h"

#include <cstdint>

LPARAM LowHandleBits(const CWindow& window) {
  // Our windows have no system handle; the window's address stands in for it.
  return static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(&window) & 0xFFFF);
}

LRESULT SendChangeNotice(CWindow& window, int id) {
  return window.SendToParent(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0), LowHandleBits(window));
}
