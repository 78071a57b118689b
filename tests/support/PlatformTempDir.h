// A fresh folder under /tmp for one test, removed with everything in it.
#pragma once

#include <string>

class CPlatformTempDir {
public:
  CPlatformTempDir();
  ~CPlatformTempDir();
  CPlatformTempDir(const CPlatformTempDir&) = delete;
  CPlatformTempDir& operator=(const CPlatformTempDir&) = delete;
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

// Sets an environment variable for the life of a scope, then restores it.
class CPlatformScopedEnv {
public:
  CPlatformScopedEnv(const char* name, const char* value);  // null value unsets
  ~CPlatformScopedEnv();
  CPlatformScopedEnv(const CPlatformScopedEnv&) = delete;
  CPlatformScopedEnv& operator=(const CPlatformScopedEnv&) = delete;

private:
  std::string m_name;
  bool m_had = false;
  std::string m_old;
};
