// Every time-out and pause of the device link in one place. The defaults are
// the device's real timing; tests shrink them so an end-to-end run takes
// milliseconds instead of seconds. Set them before any link thread starts.
#pragma once

struct LinkTimings {
  // I/O worker thread.
  int ioEventWaitMs = 5000;  // wait for any of the four events per loop
  int passSleepMs = 5;       // pause after each parameter exchange
  int notOpenSleepMs = 50;   // pass with a transport that may not exchange

  // USB exchanges.
  int usbWriteWaitMs = 20;        // wait for each output report
  int usbReportTimeoutMs = 2000;  // wait for one input report
  int usbReportTimeoutLongMs = 50000;
  int usbExchangeLimitMs = 3000;  // whole reply, from the exchange start
  int usbExchangeLimitLongMs = 50000;
  int usbLostSleepMs = 10;  // before reporting an over-long exchange

  // TCP client and exchanges.
  int netConnectTimeoutMs = 3000;
  int netSendTimeoutMs = 1000;
  int netReceiveTimeoutMs = 1000;
  int netReplyLimitMs = 4000;      // whole reply, from the exchange start
  int netReconnectPauseMs = 2000;  // between close and connect
  int netLongWaitMs = 30000;       // after a long-wait frame is sent ...
  int netLongWaitTailMs = 4000;    // ... then this much after clearing g_bBusy

  // Reachability probe and its thread.
  int pingTimeoutMs = 3000;       // the ping tool is killed after this
  int probeTickMs = 500;          // thread timer of the probe
  int probeSleepMs = 1000;        // pause at the end of every probe tick
  int probeAfterUpdateMs = 5000;  // the device restarts after an update
  int stopPingPollMs = 50;        // StopPing waits for a running probe

  // Serial port.
  int serialWaitMs = 500;             // reply wait of an ordinary record
  int serialWaitBatchMs = 2000;       // record with step-notify or last-in-batch
  int serialWaitUpdatingMs = 5000;    // during a firmware update
  int serialWriteSleepMs = 10;        // after writing a record
  int serialApplyStepSleepMs = 4000;  // after writing firmware step '6'
  int serialReadRetrySleepMs = 10;
  int serialIoTimeoutMs = 1000;  // one write or read on the port
  int serialClosePollMs = 50;
  int serialEmptyPollLimit = 50;  // empty reads before a resend (a count)

  // Connection commands and firmware update.
  int connectButtonPauseMs = 500;  // after stopping the thread, before closing
  int updateReconnectTickMs = 500;
  int updateQuietAttempts = 20;
  int updateRestartMs = 5000;  // device restart after step '6' over USB
  int updatePreambleUsbMs = 1000;
  int updatePreambleNetMs = 4000;
  int stepBudget6UsbMs = 3000, stepBudget6NetMs = 10000;
  int stepBudget7UsbMs = 8000, stepBudget7NetMs = 8000;
  int stepBudget8UsbMs = 2000, stepBudget8NetMs = 2000;
  int stepBudget9UsbMs = 2000, stepBudget9NetMs = 0;               // 0: no budget
  int stepBudgetEraseUsbMs = 40000, stepBudgetEraseNetMs = 50000;  // step ':'
  int stepBudgetEndUsbMs = 10000, stepBudgetEndNetMs = 10000;      // step ';'
  int transferPollMs = 200;                                        // transfer dialog's look at g_bBusy
  // Firmware step over TCP: pause after a failed send before connecting again.
  int updateSendRetryPauseMs = 1000;
};

// The process-wide timings. Tests assign a shrunk copy before starting threads.
inline LinkTimings& GetLinkTimings() {
  static LinkTimings timings;
  return timings;
}
