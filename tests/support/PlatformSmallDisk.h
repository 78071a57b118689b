// A file system of its own for one test, mounted at a new folder `path`
// while the object lives: a small tmpfs, writable or read-only. A full
// disk and a read-only one are the system's own then, not made up.
// Mounting needs root (or CAP_SYS_ADMIN); Mounted() says whether it was
// allowed here, Why() why not.
#pragma once

#include <cstddef>
#include <string>

class CPlatformSmallDisk {
public:
  enum class Access { Writable, ReadOnly };

  CPlatformSmallDisk(std::string path, Access access);
  ~CPlatformSmallDisk();
  CPlatformSmallDisk(const CPlatformSmallDisk&) = delete;
  CPlatformSmallDisk& operator=(const CPlatformSmallDisk&) = delete;

  const std::string& Path() const { return m_path; }
  bool Mounted() const { return m_mounted; }
  const std::string& Why() const { return m_why; }
  // Fills the disk with a file of its own (".filler", made anew each time)
  // until no more than `room` bytes are free; false when it could not.
  bool LeaveRoom(std::size_t room);
  std::size_t Room() const;

private:
  std::string m_path;
  bool m_mounted = false;
  std::string m_why;
};
