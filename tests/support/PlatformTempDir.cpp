/*
 * Makes a unique folder with mkdtemp under the system temp directory and removes it with all its
 * contents on destruction. The scoped environment class saves a variable's earlier value and
 * restores it, or unsets it, when it ends.
 */
#include "PlatformTempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

CPlatformTempDir::CPlatformTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ktv-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

CPlatformTempDir::~CPlatformTempDir() {
  std::error_code ignored;
  // The error_code overload keeps removal failures from throwing out of the destructor.
  std::filesystem::remove_all(m_path, ignored);
}

CPlatformScopedEnv::CPlatformScopedEnv(const char* name, const char* value) : m_name(name) {
  if (const char* old = std::getenv(name)) {
    m_had = true;
    m_old = old;
  }
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

CPlatformScopedEnv::~CPlatformScopedEnv() {
  if (m_had)
    ::setenv(m_name.c_str(), m_old.c_str(), 1);
  else
    ::unsetenv(m_name.c_str());
}
