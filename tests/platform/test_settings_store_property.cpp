/*
 * Property tests for CSettingsStore: a seeded random run of writes and deletes is checked against
 * a std::map model, files of random bytes are opened and then written over, and, when a seed
 * folder is configured, three typical settings files are saved as fuzz seeds. RandomText supplies
 * keys, names, values and file contents. Lower gives the model its identity for a key and name, so
 * pairs that differ only in ASCII letter case count as one entry, which is what the test expects
 * of the store. Fixed seeds make each run draw the same sequence, so a failure reproduces.
 */
#include "platform/SettingsStore.h"
#include "support/PlatformFuzzSeeds.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>

namespace KTV_SUITE_ID {

namespace {
// Random bytes biased toward the ones the file format treats specially.
std::string RandomText(std::mt19937& rng, size_t maxLength) {
  // The table holds NUL as an ordinary entry and gets no terminator, so sizeof special is exactly
  // its 15 characters and which draws indices 0 to 14.
  static const char special[] = {'\\', '=', '[', ']', '#', ';', '\n', '\r', '\t', '\0', ' ', 'x', 's', 'i', ':'};
  std::uniform_int_distribution<size_t> length(0, maxLength);
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<size_t> which(0, sizeof special - 1);
  // Length is uniform over 0..maxLength, so empty keys, names and values reach the store too.
  std::string text(length(rng), '\0');
  // pick ranges over 0..3, so one byte in four is any of the 256 values and three in four come
  // from the special table.
  for (char& c : text) c = pick(rng) == 0 ? static_cast<char>(byte(rng)) : special[which(rng)];
  return text;
}

// Folds only A..Z; high bytes and UTF-8 pass through unchanged, so the model merges case only for
// plain ASCII letters.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
}  // namespace

// Whatever the keys, names and values, what was written last is read back,
// and every other value is still there.
TEST(SettingsStoreProperty, RandomWritesReadBackLikeAMap) {
  CPlatformTempDir dir;
  CSettingsStore store(dir.File("settings.ini"));
  std::mt19937 rng(12345);
  // Model keyed by the lower-cased (key, name). The bool is true when the last write was SetInt,
  // so the final check reads that entry back with GetInt. The string holds the value, as decimal
  // text for ints.
  std::map<std::pair<std::string, std::string>, std::pair<bool, std::string>> expected;  // lower-cased key
  // Each freshly drawn pair in its original spelling, kept for the final reads. Two entries can
  // fold to the same model id when they differ only in letter case.
  std::vector<std::pair<std::string, std::string>> used;
  for (int i = 0; i < 150; ++i) {
    std::string key, name;
    // One iteration in three revisits an earlier pair, so overwrites and deletes of existing
    // values are exercised. The non-empty check guards the modulo.
    if (!used.empty() && rng() % 3 == 0) {
      std::tie(key, name) = used[rng() % used.size()];
    } else {
      key = RandomText(rng, 12);
      name = RandomText(rng, 12);
      used.emplace_back(key, name);
    }
    const auto id = std::make_pair(Lower(key), Lower(name));
    // One step in five deletes, and the rest split about evenly between int and string writes.
    // Deleting a pair that was never written must also succeed, as the ASSERT demands.
    if (rng() % 5 == 0) {
      ASSERT_TRUE(store.DeleteValue(key, name)) << store.LastError();
      expected.erase(id);
    } else if (rng() % 2 == 0) {
      // rng() yields 32-bit values, and the cast turns those above INT_MAX into negatives, so
      // negative ints are stored as well.
      int value = static_cast<int>(rng());
      ASSERT_TRUE(store.SetInt(key, name, value)) << store.LastError();
      expected[id] = {true, std::to_string(value)};
    } else {
      std::string value = RandomText(rng, 40);
      ASSERT_TRUE(store.SetString(key, name, value)) << store.LastError();
      expected[id] = {false, value};
    }
  }
  // Every pair ever used is checked, including deleted ones and pairs whose folded id a later
  // write took over, because the lookup uses the same lower-cased id.
  for (const auto& [key, name] : used) {
    auto it = expected.find({Lower(key), Lower(name)});
    if (it == expected.end()) {
      // A deleted or never-written pair must read as absent through both typed readers.
      EXPECT_FALSE(store.GetString(key, name).has_value());
      EXPECT_FALSE(store.GetInt(key, name).has_value());
    } else if (it->second.first) {
      // std::stoi parses back the text made by std::to_string, which is exact for any int.
      EXPECT_EQ(store.GetInt(key, name), std::stoi(it->second.second));
    } else {
      EXPECT_EQ(store.GetString(key, name), it->second.second);
    }
  }
}

// A damaged or foreign file never crashes a reader, and values written over
// it read back.
TEST(SettingsStoreProperty, GarbageFilesAreReadSafelyAndStayWritable) {
  CPlatformTempDir dir;
  const std::string path = dir.File("settings.ini");
  std::mt19937 rng(777);
  for (int round = 0; round < 200; ++round) {
    // Up to 300 biased bytes, so brackets, escapes, NULs and broken lines are common in the file.
    std::string garbage = RandomText(rng, 300);
    { std::ofstream(path, std::ios::binary) << garbage; }
    CSettingsStore store(path);
    // Results are ignored; these reads only have to return on garbage input.
    store.GetString(RandomText(rng, 5), RandomText(rng, 5));
    store.ValueNames(RandomText(rng, 5));
    // The fixed key is written over whatever the garbage parsed to and then replaced, so both
    // adding a value to a damaged file and changing it there are checked.
    ASSERT_TRUE(store.SetString("Software\\After", "Mark", "ok")) << store.LastError();
    EXPECT_EQ(store.GetString("Software\\After", "Mark"), "ok");
    ASSERT_TRUE(store.SetString("Software\\After", "Mark", "again"));
    EXPECT_EQ(store.GetString("Software\\After", "Mark"), "again");
  }
}

// Seeds of fuzz_settings_file: settings files as the program leaves them
// (folders, file names, switches in both languages' paths), and a long one
// full of the characters the format escapes.
TEST(SettingsStoreProperty, FuzzSeedsAreWrittenWhenAsked) {
  // A folder is given only when seeds were asked for. Without one the test skips rather than
  // fails.
  const std::optional<std::string> folder = FuzzSeedFolder("fuzz_settings_file");
  if (!folder) GTEST_SKIP() << "KTV_FUZZ_SEEDS names no folder";
  CPlatformTempDir dir;
  // Runs fill on a fresh store at dir/name, reads the file's bytes back and saves them as the seed
  // called name. The store is still in scope during the read, so the non-empty check requires the
  // setters to have reached the file already.
  auto fileOf = [&](const std::function<void(CSettingsStore&)>& fill, const std::string& name) {
    const std::string path = dir.File(name);
    CSettingsStore store(path);
    fill(store);
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(WriteFuzzSeed(*folder, name, bytes)) << name;
  };
  // Key prefix shared by the first two seeds.
  const std::string pc = "Software\\MQ-T3_1.exe\\PC_File";
  fileOf(
      [&](CSettingsStore& s) {
        s.SetString(pc, "File_Path", "/home/user/Documents/presets");
        s.SetString(pc, "AllFile_Path", "/home/user/Documents");
        s.SetString(pc, "Map_Path", "/home/user/Documents/maps");
        s.SetString("Software\\MQ-T3_1.exe\\DspMcu", "Name", "/home/user/fw/DAZU-ZE2.10.bin");
        s.SetString("Software\\MQ-T3_1.exe\\DspMcu", "Path", "/home/user/fw");
        s.SetString("Software\\MQ-T3_1.exe\\Line_Set", "Line_Set", "1");
      },
      "program.ini");
  fileOf(
      [&](CSettingsStore& s) {
        // Forty subkeys, each with a path holding non-ASCII text and an int. The value i*997-20000
        // runs from -20000 to 18883, so both signs appear.
        for (int i = 0; i < 40; ++i) {
          s.SetString(pc + "\\" + std::to_string(i), "File_Path",
                      "/home/user/音乐/场景 " + std::to_string(i) + ".qjas");
          s.SetInt(pc + "\\" + std::to_string(i), "Count", i * 997 - 20000);
        }
        // One value and one whole subkey are removed, so the file also reflects deletions, not
        // only additions.
        s.DeleteValue(pc + "\\7", "Count");
        s.DeleteKey(pc + "\\9");
      },
      "long.ini");
  fileOf(
      [&](CSettingsStore& s) {
        // A fixed seed makes this seed the same file on each run. Its 60 keys, names and values
        // are full of the characters RandomText favours.
        std::mt19937 rng(4242);
        for (int i = 0; i < 60; ++i) s.SetString(RandomText(rng, 16), RandomText(rng, 16), RandomText(rng, 60));
      },
      "escaped.ini");
}

}  // namespace KTV_SUITE_ID
