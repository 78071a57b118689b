/*
 * Holds an exclusive flock on an opened lock file: Acquire first drops any lock already held,
 * makes the folder, opens or creates the file and locks it. Unlock or the destructor releases it,
 * and moves hand the descriptor over.
 */
#include "FileLock.h"

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CFileLock::~CFileLock() { Unlock(); }

CFileLock::CFileLock(CFileLock&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path)) {
  // The source's destructor then unlocks nothing.
  other.m_fd = -1;
}

CFileLock& CFileLock::operator=(CFileLock&& other) noexcept {
  if (this != &other) {
    Unlock();
    m_fd = other.m_fd;
    m_path = std::move(other.m_path);
    other.m_fd = -1;
  }
  return *this;
}

bool CFileLock::TryLock(const std::string& path) { return Acquire(path, false); }

bool CFileLock::Lock(const std::string& path) { return Acquire(path, true); }

bool CFileLock::Acquire(const std::string& path, bool wait) {
  Unlock();
  std::error_code ignored;
  const auto folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  // O_CLOEXEC keeps programs this process starts from inheriting the descriptor, which would keep
  // the lock alive in them.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  int rc;
  // A signal that breaks the wait is retried; any other error gives up and closes the file.
  do {
    rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_path = path;
  return true;
}

void CFileLock::Unlock() {
  if (m_fd >= 0) {
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
  }
  m_path.clear();
}
