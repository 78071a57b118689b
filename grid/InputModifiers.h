// The modifier keys of the input event being handled, for handlers that
// ask "is Shift held?" the way the classic key-state query does. The grid
// and its in-place editors open a scope around each key or mouse event;
// outside any scope no modifier counts as held.
#pragma once

#include <Qt>

class CInputModifierScope {
public:
  explicit CInputModifierScope(Qt::KeyboardModifiers modifiers);
  ~CInputModifierScope();
  CInputModifierScope(const CInputModifierScope&) = delete;
  CInputModifierScope& operator=(const CInputModifierScope&) = delete;

private:
  Qt::KeyboardModifiers m_previous;
};

bool IsShiftHeld();
bool IsCtrlHeld();
