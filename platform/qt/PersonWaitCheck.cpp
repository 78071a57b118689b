/*
 * Decides whether the calling thread may open a window that waits on a person, by asking
 * CNoPersonWaitLocks which lock it holds. A refusal goes to the installed handler, or to the trace
 * as an error when none is set.
 */
#include "PersonWaitCheck.h"

#include "platform/NoPersonWaitLocks.h"
#include "platform/Trace.h"

#include <utility>

namespace {

CPersonWaitCheck::FaultHandler& Handler() {
  // This is a function-local static, so it is built on first use.
  static CPersonWaitCheck::FaultHandler handler;
  return handler;
}

}  // namespace

bool CPersonWaitCheck::MayWait(const std::string& what) {
  const char* lock = CNoPersonWaitLocks::HeldByThisThread();
  if (!lock) return true;
  const std::string fault = what + " asked under the " + lock +
                            " lock: the link's thread needs that lock, so nothing may wait on a person under it";
  if (Handler()) {
    Handler()(fault);
  } else {
    Trace(TraceLevel::Error, "window", fault);
  }
  return false;
}

CPersonWaitCheck::FaultHandler CPersonWaitCheck::SetFaultHandler(FaultHandler handler) {
  // std::exchange installs the new handler and returns the old one, so the caller can put the
  // previous handler back.
  return std::exchange(Handler(), std::move(handler));
}
