// Qt keys and mouse buttons in the classic codes the controls and pages test
// (VK_ key codes, MK_ flags).
#pragma once

#include "platform/WinTypes.h"

#include <Qt>

// The virtual-key code of a Qt key; 0 for keys the program never tests.
UINT VirtualKeyFromQt(int qtKey);
// MK_ flags of the buttons held and the modifiers.
WPARAM MouseKeyFlagsFrom(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
