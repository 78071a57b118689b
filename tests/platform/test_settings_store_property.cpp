#include "platform/SettingsStore.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

namespace {
// Random bytes biased toward the ones the file format treats specially.
std::string RandomText(std::mt19937& rng, size_t maxLength) {
  static const char special[] = {'\\', '=', '[', ']', '#', ';', '\n', '\r', '\t', '\0', ' ', 'x', 's', 'i', ':'};
  std::uniform_int_distribution<size_t> length(0, maxLength);
  std::uniform_int_distribution<int> pick(0, 3);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<size_t> which(0, sizeof special - 1);
  std::string text(length(rng), '\0');
  for (char& c : text) c = pick(rng) == 0 ? static_cast<char>(byte(rng)) : special[which(rng)];
  return text;
}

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
  std::map<std::pair<std::string, std::string>, std::pair<bool, std::string>> expected;  // lower-cased key
  std::vector<std::pair<std::string, std::string>> used;
  for (int i = 0; i < 150; ++i) {
    std::string key, name;
    if (!used.empty() && rng() % 3 == 0) {
      std::tie(key, name) = used[rng() % used.size()];
    } else {
      key = RandomText(rng, 12);
      name = RandomText(rng, 12);
      used.emplace_back(key, name);
    }
    const auto id = std::make_pair(Lower(key), Lower(name));
    if (rng() % 5 == 0) {
      ASSERT_TRUE(store.DeleteValue(key, name)) << store.LastError();
      expected.erase(id);
    } else if (rng() % 2 == 0) {
      int value = static_cast<int>(rng());
      ASSERT_TRUE(store.SetInt(key, name, value)) << store.LastError();
      expected[id] = {true, std::to_string(value)};
    } else {
      std::string value = RandomText(rng, 40);
      ASSERT_TRUE(store.SetString(key, name, value)) << store.LastError();
      expected[id] = {false, value};
    }
  }
  for (const auto& [key, name] : used) {
    auto it = expected.find({Lower(key), Lower(name)});
    if (it == expected.end()) {
      EXPECT_FALSE(store.GetString(key, name).has_value());
      EXPECT_FALSE(store.GetInt(key, name).has_value());
    } else if (it->second.first) {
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
    std::string garbage = RandomText(rng, 300);
    { std::ofstream(path, std::ios::binary) << garbage; }
    CSettingsStore store(path);
    store.GetString(RandomText(rng, 5), RandomText(rng, 5));
    store.ValueNames(RandomText(rng, 5));
    ASSERT_TRUE(store.SetString("Software\\After", "Mark", "ok")) << store.LastError();
    EXPECT_EQ(store.GetString("Software\\After", "Mark"), "ok");
    ASSERT_TRUE(store.SetString("Software\\After", "Mark", "again"));
    EXPECT_EQ(store.GetString("Software\\After", "Mark"), "again");
  }
}
