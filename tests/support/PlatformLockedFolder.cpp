/*
 * Makes a folder read-only. When the program runs as root, it also switches this thread's
 * file-system user and group to kNobody so that the mode takes effect. The destructor switches
 * them back to 0 and makes the folder writable again. Refuses checks the effect by trying to
 * create a file.
 */
#include "PlatformLockedFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

// mkdir fails on a folder that already exists; chmod then sets the mode either way.
CPlatformLockedFolder::CPlatformLockedFolder(std::string path) : m_path(std::move(path)) {
  ::mkdir(m_path.c_str(), 0555);
  ::chmod(m_path.c_str(), 0555);
  // The kernel gives this thread alone other file credentials.
  if (::geteuid() == 0) {
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
    // The group is set before the user, and the destructor undoes them in reverse order.
    m_asNobody = true;
  }
}

CPlatformLockedFolder::~CPlatformLockedFolder() {
  if (m_asNobody) {
    ::setfsuid(0);
    ::setfsgid(0);
  }
  ::chmod(m_path.c_str(), 0755);
}

bool CPlatformLockedFolder::Refuses() const {
  const std::string probe = m_path + "/.probe-XXXXXX";
  std::string name = probe;
  // mkstemp fills in the X's and creates the file; success means the folder still takes writes, so
  // the probe is removed at once.
  const int fd = ::mkstemp(name.data());
  if (fd >= 0) {
    ::close(fd);
    ::unlink(name.c_str());
    return false;
  }
  // Only a permission error counts as a refusal; any other error, such as a missing folder, gives
  // false.
  return errno == EACCES || errno == EPERM;
}
