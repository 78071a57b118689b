// Mutated preset files against every loader, from a fixed seed: no crash,
// and each load either changes nothing at all or takes the whole file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "model/PresetFileCommands.h"
#include "support/PlatformFuzzSeeds.h"
#include "support/PresetFileFixtures.h"

namespace KTV_SUITE_ID {

namespace {

constexpr unsigned kSeed = 20240917;

// Offsets a mutation likes to hit: the magic, and every checked field.
std::vector<std::size_t> HotOffsets(int kind, std::size_t magicEnd) {
  std::vector<std::size_t> hot = {0, 1, magicEnd - 1};
  auto addImage = [&](std::size_t at) {
    hot.push_back(at + MicItemOffset(MIC_CROSSOVER_ITEM) + 2);
    hot.push_back(at + MusicItemOffset(2, ITEM_CROSSOVER) + 3);
    hot.push_back(at + OutItemOffset(7, ITEM_CROSSOVER) + 6);
  };
  if (kind == FILE_KIND_PRESET) addImage(magicEnd);
  if (kind == FILE_KIND_ALL_PRESETS) {
    for (int p = 0; p <= STORED_PRESET_COUNT; ++p) addImage(magicEnd + p * PRESET_IMAGE_SIZE);
    const std::size_t tail = magicEnd + 7 * PRESET_IMAGE_SIZE;
    for (std::size_t t : {0, 4, 6, 8, 15, 20, 22}) hot.push_back(tail + t);
  }
  if (kind == FILE_KIND_OUTPUT_MAP)
    for (std::size_t t = 0; t < OUTPUT_MAP_FILE_BODY_SIZE; t += 3) hot.push_back(magicEnd + t);
  return hot;
}

std::vector<BYTE> Mutate(std::vector<BYTE> f, int kind, std::mt19937& rng) {
  const auto hot = HotOffsets(kind, 1 + f[0]);
  const int steps = 1 + static_cast<int>(rng() % 3);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 7) {
      case 0:  // a checked field gets any value
      case 1: {
        const std::size_t at = hot[rng() % hot.size()];
        if (at < f.size()) f[at] = static_cast<BYTE>(rng());
        break;
      }
      case 2:  // a bit anywhere
        if (!f.empty()) f[rng() % f.size()] ^= static_cast<BYTE>(1u << (rng() % 8));
        break;
      case 3:  // cut short
        f.resize(rng() % (f.size() + 1));
        break;
      case 4:  // grown
        f.insert(f.end(), 1 + rng() % 40, static_cast<BYTE>(rng()));
        break;
      case 5:  // a byte removed from the middle
        if (!f.empty()) f.erase(f.begin() + static_cast<std::ptrdiff_t>(rng() % f.size()));
        break;
      default:  // another magic of another kind
        if (!f.empty()) f[0] = static_cast<BYTE>(std::array<int, 6>{9, 10, 14, 15, 17, 18}[rng() % 6]);
        break;
    }
  }
  return f;
}

struct LoaderCase {
  int kind;
  int rounds;
};

