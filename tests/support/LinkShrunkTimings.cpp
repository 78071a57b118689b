/*
 * Builds the two timing sets the link suites install: ShrunkLinkTimings sets every listed
 * time-out, pause and step budget to tens or hundreds of milliseconds, and PatientLinkTimings
 * starts from it and raises only the bounds on a reply to a minute.
 */
#include "support/LinkShrunkTimings.h"

LinkTimings ShrunkLinkTimings() {
  LinkTimings t;
  // The I/O thread and its USB and TCP exchanges.
  t.ioEventWaitMs = 200;
  t.usbReportTimeoutMs = 400;
  t.usbExchangeLimitMs = 600;
  t.usbReportTimeoutLongMs = 3000;
  t.usbExchangeLimitLongMs = 3000;
  t.netReceiveTimeoutMs = 300;
  t.netReplyLimitMs = 800;
  t.netReconnectPauseMs = 50;
  t.netLongWaitMs = 600;
  t.netLongWaitTailMs = 100;
  t.netConnectTimeoutMs = 500;
  // The reachability probe and the connect button.
  t.pingTimeoutMs = 1000;
  t.probeTickMs = 50;
  t.probeSleepMs = 10;
  t.connectButtonPauseMs = 10;
  // The firmware update's restart, preambles and step budgets.
  t.updateRestartMs = 400;
  t.updatePreambleUsbMs = 60;
  t.updatePreambleNetMs = 60;
  t.updateSendRetryPauseMs = 50;
  t.stepBudget6UsbMs = t.stepBudget6NetMs = 800;
  t.stepBudget7UsbMs = t.stepBudget7NetMs = 800;
  t.stepBudget8UsbMs = t.stepBudget8NetMs = 800;
  t.stepBudget9UsbMs = 800;
  // The one budget set to zero; PatientLinkTimings leaves it at zero as well.
  t.stepBudget9NetMs = 0;
  t.stepBudgetEraseUsbMs = t.stepBudgetEraseNetMs = 800;
  t.stepBudgetEndUsbMs = t.stepBudgetEndNetMs = 800;
  return t;
}

LinkTimings PatientLinkTimings() {
  constexpr int kPatientReplyMs = 60000;
  // The ping, probe, pauses, restart, preambles and the long-wait tail keep their shrunk values,
  // so only waiting for a reply is slowed.
  LinkTimings t = ShrunkLinkTimings();
  t.usbReportTimeoutMs = t.usbExchangeLimitMs = kPatientReplyMs;
  t.usbReportTimeoutLongMs = t.usbExchangeLimitLongMs = kPatientReplyMs;
  t.netReceiveTimeoutMs = t.netReplyLimitMs = kPatientReplyMs;
  t.netLongWaitMs = kPatientReplyMs;
  t.netConnectTimeoutMs = kPatientReplyMs;
  t.stepBudget6UsbMs = t.stepBudget6NetMs = kPatientReplyMs;
  t.stepBudget7UsbMs = t.stepBudget7NetMs = kPatientReplyMs;
  t.stepBudget8UsbMs = t.stepBudget8NetMs = kPatientReplyMs;
  t.stepBudget9UsbMs = kPatientReplyMs;
  t.stepBudgetEraseUsbMs = t.stepBudgetEraseNetMs = kPatientReplyMs;
  t.stepBudgetEndUsbMs = t.stepBudgetEndNetMs = kPatientReplyMs;
  return t;
}
