/*
 * Checks CSettingsStore, a file-backed store of string and integer values under registry-style
 * keys. Each test points it at a file in a temporary folder, or lets it choose one from
 * KTV_SETTINGS_FILE, XDG_CONFIG_HOME or HOME. Results are read back through a second store or from
 * the raw file. The tests cover text that looks like file syntax, matching without case, lines it
 * cannot parse, and folders it cannot make. They also cover writers in several threads and
 * processes, including one killed mid-write.
 */
#include "platform/SettingsStore.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace KTV_SUITE_ID {

namespace {
// The tests below also spell these keys in other cases.
const std::string kPcFileKey = "Software\\MQ-T3_1.exe\\PC_File";
const std::string kUsbKey = "Software\\MQ-T3.exe\\USB";

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(SettingsStore, RoundTripsStringsAndIntsUnderTheProgramsKeys) {
  CPlatformTempDir dir;
  CSettingsStore store(dir.File("settings.ini"));
  ASSERT_TRUE(store.SetString(kPcFileKey, "File_Path", "/home/user/Documents/presets"));
  ASSERT_TRUE(store.SetInt("Software\\MQ-T3_1.exe\\Settings", "Language", 1));
  ASSERT_TRUE(store.SetInt("Software\\MQ-T3_1.exe\\Settings", "Offset", -42));

  // A fresh store on the same file shows the values reached the file, not only the first store's
  // memory.
  CSettingsStore again(dir.File("settings.ini"));
  EXPECT_EQ(again.GetString(kPcFileKey, "File_Path"), "/home/user/Documents/presets");
  EXPECT_EQ(again.GetInt("Software\\MQ-T3_1.exe\\Settings", "Language"), 1);
  EXPECT_EQ(again.GetInt("Software\\MQ-T3_1.exe\\Settings", "Offset"), -42);
}

TEST(SettingsStore, AnyTextRoundTrips) {
  CPlatformTempDir dir;
  CSettingsStore store(dir.File("settings.ini"));
  // Each entry holds something the file format could take for syntax: separators, brackets,
  // comment marks, escapes, line breaks, an embedded NUL, control bytes and a trailing backslash.
  const std::string texts[] = {
      "",
      "plain",
      "  spaces at both ends  ",
      "a=b=c",
      "[not a section]",
      "# not a comment",
      "; nor this",
      "back\\slash\\n not a newline",
      "line one\nline two\r\nthree\tfour",
      std::string("nul\0inside", 10),
      "\x01\x1f\x7f",
      "\xe8\x87\xaa\xe5\xae\x9a\xe4\xb9\x89",  // 自定义
      "C:\\Users\\x\\My Documents\\a.ktv",
      "trailing backslash\\",
  };
  int i = 0;
  for (const std::string& text : texts) {
    // The name carries =, brackets, # and a backslash, and the key a newline, so escaping is
    // tested in all three places.
    const std::string name = "value " + std::to_string(i++) + " = [x] # \\";
    ASSERT_TRUE(store.SetString("Key\\With]Odd[Chars=\n", name, text)) << store.LastError();
  }
  i = 0;
  for (const std::string& text : texts) {
    const std::string name = "value " + std::to_string(i++) + " = [x] # \\";
    EXPECT_EQ(store.GetString("Key\\With]Odd[Chars=\n", name), text) << name;
  }
}

TEST(SettingsStore, MissingValuesAndTypeMismatchGiveTheFallback) {
  CPlatformTempDir dir;
  CSettingsStore store(dir.File("settings.ini"));
  // Reading before any file exists gives nullopt rather than an error. GetInt's third argument is
  // the fallback.
  EXPECT_EQ(store.GetString(kPcFileKey, "File_Path"), std::nullopt);  // no file yet
  EXPECT_EQ(store.GetInt(kPcFileKey, "Count", 7), 7);
  ASSERT_TRUE(store.SetString(kPcFileKey, "File_Path", "12"));
  ASSERT_TRUE(store.SetInt(kPcFileKey, "Count", 3));
  // A value stored as text is not read as a number even when it looks like one, and an int is not
  // read as text.
  EXPECT_EQ(store.GetInt(kPcFileKey, "File_Path"), std::nullopt);
  EXPECT_EQ(store.GetString(kPcFileKey, "Count", "none"), "none");
  EXPECT_EQ(store.GetString("Software\\Other", "File_Path"), std::nullopt);
}

TEST(SettingsStore, KeysAndNamesMatchWithoutCaseLikeTheRegistry) {
  CPlatformTempDir dir;
  CSettingsStore store(dir.File("settings.ini"));
  ASSERT_TRUE(store.SetString(kPcFileKey, "File_Path", "one"));
  EXPECT_EQ(store.GetString("software\\mq-t3_1.EXE\\pc_file", "FILE_PATH"), "one");
  // Writing through another case spelling updates the same value and keeps the name as first
  // written, File_Path.
  ASSERT_TRUE(store.SetString("SOFTWARE\\MQ-T3_1.exe\\PC_File", "file_path", "two"));
  EXPECT_EQ(store.ValueNames(kPcFileKey), std::vector<std::string>{"File_Path"});
  EXPECT_EQ(store.GetString(kPcFileKey, "File_Path"), "two");
}

TEST(SettingsStore, ValueNamesListsOneValuePerClaimAndDeleteRemovesIt) {
  CPlatformTempDir dir;
  CSettingsStore store(dir.File("settings.ini"));
  ASSERT_TRUE(store.SetString(kUsbKey, "/dev/hidraw3", "1"));
  ASSERT_TRUE(store.SetString(kUsbKey, "/dev/hidraw1", "1"));
  ASSERT_TRUE(store.SetString(kPcFileKey, "File_Path", "x"));
  // Names come back in the order they were written, hidraw3 before hidraw1, not sorted.
  EXPECT_EQ(store.ValueNames(kUsbKey), (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw1"}));
  EXPECT_TRUE(store.DeleteValue(kUsbKey, "/dev/hidraw3"));
  EXPECT_TRUE(store.DeleteValue(kUsbKey, "/dev/hidraw9"));  // absent: nothing to do
  EXPECT_EQ(store.ValueNames(kUsbKey), std::vector<std::string>{"/dev/hidraw1"});
  EXPECT_TRUE(store.ValueNames("Software\\Nothing").empty());
  EXPECT_EQ(store.GetString(kPcFileKey, "File_Path"), "x");
}

TEST(SettingsStore, DeleteKeyEmptiesTheClaimsKeyOnly) {
  CPlatformTempDir dir;
  CSettingsStore store(dir.File("settings.ini"));
  ASSERT_TRUE(store.SetString(kUsbKey, "/dev/hidraw1", "0"));
  ASSERT_TRUE(store.SetString(kUsbKey, "/dev/hidraw2", "0"));
  ASSERT_TRUE(store.SetString(kPcFileKey, "File_Path", "kept"));
  // DeleteKey also matches without case and leaves other keys' values in place.
  EXPECT_TRUE(store.DeleteKey("software\\mq-t3.exe\\usb"));
  EXPECT_TRUE(store.ValueNames(kUsbKey).empty());
  EXPECT_EQ(store.GetString(kPcFileKey, "File_Path"), "kept");
  EXPECT_TRUE(store.DeleteKey(kUsbKey));  // already gone
  EXPECT_FALSE(store.HasKey(kUsbKey));
  EXPECT_TRUE(store.HasKey("SOFTWARE\\mq-t3_1.exe\\pc_file"));
  ASSERT_TRUE(store.SetString(kUsbKey, "/dev/hidraw5", "0"));
  EXPECT_TRUE(store.HasKey(kUsbKey));
  EXPECT_EQ(store.ValueNames(kUsbKey), std::vector<std::string>{"/dev/hidraw5"});
}

TEST(SettingsStore, FilePathComesFromTheEnvironment) {
  CPlatformTempDir dir;
  {
    CPlatformScopedEnv file("KTV_SETTINGS_FILE", dir.File("override.ini").c_str());
    // KTV_SETTINGS_FILE outranks every other source, and a default-constructed store writes to it.
    EXPECT_EQ(CSettingsStore::DefaultFilePath(), dir.File("override.ini"));
    CSettingsStore store;
    ASSERT_TRUE(store.SetInt(kPcFileKey, "N", 5));
    EXPECT_NE(ReadWhole(dir.File("override.ini")).find("N="), std::string::npos);
  }
  CPlatformScopedEnv noFile("KTV_SETTINGS_FILE", nullptr);
  CPlatformScopedEnv config("XDG_CONFIG_HOME", dir.Path().c_str());
  // Without the variable the path is XDG_CONFIG_HOME/ktv-editor/settings.ini; without that, it is
  // HOME/.config/ktv-editor/settings.ini.
  EXPECT_EQ(CSettingsStore::DefaultFilePath(), dir.Path() + "/ktv-editor/settings.ini");
  CPlatformScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
  CPlatformScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(CSettingsStore::DefaultFilePath(), "/home/someone/.config/ktv-editor/settings.ini");
}

TEST(SettingsStore, CreatesMissingFolders) {
  CPlatformTempDir dir;
  CSettingsStore store(dir.Path() + "/a/b/settings.ini");
  ASSERT_TRUE(store.SetString(kPcFileKey, "File_Path", "x")) << store.LastError();
  EXPECT_EQ(store.GetString(kPcFileKey, "File_Path"), "x");
}

TEST(SettingsStore, HandEditedLinesItCannotReadAreKept) {
  CPlatformTempDir dir;
  const std::string path = dir.File("settings.ini");
  {
    std::ofstream out(path);
    // Values are written as name=s:text or name=i:number under a [section] whose backslash is
    // doubled. The stray line, the line without = and the unparsable int must all survive a
    // rewrite.
    out << "stray line before any section\n[Software\\\\Keep]\ngood=s:yes\nbroken line\nnum=i:notanumber\n";
  }
  CSettingsStore store(path);
  EXPECT_EQ(store.GetString("Software\\Keep", "good"), "yes");
  EXPECT_EQ(store.GetInt("Software\\Keep", "num"), std::nullopt);
  ASSERT_TRUE(store.SetInt("Software\\Keep", "added", 1));
  const std::string content = ReadWhole(path);
  EXPECT_NE(content.find("stray line before any section"), std::string::npos);
  EXPECT_NE(content.find("broken line"), std::string::npos);
  EXPECT_NE(content.find("num=i:notanumber"), std::string::npos);
  EXPECT_EQ(store.GetString("Software\\Keep", "good"), "yes");
}

TEST(SettingsStore, FolderThatCannotBeMadeFailsWithAReason) {
  CPlatformTempDir dir;
  std::ofstream(dir.File("plainfile")) << "x";
  // The folder part is a plain file, so it can be neither used nor made, and the error text must
  // name it.
  CSettingsStore store(dir.File("plainfile") + "/settings.ini");
  EXPECT_FALSE(store.SetString(kPcFileKey, "File_Path", "x"));
  EXPECT_NE(store.LastError().find("plainfile"), std::string::npos) << store.LastError();
  EXPECT_EQ(store.GetString(kPcFileKey, "File_Path"), std::nullopt);
}

TEST(SettingsStore, PathThatIsAFolderFailsWithAReason) {
  CPlatformTempDir dir;
  CSettingsStore store(dir.Path());
  EXPECT_FALSE(store.SetString(kPcFileKey, "File_Path", "x"));
  EXPECT_FALSE(store.LastError().empty());
}

TEST(SettingsStore, TwoProcessesWritingAtOnceLoseNothing) {
  CPlatformTempDir dir;
  const std::string path = dir.File("settings.ini");
  constexpr int kEach = 60;
  // Two forked children and two threads each write kEach distinct names under the same key, so any
  // name lost between concurrent writers shows in the count.
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      CSettingsStore store(path);
      bool ok = true;
      for (int i = 0; i < kEach; ++i)
        ok = store.SetInt(kUsbKey, "writer" + std::to_string(c) + "_" + std::to_string(i), i) && ok;
      ::_exit(ok ? 0 : 1);
    }
  }
  // This process writes too, from two threads.
  std::thread t1([&] {
    CSettingsStore store(path);
    for (int i = 0; i < kEach; ++i) store.SetInt(kUsbKey, "thread1_" + std::to_string(i), i);
  });
  std::thread t2([&] {
    CSettingsStore store(path);
    for (int i = 0; i < kEach; ++i) store.SetInt(kUsbKey, "thread2_" + std::to_string(i), i);
  });
  t1.join();
  t2.join();
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  CSettingsStore store(path);
  // 4 × 60 = 240 names: every write from both children and both threads survived.
  EXPECT_EQ(store.ValueNames(kUsbKey).size(), static_cast<size_t>(4 * kEach));
  for (const char* writer : {"writer0_", "writer1_", "thread1_", "thread2_"})
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(store.GetInt(kUsbKey, writer + std::to_string(i)), i) << writer << i;
}

// A writer killed at any moment leaves either the old file or the new one,
// never a torn or empty one.
TEST(SettingsStore, WriterKilledMidWriteLeavesAWholeFile) {
  CPlatformTempDir dir;
  const std::string path = dir.File("settings.ini");
  CSettingsStore store(path);
  const std::string big(20000, 'x');
  ASSERT_TRUE(store.SetString(kPcFileKey, "Blob", big));
  ASSERT_TRUE(store.SetInt(kPcFileKey, "Generation", 0));
  int lastGeneration = 0, changes = 0;
  for (int round = 0; round < 12; ++round) {
    int wrote[2];
    ASSERT_EQ(::pipe(wrote), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CSettingsStore writer(path);
      for (int g = 1;; ++g) {
        // Each generation writes one repeated letter, 20000 to 26000 bytes long, so a torn file
        // shows as mixed letters or a short value.
        writer.SetString(kPcFileKey, "Blob", std::string(20000 + (g % 7) * 1000, static_cast<char>('a' + g % 26)));
        writer.SetInt(kPcFileKey, "Generation", g);
        if (g == 1) [[maybe_unused]]
          ssize_t n = ::write(wrote[1], "w", 1);
      }
    }
    ::close(wrote[1]);
    char mark = 0;
    pollfd firstWrite{wrote[0], POLLIN, 0};
    // Waits up to 10 s for the child's first complete write, so the kill below lands after it.
    ASSERT_EQ(::poll(&firstWrite, 1, 10000), 1) << "the writer never wrote";
    ASSERT_EQ(::read(wrote[0], &mark, 1), 1);
    ::close(wrote[0]);
    // Then kill it somewhere in a later write.
    std::this_thread::sleep_for(std::chrono::microseconds(500 + round * 700));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The parent reads the file the dead child left, and the value must be whole and of one
    // letter.
    auto blob = store.GetString(kPcFileKey, "Blob");
    ASSERT_TRUE(blob.has_value()) << "round " << round;
    ASSERT_GE(blob->size(), 20000u);
    EXPECT_EQ(blob->find_first_not_of((*blob)[0]), std::string::npos) << "torn value in round " << round;
    auto generation = store.GetInt(kPcFileKey, "Generation");
    ASSERT_TRUE(generation.has_value());
    // Counts rounds where the generation moved, proving the child's writes were seen at all.
    changes += (*generation != lastGeneration);
    lastGeneration = *generation;
  }
  EXPECT_GT(changes, 0) << "the writer never got to write: the test proved nothing";
  // And the next writer is not blocked by the dead one's lock, and clears
  // what the dead writers left half-written.
  EXPECT_TRUE(store.SetInt(kPcFileKey, "Generation", -1));
  EXPECT_EQ(store.GetInt(kPcFileKey, "Generation"), -1);
  // Only the settings file and its lock file may remain; anything a killed writer left must be
  // gone after the next write.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "settings.ini" || name == "settings.ini.lock") << name;
  }
}

}  // namespace KTV_SUITE_ID
