// A window's handle for other threads: it posts to the window while the
// window lives and drops what comes after (see CTargetHandle). Worker
// threads, the link and the model hold it, never the window itself.
#pragma once

#include "platform/TargetHandle.h"

class CWindow;

class CWindowHandle : public CTargetHandle {
private:
  friend class CWindow;
  explicit CWindowHandle(CMessageTarget* window) : CTargetHandle(window) {}
};