class PresetFileFuzz : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(PresetFileFuzz, MutatedFilesChangeNothingOrEverything) {
  const LoaderCase c = GetParam();
  PresetFileWorld world;
  std::mt19937 rng(kSeed + static_cast<unsigned>(c.kind));
  world.View().checkLock = false;        // the unit suite checks the lock; here it would only slow the loop
  g_SysData[SYS_INPUT_ARRANGEMENT] = 3;  // no input-channel fix: an accepted tail is taken as it is
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < c.rounds; ++round) {
    std::vector<BYTE> good;
    if (c.kind == FILE_KIND_PRESET) good = EncodePresetFile(PresetFileRandomImage(rng));
    if (c.kind == FILE_KIND_ALL_PRESETS) good = EncodeAllPresetsFile(PresetFileRandomAll(rng));
    if (c.kind == FILE_KIND_OUTPUT_MAP) good = EncodeOutputMapFile(PresetFileRandomMap(rng));
    const std::vector<BYTE> file = Mutate(good, c.kind, rng);
    // A new file each round: rewriting one file in place makes the file
    // system flush it on every close.
    const std::string path = world.File("f" + std::to_string(round));
    PresetFileWriteAll(path, file);

    const auto before = PresetFileImages::Take();
    world.View().boxes.clear();
    BOOL ok = FALSE;
    switch (c.kind) {
      case FILE_KIND_PRESET: ok = world.View().LoadPresetFileFrom(path, "f"); break;
      case FILE_KIND_ALL_PRESETS: ok = world.View().LoadAllPresetsFileFrom(path); break;
      default: ok = world.View().LoadOutputMapFileFrom(path); break;
    }
    const auto after = PresetFileImages::Take();
    std::remove(path.c_str());
    if (!ok) {
      ++refused;
      ASSERT_TRUE(after == before) << "round " << round << ": a refused file changed an image";
      ASSERT_EQ(world.View().boxes.size(), 1u);
      ASSERT_EQ(world.View().boxes[0].text, PresetFileReadErrorText(c.kind));
      continue;
    }
    ++accepted;
    ASSERT_TRUE(world.View().boxes.empty());
    // Accepted: the file's bytes are in the images, whole.
    const std::size_t body = 1 + file[0];
    if (c.kind == FILE_KIND_PRESET) {
      // Only the name (the file title) and tweeter crossovers may differ from the file.
      ASSERT_EQ(std::memcmp(after.current.abyMusic, &file[body + MUSIC_RECORD_OFFSET], sizeof after.current.abyMusic),
                0);
      ASSERT_EQ(std::memcmp(after.current.abyMic, &file[body + MIC_RECORD_OFFSET], MIC_RECORD_SIZE), 0);
    } else if (c.kind == FILE_KIND_ALL_PRESETS) {
      for (int p = 0; p < STORED_PRESET_COUNT; ++p)
        ASSERT_EQ(std::memcmp(after.presets[p].Bytes(), &file[body + p * PRESET_IMAGE_SIZE], PRESET_IMAGE_SIZE), 0);
      ASSERT_EQ(std::memcmp(after.current.Bytes(), &file[body + 6 * PRESET_IMAGE_SIZE], PRESET_IMAGE_SIZE), 0);
      ASSERT_EQ(after.sys[SYS_CUR_INPUT], file[body + 7 * PRESET_IMAGE_SIZE + 6]);
      ASSERT_EQ(after.sys[SYS_OUT_ROLES + 7], 0);
    } else {
      for (int i = 0; i < 6; ++i) ASSERT_EQ(after.sys[SYS_OUT_ROLES + i], file[body + i]);
      ASSERT_EQ(ReadU16(&file[body + 8 + 7 * 8 + 4]), after.xover[7].wLowFreq);
    }
  }
  // The mix must exercise both outcomes.
  EXPECT_GT(accepted, c.rounds / 20);
  EXPECT_GT(refused, c.rounds / 2);
}

INSTANTIATE_TEST_SUITE_P(Loaders, PresetFileFuzz,
                         ::testing::Values(LoaderCase{FILE_KIND_PRESET, 2000}, LoaderCase{FILE_KIND_ALL_PRESETS, 500},
                                           LoaderCase{FILE_KIND_OUTPUT_MAP, 5000}),
                         [](const ::testing::TestParamInfo<LoaderCase>& info) {
                           return std::string(info.param.kind == FILE_KIND_PRESET        ? "Preset"
                                              : info.param.kind == FILE_KIND_ALL_PRESETS ? "AllPresets"
                                                                                         : "OutputMap");
                         });

