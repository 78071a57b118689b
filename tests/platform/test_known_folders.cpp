/*
 * Checks where the platform layer places the program's folders and how its file lock acts across
 * holders and processes. ProgramFolder is compared with the folder of /proc/self/exe while the
 * working directory is elsewhere. The user folders are driven through scoped HOME and XDG_*
 * variables and a user-dirs.dirs file. The lock is tried from two objects in one process, then
 * against a forked child killed while holding it.
 */
#include "platform/FileLock.h"
#include "platform/KnownFolders.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace KTV_SUITE_ID {

TEST(KnownFolders, ProgramFolderIsTheExecutablesFolderNotTheCurrentOne) {
  CPlatformTempDir dir;
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  // Moving into the temporary folder makes the working directory differ from the executable's, so
  // a result taken from the working directory fails the next checks.
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  std::string folder = ProgramFolder();
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_NE(folder, dir.Path());
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(folder, self.parent_path().string());
  EXPECT_TRUE(std::ifstream(folder + "/" + self.filename().string()).good()) << folder;
}

TEST(KnownFolders, DocumentsFolderFollowsUserDirsFile) {
  CPlatformTempDir dir;
  CPlatformScopedEnv home("HOME", "/home/tester");
  CPlatformScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
  CPlatformScopedEnv direct("XDG_DOCUMENTS_DIR", nullptr);
  struct Case {
    const char* fileContent;  // null: no file
    const char* expected;
  };
  // No file, no documents line, an unquoted value or a quoted relative path all give HOME. $HOME
  // is expanded, and other lines and comments are passed over. A trailing slash is dropped, so
  // "$HOME/" gives /home/tester itself.
  const Case cases[] = {
      {nullptr, "/home/tester"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/tester/Documents"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/文档\"\n", "/home/tester/文档"},
      {"XDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "/data/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/tester"},
      {"XDG_DOCUMENTS_DIR=relative/path\n", "/home/tester"},
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", "/home/tester"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/home/tester"},
  };
  for (const Case& c : cases) {
    std::remove(dir.File("user-dirs.dirs").c_str());
    if (c.fileContent) std::ofstream(dir.File("user-dirs.dirs")) << c.fileContent;
    EXPECT_EQ(MyDocumentsFolder(), c.expected) << (c.fileContent ? c.fileContent : "(no file)");
  }
  // The variable counts only where the file says nothing.
  CPlatformScopedEnv set("XDG_DOCUMENTS_DIR", "/srv/docs");
  std::ofstream(dir.File("user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME/\"\n";
  // Even a file entry that comes out as HOME itself outranks the variable.
  EXPECT_EQ(MyDocumentsFolder(), "/home/tester");
  std::remove(dir.File("user-dirs.dirs").c_str());
  EXPECT_EQ(MyDocumentsFolder(), "/srv/docs");
}

TEST(KnownFolders, ConfigFolderDefaultsUnderHome) {
  CPlatformScopedEnv home("HOME", "/home/tester");
  CPlatformScopedEnv config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(ConfigFolder(), "/home/tester/.config");
  CPlatformScopedEnv set("XDG_CONFIG_HOME", "/etc/xdg-test");
  EXPECT_EQ(ConfigFolder(), "/etc/xdg-test");
}

// The cache and data folders take their variable only when it is absolute.
TEST(KnownFolders, CacheAndDataFoldersAreAnAbsoluteXdgVariableElseUnderHome) {
  CPlatformScopedEnv home("HOME", "/home/tester");
  struct Case {
    std::string (*folder)();
    const char* variable;
    const char* value;  // null: unset
    const char* expected;
  };
  const Case cases[] = {
      {CacheFolder, "XDG_CACHE_HOME", nullptr, "/home/tester/.cache"},
      {CacheFolder, "XDG_CACHE_HOME", "", "/home/tester/.cache"},
      {CacheFolder, "XDG_CACHE_HOME", "relative/cache", "/home/tester/.cache"},
      {CacheFolder, "XDG_CACHE_HOME", "/var/tmp/cache", "/var/tmp/cache"},
      {DataFolder, "XDG_DATA_HOME", nullptr, "/home/tester/.local/share"},
      {DataFolder, "XDG_DATA_HOME", "relative/data", "/home/tester/.local/share"},
      {DataFolder, "XDG_DATA_HOME", "/srv/data", "/srv/data"},
  };
  for (const Case& c : cases) {
    // Each row's variable is restored when the iteration ends, so one row's value never leaks into
    // the next.
    CPlatformScopedEnv set(c.variable, c.value);
    EXPECT_EQ(c.folder(), c.expected) << c.variable << "=" << (c.value ? c.value : "(unset)");
  }
}

TEST(FileLock, SecondHolderIsRefusedUntilReleasedAndADeadHolderFreesIt) {
  CPlatformTempDir dir;
  const std::string path = dir.File("claims/device.lock");
  CFileLock first;
  ASSERT_TRUE(first.TryLock(path));
  CFileLock second;
  // A second object in the same process is refused, so the lock excludes holders within one
  // process and not only across processes.
  EXPECT_FALSE(second.TryLock(path));
  first.Unlock();
  EXPECT_TRUE(second.TryLock(path));
  second.Unlock();

  // A process that dies holding the lock leaves it free.
  int ready[2];
  // The pipe makes the parent wait until the child has tried the lock, so the checks below never
  // race the child's TryLock.
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CFileLock held;
    char ok = held.TryLock(path) ? '1' : '0';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  EXPECT_FALSE(first.TryLock(path));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // After SIGKILL and waitpid the child's hold is gone with no Unlock call, so the lock is free
  // again.
  EXPECT_TRUE(first.TryLock(path));
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace KTV_SUITE_ID
