// SIGINT, SIGTERM and SIGHUP end the program the orderly way: the signal
// handler only writes the signal's number into a pipe; a socket notifier
// on the UI thread reads it and runs the handler there (the main window's
// close, which shuts the link down), so no Qt call ever runs in a handler.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class CTerminationSignals : public QObject {
public:
  explicit CTerminationSignals(std::function<void(int signal)> handler);
  ~CTerminationSignals() override;
  bool IsInstalled() const { return m_bInstalled; }
  // Signals seen so far.
  int Count() const { return m_nCount; }

private:
  void OnReadable();

  std::function<void(int)> m_handler;
  std::unique_ptr<QSocketNotifier> m_pNotifier;
  bool m_bInstalled = false;
  int m_nCount = 0;
};
