/*
 * Writes through a hidden temporary file made by mkostemps beside the target, then fsyncs, closes
 * and renames it over the target in Commit. Every failure goes through Failed, which records errno
 * and whether writing had begun and then discards the temporary, so Fault and SystemReason
 * describe the last failure. The order is Create, then Write or an outside writer on
 * TemporaryPath, then Commit.
 */
#include "PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr mode_t kNewFileMode = 0644;

// The mode of the file it replaces, else rw-r--r--.
mode_t ModeFor(const std::string& target) {
  struct stat st {};
  // Only the permission bits of an existing regular file carry over; a missing target or a
  // non-file gets 0644.
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  return kNewFileMode;
}

bool FileSystemIsFullAt(const std::string& file) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (folder.empty()) folder = ".";
  struct statvfs room {};
  // A failed statvfs counts as not full, so DiskFull is only claimed when the system reports zero
  // blocks available.
  return ::statvfs(folder.c_str(), &room) == 0 && room.f_bavail == 0;
}

}  // namespace

CPendingFile::~CPendingFile() { Discard(); }

FileWriteFault CPendingFile::FaultOf(int error, bool cutShort) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return FileWriteFault::NoFolder;
    case EACCES:
    case EPERM: return FileWriteFault::NoPermission;
    case EROFS: return FileWriteFault::ReadOnly;
    case ENOSPC:
    case EDQUOT: return FileWriteFault::DiskFull;
    default: break;
  }
  // A named error kind wins over cutShort: ENOSPC while writing is DiskFull, EIO while writing is
  // NotWhole, and EIO on creating is Other.
  if (cutShort) return FileWriteFault::NotWhole;
  return error == 0 ? FileWriteFault::None : FileWriteFault::Other;
}

FileWriteFault CPendingFile::Fault() const { return FaultOf(m_error, m_cutShort); }

std::string CPendingFile::SystemReason() const { return m_error ? std::strerror(m_error) : std::string(); }

bool CPendingFile::Failed(int error, bool cutShort) {
  m_error = error;
  m_cutShort = cutShort;
  Discard();
  return false;
}

bool CPendingFile::Create(const std::string& target) {
  Discard();
  m_error = 0;
  m_cutShort = false;
  m_target = target;
  const std::filesystem::path path(target);
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return Failed(EISDIR, false);
  const std::string extension = path.extension().string();
  // For "/docs/report.pdf" the template is "/docs/.report-XXXXXX.pdf"; passing the extension's
  // length as the suffix lets mkostemps replace only the six X's.
  std::string name = (path.parent_path() / ("." + path.stem().string() + "-XXXXXX" + extension)).string();
  const int fd = ::mkostemps(name.data(), static_cast<int>(extension.size()), O_CLOEXEC);
  if (fd < 0) return Failed(errno, false);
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
      return Failed(errno, true);
    }
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void CPendingFile::Fail(int error) { Failed(error, true); }

void CPendingFile::FailUnfinished() { Failed(WhyUnfinished(), true); }

// What stopped the writer stops one byte more at the file's end, if it
// still holds; else a file system with no room left was full.
int CPendingFile::WhyUnfinished() const {
  struct stat st {};
  if (m_fd >= 0 && ::fstat(m_fd, &st) == 0) {
    // Appends one byte at the current end to provoke the error the writer met; a successful write
    // is harmless because Failed discards the file next.
    while (::pwrite(m_fd, "\n", 1, st.st_size) < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
  }
  if (!m_temporary.empty() && FileSystemIsFullAt(m_temporary)) return ENOSPC;
  return 0;
}

bool CPendingFile::Commit() {
  if (m_fd < 0) return false;
  if (::fsync(m_fd) != 0) return Failed(errno, true);
  const int fd = m_fd;
  // m_fd is cleared before close so that a failing close is not repeated by Discard.
  m_fd = -1;
  if (::close(fd) != 0) return Failed(errno, true);
  // A rename failure leaves the target as it was; Failed then unlinks the temporary.
  if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) return Failed(errno, false);
  m_temporary.clear();
  return true;
}

void CPendingFile::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
}
