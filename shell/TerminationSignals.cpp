/*
 * Routes SIGINT, SIGTERM and SIGHUP through a socket pair: the signal handler writes the signal
 * number as one byte to one end, and a notifier on the other end calls OnReadable, which reads one
 * byte per wakeup and runs the handler on the notifier's thread. The pair lives in file statics,
 * so only one instance installs at a time; its destructor restores the earlier actions and closes
 * both ends.
 */
#include "shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction s_previous[3];

extern "C" void WriteSignalToPipe(int signal) {
  // The handler saves and restores errno so the interrupted code sees its own value after the
  // write.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (s_pipe[1] >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

CTerminationSignals::CTerminationSignals(std::function<void(int)> handler) : m_handler(std::move(handler)) {
  // A second instance made while one is installed stays uninstalled and never runs its handler.
  if (s_pipe[0] >= 0) return;  // one instance at a time
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0) return;
  ::fcntl(s_pipe[1], F_SETFL, O_NONBLOCK);
  m_pNotifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
  QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
  struct sigaction action = {};
  action.sa_handler = WriteSignalToPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &s_previous[i]);
  m_bInstalled = true;
}

CTerminationSignals::~CTerminationSignals() {
  if (!m_bInstalled) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &s_previous[i], nullptr);
  m_pNotifier.reset();
  ::close(s_pipe[0]);
  ::close(s_pipe[1]);
  s_pipe[0] = s_pipe[1] = -1;
}

void CTerminationSignals::OnReadable() {
  unsigned char byte = 0;
  if (::read(s_pipe[0], &byte, 1) != 1) return;
  ++m_nCount;
  if (m_handler) m_handler(byte);
}
