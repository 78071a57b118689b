// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakWatchdog.h"

#include "SoakModals.h"
#include "SoakSession.h"
#include "SoakWidgets.h"

#include "controls/DropListWnd.h"
#include "platform/qt/DialogWindow.h"
#include "shell/DisplayDlg.h"
#include "shell/QRB517View.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// The timer fires every 200 ms on the window thread, so stray windows are looked for even while a
// nested event loop runs. The guard thread is started last, in the body, once the mutex, counters
// and stop flag it reads are already initialised.
CSoakWatchdog::CSoakWatchdog(CSoakSession& session, CSoakModals& modals, int hangSeconds)
    : m_session(session), m_modals(modals), m_timer(new QTimer(this)), m_hangSeconds(hangSeconds) {
  connect(m_timer, &QTimer::timeout, this, [this] { LookForStrayWindows(); });
  m_timer->start(200);
  m_guard = std::thread([this] { GuardAgainstHangs(); });
}

// The stop flag is set under the mutex so that the guard's wait predicate sees it. The notify then
// wakes the guard at once instead of after a whole hang period, and join waits for it to leave its
// loop.
CSoakWatchdog::~CSoakWatchdog() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_guard.join();
}

// No notify is sent here. The guard sees the new count only when its wait times out (or wakes
// spuriously) and it rechecks the predicate.
void CSoakWatchdog::StepDone(const std::string& lastSteps) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lastSteps = lastSteps;
  ++m_stepsDone;
}

void CSoakWatchdog::LookForStrayWindows() {
  const auto& running = m_modals.Running();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || top == m_session.View().window()) continue;
    if (dynamic_cast<CDisplayDlg*>(top) || dynamic_cast<CDropListWnd*>(top) || top->inherits("QTipLabel")) continue;
    const auto* dialog = dynamic_cast<CDialogWindow*>(top);
    if (dialog && std::find(running.begin(), running.end(), dialog) != running.end()) continue;
    m_session.Problem("a window opened that no presenter answers: " + CSoakWidgets::Describe(*top) + " \"" +
                      top->windowTitle().toStdString() + "\"");
    // A menu is closed and a dialog is rejected, so a modal loop it runs returns. Any other window
    // gets a plain close.
    if (auto* menu = qobject_cast<QMenu*>(top)) {
      menu->close();
    } else if (auto* box = qobject_cast<QDialog*>(top)) {
      box->reject();
    } else {
      top->close();
    }
  }
}

void CSoakWatchdog::GuardAgainstHangs() {
  std::unique_lock<std::mutex> lock(m_mutex);
  long seen = -1;
  // Because steps are counted only when a wait ends, a hang is caught between one and two periods
  // after the last step. With 240 s, a step ending 10 s into a wait lets that wait pass at 240 s;
  // the next wait ends at 480 s, 470 s after that step, and aborts.
  while (!m_stopping) {
    seen = m_stepsDone;
    if (m_wake.wait_for(lock, std::chrono::seconds(m_hangSeconds), [&] { return m_stopping || m_stepsDone != seen; }))
      continue;
    // The lock is still held here, so m_lastSteps cannot change while it is printed. abort ends
    // the process with no cleanup, leaving the seed and the last steps as the record of the hang.
    std::fprintf(stderr, "\nsoak: no step finished for %d s (seed %llu); the last steps:\n%s\n", m_hangSeconds,
                 static_cast<unsigned long long>(m_session.Seed()), m_lastSteps.c_str());
    std::fflush(stderr);
    std::abort();
  }
}

#endif
