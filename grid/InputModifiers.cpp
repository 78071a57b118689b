#include "InputModifiers.h"

namespace {
// UI thread only, like the windows that read it.
Qt::KeyboardModifiers g_current = Qt::NoModifier;
}  // namespace

CInputModifierScope::CInputModifierScope(Qt::KeyboardModifiers modifiers) : m_previous(g_current) {
  g_current = modifiers;
}

CInputModifierScope::~CInputModifierScope() { g_current = m_previous; }

bool IsShiftHeld() { return g_current.testFlag(Qt::ShiftModifier); }
bool IsCtrlHeld() { return g_current.testFlag(Qt::ControlModifier); }
