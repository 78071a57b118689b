#include "KnownFolders.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return (value && *value) ? std::string(value) : fallback;
}

// The base folder variables hold absolute paths; a relative value is to be ignored.
std::string AbsoluteEnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return (value && value[0] == '/') ? std::string(value) : fallback;
}

// Reads one value of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents".
// Returns empty when the line is missing or not in that form.
std::string ReadUserDir(const std::string& file, const std::string& name, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  const std::string prefix = name + "=";
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
    std::string value = line.substr(start + prefix.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0)
      value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
      return {};
    // "$HOME/" alone means the user turned the folder off.
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    if (value == home) return home;
    return value;
  }
  return {};
}
}  // namespace

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return "/";
}

std::string ConfigFolder() { return EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config"); }

std::string CacheFolder() { return AbsoluteEnvOr("XDG_CACHE_HOME", HomeFolder() + "/.cache"); }

std::string DataFolder() { return AbsoluteEnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share"); }

std::string ProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return ".";
  return exe.parent_path().string();
}

std::string MyDocumentsFolder() {
  const std::string home = HomeFolder();
  // As xdg-user-dir: the file's entry, else the variable, else home.
  std::string documents = ReadUserDir(ConfigFolder() + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR", home);
  if (!documents.empty()) return documents;
  if (const char* set = std::getenv("XDG_DOCUMENTS_DIR"); set && set[0] == '/') return set;
  return home;
}
