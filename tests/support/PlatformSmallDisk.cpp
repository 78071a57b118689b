/*
 * Mounts a 64 KiB tmpfs at the given folder for the object's life and detaches it when the object
 * ends. Room reads the free bytes through statvfs, and LeaveRoom writes a filler file until Room
 * falls to the asked amount. A failed mount keeps errno's text for Why, and the destructor then
 * leaves the folder as it is.
 */
#include "PlatformSmallDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// Room for a print job's first pages, and little more.
constexpr const char* kSize = "size=64k";

}  // namespace

CPlatformSmallDisk::CPlatformSmallDisk(std::string path, Access access) : m_path(std::move(path)) {
  ::mkdir(m_path.c_str(), 0755);
  const unsigned long flags = MS_NOSUID | MS_NODEV | (access == Access::ReadOnly ? MS_RDONLY : 0);
  m_mounted = ::mount("ktv-test", m_path.c_str(), "tmpfs", flags, kSize) == 0;
  if (!m_mounted) m_why = std::string("a tmpfs cannot be mounted here (it needs root): ") + std::strerror(errno);
}

CPlatformSmallDisk::~CPlatformSmallDisk() {
  // MNT_DETACH unmounts lazily, so a file still open on the disk does not keep the unmount from
  // happening.
  if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
}

std::size_t CPlatformSmallDisk::Room() const {
  struct statvfs room {};
  if (::statvfs(m_path.c_str(), &room) != 0) return 0;
  return static_cast<std::size_t>(room.f_bavail) * room.f_frsize;
}

bool CPlatformSmallDisk::LeaveRoom(std::size_t room) {
  const int fd = ::open((m_path + "/.filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'f');
  bool written = true;
  // A failed or zero-byte write ends the loop, so a disk that stops taking bytes cannot make it
  // spin; the result then depends on the last Room.
  while (written && Room() > room) {
    const std::size_t size = std::min(block.size(), Room() - room);
    written = ::write(fd, block.data(), size) > 0;
  }
  ::close(fd);
  return Room() <= room;
}
