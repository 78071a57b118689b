// A folder this thread cannot write in, whoever runs the test: made
// read-only, and for a test program running as root (whom a folder's mode
// does not stop) this thread's file access runs as nobody while the object
// lives. Other threads keep their own access.
#pragma once

#include <string>

class CPlatformLockedFolder {
public:
  explicit CPlatformLockedFolder(std::string path);
  ~CPlatformLockedFolder();
  CPlatformLockedFolder(const CPlatformLockedFolder&) = delete;
  CPlatformLockedFolder& operator=(const CPlatformLockedFolder&) = delete;

  const std::string& Path() const { return m_path; }
  // Whether creating a file in it fails with a permission error now.
  bool Refuses() const;

private:
  std::string m_path;
  bool m_asNobody = false;
};
