// Two guards of a soak run. On the window thread, a timer that also runs
// inside every nested event loop looks for windows no presenter shows (a
// message box, menu or file dialog opened around the presenters): each is
// a problem, and is closed so the run goes on. On a thread of its own, a
// guard that prints the seed and the last steps and stops the process when
// no step has finished for a long time (a hang prints what led to it).
#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CSoakModals;
class CSoakSession;
class QTimer;

class CSoakWatchdog : public QObject {
public:
  CSoakWatchdog(CSoakSession& session, CSoakModals& modals, int hangSeconds);
  ~CSoakWatchdog() override;

  // A step ended: `lastSteps` is what the hang guard prints should the next one never end.
  void StepDone(const std::string& lastSteps);

private:
  void LookForStrayWindows();
  void GuardAgainstHangs();

  CSoakSession& m_session;
  CSoakModals& m_modals;
  QTimer* m_timer;
  int m_hangSeconds;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::string m_lastSteps;
  long m_stepsDone = 0;
  bool m_stopping = false;
  std::thread m_guard;
};
