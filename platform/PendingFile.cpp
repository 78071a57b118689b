#include "PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kNewFileMode = 0644;

// The mode of the file it replaces, else rw-r--r--.
mode_t ModeFor(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return kNewFileMode;
}

}  // namespace

CPendingFile::~CPendingFile() { Discard(); }

FileWriteFault CPendingFile::FaultOf(int error) {
  switch (error) {
    case 0: return FileWriteFault::None;
    case ENOENT:
    case ENOTDIR: return FileWriteFault::NoFolder;
    case EACCES:
    case EPERM:
    case EROFS: return FileWriteFault::NoPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FileWriteFault::DiskFull;
    default: return FileWriteFault::Other;
  }
}

std::string CPendingFile::SystemReason() const { return m_error ? std::strerror(m_error) : std::string(); }

bool CPendingFile::Failed(int error) {
  m_error = error;
  Discard();
  return false;
}

bool CPendingFile::Create(const std::string& target) {
  Discard();
  m_error = 0;
  m_target = target;
  const std::filesystem::path path(target);
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return Failed(EISDIR);
  const std::string extension = path.extension().string();
  std::string name = (path.parent_path() / ("." + path.stem().string() + "-XXXXXX" + extension)).string();
  const int fd = ::mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
  if (fd < 0) return Failed(errno);
  m_fd = fd;
  m_temporary = name;
  // A mode that cannot be set is no reason to fail.
  (void)::fchmod(m_fd, ModeFor(target));
  return true;
}

bool CPendingFile::Write(const void* data, std::size_t size) {
  if (m_fd < 0) return false;
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(m_fd, at, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Failed(errno);
    }
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void CPendingFile::Fail(int error) { Failed(error); }

bool CPendingFile::Commit() {
  if (m_fd < 0) return false;
  if (::fsync(m_fd) != 0) return Failed(errno);
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) return Failed(errno);
  if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) return Failed(errno);
  m_temporary.clear();
  return true;
}

void CPendingFile::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
}
