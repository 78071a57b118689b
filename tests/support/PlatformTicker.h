// A clock for "nothing happens" checks: a thread timer of the period given
// that counts its ticks. A check waits for so many ticks of a timer like the
// one whose work must not happen, instead of sleeping a fixed time, so a busy
// machine that slows the work slows the count alike.
//
//   CPlatformTicker ticks(GetLinkTimings().probeTickMs);
//   ASSERT_TRUE(ticks.WaitMore(4));   // four probe periods have passed
//   EXPECT_EQ(runs, net->GetPingRuns());
#pragma once

#include "platform/WorkerThread.h"

#include <condition_variable>
#include <mutex>

class CPlatformTicker {
public:
  explicit CPlatformTicker(int periodMs);
  ~CPlatformTicker();
  CPlatformTicker(const CPlatformTicker&) = delete;
  CPlatformTicker& operator=(const CPlatformTicker&) = delete;

  int Ticks() const;
  // Waits until `count` more ticks have come; false after a bound that only
  // catches a hang.
  bool WaitMore(int count);

private:
  mutable std::mutex m_mutex;
  std::condition_variable m_ticked;
  int m_ticks = 0;
  CWorkerThread m_thread;  // last: it stops before the count goes
};
