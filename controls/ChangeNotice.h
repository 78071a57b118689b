// The change notice of the numeric controls and the notifying combo box:
// WM_COMMAND sent to the parent with the control id (notification code 0)
// and the low 16 bits of the sender's window handle.
#pragma once

#include "platform/WinTypes.h"

class CWindow;

// The low 16 bits of the window's handle, as the notice carries them.
LPARAM LowHandleBits(const CWindow& window);
// Sends WM_COMMAND (MAKELONG(id, 0), LowHandleBits) to the window's parent.
LRESULT SendChangeNotice(CWindow& window, int id);
