// A window or thread that accepts messages. Post queues a message for the
// target's own thread and returns at once (safe from any thread); Send runs
// the handler before returning and is only used on the target's own thread.
#pragma once

#include "WinTypes.h"

class CMessageTarget {
public:
  virtual ~CMessageTarget() = default;
  virtual BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// Free forms that accept a null target (a notice with nobody to hear it is dropped).
inline BOOL PostMessage(CMessageTarget* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return target ? target->Post(msg, wParam, lParam) : FALSE;
}
inline LRESULT SendMessage(CMessageTarget* target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return target ? target->Send(msg, wParam, lParam) : 0;
}