// The decoders alone, on arbitrary bytes: a refusal never writes its output.
TEST(PresetFileDecodeFuzz, ArbitraryBytesNeverCrashAndRefusalsWriteNothing) {
  std::mt19937 rng(kSeed);
  const std::string magics[] = {"MQ-T3_File_1.0", "QRB517_File_1.0", "MQ-T3_ALLFile_1.0", "QRB517_ALLFile_1.0",
                                "MQ-T3_Map",      "QRB517_Map",      "Mode_VZX_File"};
  auto out = std::make_unique<AllPresetsContent>();
  for (int round = 0; round < 10000; ++round) {
    const std::size_t sizes[] = {0, 1, 10, 31, 82, 4407, 4408, 30785, 30786};
    std::size_t size = sizes[rng() % std::size(sizes)];
    if (rng() % 4 == 0) size = rng() % 200;
    std::vector<BYTE> bytes(size);
    for (BYTE& b : bytes) b = static_cast<BYTE>(rng());
    if (size > 20 && rng() % 2 == 0) {
      const std::string& m = magics[rng() % std::size(magics)];
      bytes[0] = static_cast<BYTE>(m.size());
      std::memcpy(bytes.data() + 1, m.data(), m.size());
    }
    PresetImage image;
    std::memset(image.Bytes(), 0xEE, PRESET_IMAGE_SIZE);
    if (!DecodePresetFile(bytes, image)) {
      ASSERT_EQ(image.abyName[0], 0xEE);
    }
    out->tail[0] = 0xEE;
    if (!DecodeAllPresetsFile(bytes, *out)) {
      ASSERT_EQ(out->tail[0], 0xEE);
    }
    OutputMapContent map;
    map.roles[0] = 0xEE;
    if (!DecodeOutputMapFile(bytes, map)) {
      ASSERT_EQ(map.roles[0], 0xEE);
    }
    ModeFileContent mode;
    mode.index = 0xEE;
    if (!DecodeModeFile(bytes, mode)) {
      ASSERT_EQ(mode.index, 0xEE);
    }
  }
}

// Seeds of fuzz_preset_files: valid files of every kind the program offers,
// both magics of each, and a few damaged the way the loaders must refuse.
TEST(PresetFileFuzzSeeds, WrittenWhenAsked) {
  const std::optional<std::string> folder = FuzzSeedFolder("fuzz_preset_files");
  if (!folder) GTEST_SKIP() << "KTV_FUZZ_SEEDS names no folder";
  std::mt19937 rng(kSeed);
  std::vector<std::pair<std::string, std::vector<BYTE>>> seeds = {
      {"preset.qjas", EncodePresetFile(PresetFileRandomImage(rng))},
      {"all.qjaa", EncodeAllPresetsFile(PresetFileRandomAll(rng))},
      {"map.qjac", EncodeOutputMapFile(PresetFileRandomMap(rng))},
  };
  const struct {
    const char* name;
    const char* magic;
    std::size_t body;
  } others[] = {{"preset-qrb.qjas", "QRB517_File_1.0", PRESET_FILE_BODY_SIZE},
                {"all-qrb.qjaa", "QRB517_ALLFile_1.0", ALL_PRESETS_FILE_BODY_SIZE},
                {"map-qrb.qjac", "QRB517_Map", OUTPUT_MAP_FILE_BODY_SIZE}};
  for (const auto& other : others) {
    const std::vector<BYTE>& same = seeds[&other - others].second;
    const std::size_t body = 1 + same[0];
    seeds.emplace_back(other.name,
                       PresetFileWithMagic(other.magic, std::vector<BYTE>(same.begin() + body, same.end())));
    ASSERT_EQ(seeds.back().second.size(), 1 + std::strlen(other.magic) + other.body) << other.name;
  }
  for (int kind : {FILE_KIND_PRESET, FILE_KIND_ALL_PRESETS, FILE_KIND_OUTPUT_MAP}) {
    // A copy: the seeds added below may move the vector's elements.
    const std::vector<BYTE> good = seeds[static_cast<std::size_t>(kind - FILE_KIND_PRESET)].second;
    for (int n = 0; n < 3; ++n)
      seeds.emplace_back("damaged-" + std::to_string(kind) + "-" + std::to_string(n), Mutate(good, kind, rng));
  }
  for (const auto& [name, bytes] : seeds) EXPECT_TRUE(WriteFuzzSeed(*folder, name, bytes)) << name;
}

}  // namespace

}  // namespace KTV_SUITE_ID
