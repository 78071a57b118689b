/*
 * Puts the C library into a locale that prints a comma as the decimal point, and sets the earlier
 * locale back when the scope ends. The constructor first tries installed locales by name, and each
 * try is checked by formatting 1.5, so a locale that loads but keeps a point counts as missing.
 * Failing those, it compiles de_DE with localedef into a per-user cache and points LOCPATH there.
 * On failure the old locale is restored and the reason is kept in m_strWhy.
 */
#include "support/ModelCommaLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Formats 1.5 with one decimal and compares the result with "1,5"; the buffer is far larger than
// the four characters needed.
bool CommaIsDecimalPoint() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0.1f", 1.5);
  return std::strcmp(buf, "1,5") == 0;
}

bool TryLocale(const char* name) { return std::setlocale(LC_ALL, name) && CommaIsDecimalPoint(); }

bool RunLocaledef(const std::string& target) {
  std::string out = target;
  const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH, so a missing localedef fails here and the cache is not built.
  if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Builds de_DE.UTF-8 under a cache folder; a half-built folder from a
// parallel run is never used because it is renamed into place when done.
std::string CachedLocaleDir() {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  fs::path base = fs::path(tmp && *tmp ? tmp : "/tmp") / ("ktv-comma-locale-" + std::to_string(getuid()));
  fs::path ready = base / "de_DE.UTF-8";
  std::error_code ec;
  // A folder that already holds LC_NUMERIC is taken as built, whether this run or an earlier one
  // built it.
  if (fs::exists(ready / "LC_NUMERIC", ec)) return base.string();
  fs::create_directories(base, ec);
  // The pid in the build folder's name keeps parallel runs from writing into the same folder.
  fs::path work = base / ("build-" + std::to_string(getpid()));
  if (!RunLocaledef(work.string())) return std::string();
  // When the rename fails, ec is set; the folder already in place is kept and this run's build is
  // removed.
  fs::rename(work, ready, ec);
  if (ec) fs::remove_all(work, ec);  // another run finished first
  return fs::exists(ready / "LC_NUMERIC", ec) ? base.string() : std::string();
}

}  // namespace

CCommaLocaleScope::CCommaLocaleScope() {
  // setlocale with null only asks for the current name; the string is copied at once because a
  // later setlocale call may overwrite it.
  const char* old = std::setlocale(LC_ALL, nullptr);
  m_strOldLocale = old ? old : "C";
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
    if (TryLocale(name)) {
      m_bActive = true;
      return;
    }
  }
  std::string dir = CachedLocaleDir();
  if (dir.empty()) {
    m_strWhy = "no comma-decimal locale installed and localedef failed";
    std::setlocale(LC_ALL, m_strOldLocale.c_str());
    return;
  }
  // The C library reads LOCPATH when it loads a locale, so it is set before the try; it stays set
  // after the scope ends.
  setenv("LOCPATH", dir.c_str(), 1);
  m_bActive = TryLocale("de_DE.UTF-8");
  if (!m_bActive) {
    m_strWhy = "compiled de_DE locale did not load";
    std::setlocale(LC_ALL, m_strOldLocale.c_str());
  }
}

CCommaLocaleScope::~CCommaLocaleScope() { std::setlocale(LC_ALL, m_strOldLocale.c_str()); }
