// Nothing waits on a person while the window thread holds a lock the link's
// thread needs (platform/NoPersonWaitLocks.h): the link would stop until the
// window is closed, and under the transfer display, which covers every
// window until the read is in, nobody could close it. Every message box,
// modal window, popup menu and file or print dialog asks here before it
// opens. Opening one then is a fault of its caller: it is reported (the
// suites fail on it; the program writes it to the trace) and the window
// does not open then; each asker says what it does instead.
#pragma once

#include <functional>
#include <string>

class CPersonWaitCheck {
public:
  using FaultHandler = std::function<void(const std::string& fault)>;

  // True when the calling thread may wait on a person now; false, the fault
  // reported, when it holds such a lock. `what` names the window
  // ("message box \"Set Pos Error!\"").
  static bool MayWait(const std::string& what);
  // Where the faults go (empty: the trace, as errors); returns the handler
  // it replaces.
  static FaultHandler SetFaultHandler(FaultHandler handler);
};
