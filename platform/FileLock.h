// An advisory lock on a lock file (flock), held while the object lives or
// until Unlock. The kernel drops it when the process dies, so a crashed
// instance never keeps a claim.
#pragma once

#include <string>

class CFileLock {
public:
  CFileLock() = default;
  ~CFileLock();
  CFileLock(const CFileLock&) = delete;
  CFileLock& operator=(const CFileLock&) = delete;
  CFileLock(CFileLock&& other) noexcept;
  CFileLock& operator=(CFileLock&& other) noexcept;

  // Creates the file (and its folder) if needed and takes the lock without
  // waiting; false when another holder has it or the file cannot be made.
  bool TryLock(const std::string& path);
  // Same, waiting for the lock.
  bool Lock(const std::string& path);
  void Unlock();
  bool IsHeld() const { return m_fd >= 0; }
  const std::string& Path() const { return m_path; }

private:
  bool Acquire(const std::string& path, bool wait);
  int m_fd = -1;
  std::string m_path;
};
