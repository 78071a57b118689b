/*
 * Opens a pseudo-terminal pair whose terminal end the serial port under test opens by path, while
 * the test reads and writes the master end. A second descriptor on the terminal end is held for
 * the pair's lifetime, and WaitPortInput asks it how many bytes are queued toward the port.
 */
#include "support/LinkPtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

CLinkPtyPair::CLinkPtyPair() {
  master = posix_openpt(O_RDWR | O_NOCTTY);
  // If any step fails, slavePath stays empty and keeper stays -1, so WaitPortInput returns false.
  if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
    const char* name = ptsname(master);
    if (name) slavePath = name;
  }
  // Keep the terminal end alive between the port's opens.
  if (!slavePath.empty()) keeper = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
}

CLinkPtyPair::~CLinkPtyPair() {
  if (keeper >= 0) close(keeper);
  if (master >= 0) close(master);
}

std::vector<BYTE> CLinkPtyPair::Read(size_t count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  std::vector<BYTE> out;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (out.size() < count && Clock::now() < end) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 20) <= 0) continue;
    BYTE buffer[512];
    // Never reads past count; on time-out the bytes so far are returned, possibly fewer than
    // asked.
    ssize_t n = read(master, buffer, std::min(sizeof(buffer), count - out.size()));
    if (n > 0) out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

bool CLinkPtyPair::Write(const std::vector<BYTE>& bytes) {
  // One write call; a partial write counts as failure.
  return write(master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool CLinkPtyPair::WaitPortInput(size_t count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int queued = 0;
    if (keeper < 0 || ioctl(keeper, FIONREAD, &queued) != 0) return false;
    if (queued >= static_cast<int>(count)) return true;
    if (Clock::now() >= end) return false;
    // Readable returns at once while a part is queued: then only the poll's
    // time-out paces the loop.
    pollfd fd{queued > 0 ? -1 : keeper, POLLIN, 0};
    poll(&fd, 1, queued > 0 ? 1 : 20);
  }
}
