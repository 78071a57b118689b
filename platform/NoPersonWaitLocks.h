// The locks another thread needs in order to reach the device (the send
// queue's, the model's): a thread that holds one must never wait on a
// person (a message box, a question, a menu, a file dialog), or the link
// waits with it, and under the transfer display nobody can answer. The
// window layer asks here before it opens anything a person must close.
#pragma once

#include "platform/CriticalSection.h"

class CNoPersonWaitLocks {
public:
  // `lock` joins the list for the life of the program, known by `name`
  // ("send-queue") in the faults.
  static void Add(const CCriticalSection& lock, const char* name);
  // The name of a listed lock the calling thread holds; null when it holds none.
  static const char* HeldByThisThread();
};
