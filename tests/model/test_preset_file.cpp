// PC preset files: byte layouts as written, loads of every accepted magic,
// refusal of malformed files with nothing changed, the view's dialog flow,
// remembered folders, names, follow-ups and failure reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "model/FixedText.h"
#include "model/InputSourceTable.h"
#include "model/OutCopySource.h"
#include "model/PresetFileCommands.h"
#include "platform/SettingsStore.h"
#include "support/PlatformFileSizeLimit.h"
#include "support/PresetFileFixtures.h"

namespace KTV_SUITE_ID {

namespace {

// Copies n bytes starting at from. There is no bounds check, so the caller must keep from + n
// within bytes.size().
std::vector<BYTE> Slice(const std::vector<BYTE>& bytes, std::size_t from, std::size_t n) {
  return std::vector<BYTE>(bytes.begin() + from, bytes.begin() + from + n);
}

// Copies the whole image into a vector, so gtest can compare two images and print where they
// differ.
std::vector<BYTE> ImageBytes(const PresetImage& image) {
  return std::vector<BYTE>(image.Bytes(), image.Bytes() + PRESET_IMAGE_SIZE);
}

// The preset name field read back as text.
std::string NameOf(const PresetImage& image) { return BytesToString(image.abyName, PRESET_NAME_SIZE); }

// Each helper encodes random content of its kind. The results serve as good files to load, or as
// the base that the malformed cases damage.
std::vector<BYTE> RandomPresetFile(std::mt19937& rng) { return EncodePresetFile(PresetFileRandomImage(rng)); }
std::vector<BYTE> RandomAllFile(std::mt19937& rng) { return EncodeAllPresetsFile(PresetFileRandomAll(rng)); }
std::vector<BYTE> RandomMapFile(std::mt19937& rng) { return EncodeOutputMapFile(PresetFileRandomMap(rng)); }

// Any kind other than preset or all-presets goes to the output-map load, so callers must pass one
// of the three file kinds. A single-preset load takes "title" as its title.
BOOL LoadOfKind(CPresetFileCommands& view, int kind, const std::string& path) {
  switch (kind) {
    case FILE_KIND_PRESET: return view.LoadPresetFileFrom(path, "title");
    case FILE_KIND_ALL_PRESETS: return view.LoadAllPresetsFileFrom(path);
    default: return view.LoadOutputMapFileFrom(path);
  }
}

// Same dispatch as LoadOfKind, for saves. Any kind other than the first two writes an output map.
BOOL SaveOfKind(CPresetFileCommands& view, int kind, const std::string& path) {
  switch (kind) {
    case FILE_KIND_PRESET: return view.SavePresetFileTo(path, "title");
    case FILE_KIND_ALL_PRESETS: return view.WriteAllPresetsFileTo(path);
    default: return view.SaveOutputMapFileTo(path);
  }
}

}  // namespace

// ---- Layout as written ----------------------------------------------------------

TEST(PresetFileLayout, SinglePresetIs4407BytesMagicThenTheImage) {
  // The expected layout is 4407 bytes: the length byte 14, 14 magic characters, then the image
  // from offset 15. That makes the image 4407 - 15 = 4392 bytes.
  PresetFileWorld world;
  const std::string path = world.File("a.qjas");
  ASSERT_TRUE(world.View().SavePresetFileTo(path, "a"));
  const auto bytes = PresetFileReadAll(path);
  ASSERT_EQ(bytes.size(), 4407u);
  EXPECT_EQ(bytes[0], 14);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 15), "MQ-T3_File_1.0");
  // The image after the save holds the new name; the file holds it as packed before.
  PresetImage expected = g_CurPreset;
  // The name bytes are taken from the file itself, so the comparison checks every other byte of
  // the image without depending on which name the save wrote.
  std::memcpy(expected.abyName, bytes.data() + 15, PRESET_NAME_SIZE);
  EXPECT_EQ(Slice(bytes, 15, PRESET_IMAGE_SIZE), ImageBytes(expected));
}

// The expected layout is 1 + 17 magic bytes, six stored images at 18, the current image at 26370 =
// 18 + 6 * 4392, then a 23-byte system tail at 30762. That gives 30762 + 23 = 30785 bytes.
TEST(PresetFileLayout, AllPresetsIs30785BytesWithStoredCurrentAndSystemTail) {
  PresetFileWorld world;
  std::mt19937 rng(11);
  for (PresetImage& image : g_Presets) image = PresetFileRandomImage(rng);
  // Each system byte holds 100 + its index, so a tail byte equal to 100 + k shows it came from
  // g_SysData[k].
  for (int i = 0; i < SYS_DATA_SIZE; ++i) g_SysData[i] = static_cast<BYTE>(100 + i);
  const std::string path = world.File("all.qjaa");
  ASSERT_TRUE(world.View().WriteAllPresetsFileTo(path));
  const auto bytes = PresetFileReadAll(path);
  ASSERT_EQ(bytes.size(), 30785u);
  EXPECT_EQ(bytes[0], 17);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 18), "MQ-T3_ALLFile_1.0");
  for (int p = 0; p < STORED_PRESET_COUNT; ++p)
    EXPECT_EQ(Slice(bytes, 18 + p * PRESET_IMAGE_SIZE, PRESET_IMAGE_SIZE), ImageBytes(g_Presets[p])) << p;
  EXPECT_EQ(Slice(bytes, 26370, PRESET_IMAGE_SIZE), ImageBytes(g_CurPreset));
  // Tail offset -> g_SysData byte.
  const int kTail[23] = {0, 10, 8, 9, 1, 11, 0, 3, 4, 5, 6, 7, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23};
  // Each tail byte is checked against the system byte that kTail names for its offset.
  for (int t = 0; t < 23; ++t) EXPECT_EQ(bytes[30762 + t], 100 + kTail[t]) << "tail offset " << t;
}

// The expected layout is 1 + 9 magic bytes, 8 role bytes at 10, then eight 8-byte crossover
// entries from 18: 18 + 64 = 82 bytes.
TEST(PresetFileLayout, OutputMapIs82BytesWithSlopeBeforeCutType) {
  PresetFileWorld world;
  // Roles 1 to 8, so a role byte written in the wrong slot would show.
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) g_SysData[SYS_OUT_ROLES + i] = static_cast<BYTE>(i + 1);
  // Output 3 (index 2): high-pass 120 Hz Butterworth 30 dB/Oct, low-pass 5000 Hz Linkwitz-Riley 24 dB/Oct.
  CrossoverRecord x;
  x.wHighFreq = 120;
  x.byHighType = 2;
  x.byHighSlope = 4;
  x.wLowFreq = 5000;
  x.byLowType = 0;
  x.byLowSlope = 3;
  PresetImage image = g_CurPreset;
  // The crossover is written into the image of output index 2 and loaded into the model, because
  // the save reads it from the model.
  x.ToBytes(image.Bytes() + OutItemOffset(2, ITEM_CROSSOVER));
  world.Data().LoadImage(&image, CKTV_Data::PRESET_NONE);

  const std::string path = world.File("m.qjac");
  ASSERT_TRUE(world.View().SaveOutputMapFileTo(path));
  const auto bytes = PresetFileReadAll(path);
  ASSERT_EQ(bytes.size(), 82u);
  EXPECT_EQ(bytes[0], 9);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 10), "MQ-T3_Map");
  EXPECT_EQ(Slice(bytes, 10, 8), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Entry of output index 2: 18 + 2 * 8 = 34. Slope is at e + 2 and cut type at e + 3, while the
  // record fields are set as type then slope.
  const std::size_t e = 18 + 2 * 8;
  EXPECT_EQ(ReadU16(&bytes[e]), 120);
  EXPECT_EQ(bytes[e + 2], 4) << "high-pass slope";
  EXPECT_EQ(bytes[e + 3], 2) << "high-pass cut type";
  EXPECT_EQ(ReadU16(&bytes[e + 4]), 5000);
  EXPECT_EQ(bytes[e + 6], 3) << "low-pass slope";
  EXPECT_EQ(bytes[e + 7], 0) << "low-pass cut type";
}

// ---- Round trips --------------------------------------------------------------------

TEST(PresetFileRoundTrip, SaveThenLoadRestoresEveryFieldOfTheModel) {
  // A model saved to "a" must come back byte for byte after a different preset has been loaded in
  // between.
  PresetFileWorld world;
  std::mt19937 rng(5);
  PresetImage original = PresetFileRandomImage(rng);
  // The image as a load of file "a" leaves it: the name field takes the title.
  WriteTextField(original.abyName, PRESET_NAME_SIZE, "a");
  g_CurPreset = original;
  // The model and g_CurPreset both hold the random image before the first save.
  world.Data().LoadImage(&original, CKTV_Data::PRESET_NONE);
  const std::string a = world.File("a.qjas");
  ASSERT_TRUE(world.View().SavePresetFileTo(a, "a"));
  // Every output in one link group from here: a load still gives each output
  // its own record, as an edit made on one would not.
  std::fill(std::begin(g_nOutLinkGroup), std::end(g_nOutLinkGroup), 0);

  // Something else entirely in between.
  const std::string other = world.File("other.qjas");
  PresetFileWriteAll(other, RandomPresetFile(rng));
  // Loading another file and saving it under the same title proves the model really changed.
  // Without this, the final equality could pass because nothing was ever loaded.
  ASSERT_TRUE(world.View().LoadPresetFileFrom(other, "other"));
  const std::string between = world.File("between.qjas");
  ASSERT_TRUE(world.View().SavePresetFileTo(between, "a"));
  ASSERT_NE(PresetFileReadAll(between), PresetFileReadAll(a)) << "the second image must differ";

  // The reload happens with every output in one link group, and the file saved afterwards must
  // still equal "a" exactly.
  ASSERT_TRUE(world.View().LoadPresetFileFrom(a, "a"));
  const std::string again = world.File("again.qjas");
  ASSERT_TRUE(world.View().SavePresetFileTo(again, "a"));
  EXPECT_EQ(PresetFileReadAll(again), PresetFileReadAll(a));
}

// An all-presets load must fill the stored presets from the file, fill the system bytes from the
// tail, and keep the bytes the test sets beforehand as the expectations below show.
TEST(PresetFileRoundTrip, AllPresetsLoadFillsStoredPresetsSystemBytesAndModel) {
  PresetFileWorld world;
  std::mt19937 rng(8);
  AllPresetsContent content = PresetFileRandomAll(rng);
  g_SysData[SYS_INPUT_ARRANGEMENT] = 3;  // no input-channel fix
  g_SysData[SYS_BYTE11_COPY] = 77;
  g_SysData[SYS_CUR_PRESET] = 4;
  const std::string path = world.File("all.qjaa");
  PresetFileWriteAll(path, EncodeAllPresetsFile(content));
  ASSERT_TRUE(world.View().LoadAllPresetsFileFrom(path));

  for (int p = 0; p < STORED_PRESET_COUNT; ++p) EXPECT_EQ(ImageBytes(g_Presets[p]), ImageBytes(content.presets[p]));
  BYTE expectedSys[SYS_DATA_SIZE];
  // The expected system bytes start at zero and take the tail as ApplySystemTail writes it. The
  // kept and cleared bytes are then set on top.
  std::memset(expectedSys, 0, sizeof expectedSys);
  ApplySystemTail(content.tail, expectedSys);
  expectedSys[SYS_INPUT_ARRANGEMENT] = 3;
  expectedSys[SYS_BYTE11_COPY] = expectedSys[11];  // the file's threshold goes out: its copy is set
  expectedSys[SYS_CUR_PRESET] = 4;
  // System bytes 22 and 23 are expected to be zero after the load, whatever the tail held.
  expectedSys[22] = 0;
  expectedSys[23] = 0;
  EXPECT_EQ(std::vector<BYTE>(g_SysData, g_SysData + SYS_DATA_SIZE),
            std::vector<BYTE>(expectedSys, expectedSys + SYS_DATA_SIZE));

  // Saved again, the stored presets and the tail come back as loaded.
  const std::string again = world.File("again.qjaa");
  ASSERT_TRUE(world.View().WriteAllPresetsFileTo(again));
  const auto bytes = PresetFileReadAll(again);
  ASSERT_EQ(bytes.size(), ALL_PRESETS_FILE_SIZE);
  for (int p = 0; p < STORED_PRESET_COUNT; ++p)
    EXPECT_EQ(Slice(bytes, 18 + p * PRESET_IMAGE_SIZE, PRESET_IMAGE_SIZE), ImageBytes(content.presets[p]));
  // On the save, tail byte 0 equals tail byte 6, because the load keeps the second copy of the
  // input channel (see SecondCopyOfTheInputChannelIsTheOneThatStays). Bytes 21 and 22 come back
  // zero.
  auto tail = content.tail;
  tail[0] = tail[6];
  tail[21] = 0;
  tail[22] = 0;
  EXPECT_EQ(Slice(bytes, 30762, 23), std::vector<BYTE>(tail.begin(), tail.end()));
}

// A map load copies the roles of outputs 1-6 and every crossover. The roles of outputs 7 and 8 end
// at 0, even though the file gives them 9 and 10.
TEST(PresetFileRoundTrip, OutputMapLoadFillsRolesAndCrossoversAndClearsOutputs7And8) {
  PresetFileWorld world;
  std::mt19937 rng(3);
  OutputMapContent content = PresetFileRandomMap(rng);
  content.roles[6] = 9;
  content.roles[7] = 10;
  const std::string path = world.File("m.qjac");
  PresetFileWriteAll(path, EncodeOutputMapFile(content));
  ASSERT_TRUE(world.View().LoadOutputMapFileFrom(path));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g_SysData[SYS_OUT_ROLES + i], content.roles[i]) << i;
  EXPECT_EQ(g_SysData[SYS_OUT_ROLES + 6], 0);
  EXPECT_EQ(g_SysData[SYS_OUT_ROLES + 7], 0);
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) EXPECT_EQ(g_OutXover[i], content.xover[i]) << i;
}

// The bytes before MODE_DATA_CUR_MODE are numbered from 1, and the current mode is 2. The file
// must then hold index 2 at byte 14, followed by g_ModeData bytes 32-47.
TEST(PresetFileRoundTrip, ModeFileCarriesTheCurrentModeRecordIntoItsIndex) {
  PresetFileWorld world;
  for (int i = 0; i < MODE_DATA_CUR_MODE; ++i) g_ModeData[i] = static_cast<BYTE>(i + 1);
  g_ModeData[MODE_DATA_CUR_MODE] = 2;
  const std::string path = world.File("m.mode");
  ASSERT_TRUE(world.View().SaveModeFileTo(path));
  const auto bytes = PresetFileReadAll(path);
  ASSERT_EQ(bytes.size(), MODE_FILE_SIZE);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 14), "Mode_VZX_File");
  EXPECT_EQ(bytes[14], 2);
  EXPECT_EQ(Slice(bytes, 15, 16), std::vector<BYTE>(g_ModeData + 32, g_ModeData + 48));

  // Every mode byte is cleared first. After the load, the loaded index and bytes 32-47 must be set
  // while byte 0 stays zero, so the load writes only the record its index names.
  std::memset(g_ModeData, 0, MODE_DATA_SIZE);
  ASSERT_TRUE(world.View().LoadModeFileFrom(path));
  EXPECT_EQ(g_ModeData[MODE_DATA_LOADED_INDEX], 2);
  EXPECT_EQ(std::vector<BYTE>(g_ModeData + 32, g_ModeData + 48), Slice(bytes, 15, 16));
  EXPECT_EQ(g_ModeData[0], 0) << "other records untouched";
}

// Index 4 is refused, and the image snapshot must be equal before and after the attempt.
TEST(PresetFileRoundTrip, ModeFileWithAnIndexBeyondTheFourRecordsIsRefused) {
  PresetFileWorld world;
  ModeFileContent content;
  content.index = 4;
  const std::string path = world.File("m.mode");
  PresetFileWriteAll(path, EncodeModeFile(content));
  const auto before = PresetFileImages::Take();
  EXPECT_FALSE(world.View().LoadModeFileFrom(path));
  EXPECT_TRUE(PresetFileImages::Take() == before);
}

// ---- Accepted magics ------------------------------------------------------------------

struct MagicCase {
  // The file kind under test, one of the FILE_KIND_ constants.
  int kind;
  // The magic text written after the length byte.
  const char* magic;
};

class PresetFileMagic : public ::testing::TestWithParam<MagicCase> {};

// Each kind must load with either of its accepted magics and show no message box.
TEST_P(PresetFileMagic, LoadsWithEitherMagic) {
  PresetFileWorld world;
  std::mt19937 rng(21);
  const MagicCase c = GetParam();
  std::vector<BYTE> file = c.kind == FILE_KIND_PRESET        ? RandomPresetFile(rng)
                           : c.kind == FILE_KIND_ALL_PRESETS ? RandomAllFile(rng)
                                                             : RandomMapFile(rng);
  // file[0] is the magic length, so the body starts at 1 + file[0]. It is rewrapped with the
  // case's magic, which may differ in length.
  const std::vector<BYTE> body(file.begin() + 1 + file[0], file.end());
  const std::string path = world.File("f");
  PresetFileWriteAll(path, PresetFileWithMagic(c.magic, body));
  EXPECT_TRUE(LoadOfKind(world.View(), c.kind, path));
  EXPECT_TRUE(world.View().boxes.empty());
  if (c.kind != FILE_KIND_OUTPUT_MAP) {
    // The image arrived (a single-preset load may correct tweeter crossovers, never music records).
    const std::size_t currentAt = c.kind == FILE_KIND_ALL_PRESETS ? STORED_PRESET_COUNT * PRESET_IMAGE_SIZE : 0;
    EXPECT_EQ(
        std::memcmp(g_CurPreset.abyMusic, body.data() + currentAt + MUSIC_RECORD_OFFSET, sizeof g_CurPreset.abyMusic),
        0);
  }
}

// Two accepted magics per kind, six cases in all.
INSTANTIATE_TEST_SUITE_P(All, PresetFileMagic,
                         ::testing::Values(MagicCase{FILE_KIND_PRESET, "MQ-T3_File_1.0"},
                                           MagicCase{FILE_KIND_PRESET, "QRB517_File_1.0"},
                                           MagicCase{FILE_KIND_ALL_PRESETS, "MQ-T3_ALLFile_1.0"},
                                           MagicCase{FILE_KIND_ALL_PRESETS, "QRB517_ALLFile_1.0"},
                                           MagicCase{FILE_KIND_OUTPUT_MAP, "MQ-T3_Map"},
                                           MagicCase{FILE_KIND_OUTPUT_MAP, "QRB517_Map"}));

// ---- Malformed files ----------------------------------------------------------------------

struct MalformedCase {
  // Parameter name gtest gives the case, from the lambda at the end of the instantiation.
  const char* name;
  int kind;
  // Makes the bad file from a good one of the kind.
  std::vector<BYTE> (*make)(std::vector<BYTE>);
};

namespace {
// One byte short of the full size.
std::vector<BYTE> Truncate1(std::vector<BYTE> f) {
  f.pop_back();
  return f;
}
// Used only for the all-presets kind: 20000 bytes is far short of 30785.
std::vector<BYTE> TruncateTo20000(std::vector<BYTE> f) {
  f.resize(20000);
  return f;
}
// Cut to 5 bytes, inside the magic text.
std::vector<BYTE> TruncateInMagic(std::vector<BYTE> f) {
  f.resize(5);
  return f;
}
// One byte more than the full size.
std::vector<BYTE> Oversize(std::vector<BYTE> f) {
  f.push_back(0);
  return f;
}
std::vector<BYTE> Empty(std::vector<BYTE>) { return {}; }
// The magic fills bytes 1 to f[0], so f[f[0]] is its last character. Flipping the low bit changes
// it by exactly one.
std::vector<BYTE> MagicLastCharWrong(std::vector<BYTE> f) {
  f[f[0]] ^= 0x01;
  return f;
}
// A length byte of 255, far beyond any accepted magic.
std::vector<BYTE> MagicLengthFF(std::vector<BYTE> f) {
  f[0] = 0xFF;
  return f;
}
// A length byte of zero, giving an empty magic.
std::vector<BYTE> MagicLengthZero(std::vector<BYTE> f) {
  f[0] = 0;
  return f;
}
// Only the first magic character changes case, so the load must compare magics case-sensitively to
// refuse it.
std::vector<BYTE> MagicLowerCase(std::vector<BYTE> f) {
  f[1] = static_cast<BYTE>(std::tolower(f[1]));
  return f;
}
// Ignores the good file and returns a single-preset file of the current image, with the wrong size
// and magic for the other kinds.
std::vector<BYTE> SingleAsAll(std::vector<BYTE>) { return EncodePresetFile(g_CurPreset); }
// A default output map file handed to the single-preset load.
std::vector<BYTE> MapAsSingle(std::vector<BYTE>) {
  OutputMapContent m;
  return EncodeOutputMapFile(m);
}

// Offset of the 23-byte system tail: 18 + 7 * 4392 = 30762.
constexpr std::size_t kAllTail = 18 + 7 * 4392;
// Tail offset 17 = 15 + 2, a role byte set to 30.
std::vector<BYTE> AllRole30(std::vector<BYTE> f) {
  f[kAllTail + 15 + 2] = 30;
  return f;
}
// Tail offset 22, the last role byte, set to 30.
std::vector<BYTE> AllRole30Output8(std::vector<BYTE> f) {
  f[kAllTail + 22] = 30;
  return f;
}
// Tail offset 6, the second copy of the input channel, set to 200.
std::vector<BYTE> AllInputChannel200(std::vector<BYTE> f) {
  f[kAllTail + 6] = 200;
  return f;
}
// Tail offset 0, the first copy of the input channel, set to 9.
std::vector<BYTE> AllFirstInputChannel9(std::vector<BYTE> f) {
  f[kAllTail + 0] = 9;
  return f;
}
// Tail offset 4, the input mode, set to 3.
std::vector<BYTE> AllInputMode3(std::vector<BYTE> f) {
  f[kAllTail + 4] = 3;
  return f;
}
// Tail offset 8, the source, set to 6.
std::vector<BYTE> AllSource6(std::vector<BYTE> f) {
  f[kAllTail + 8] = 6;
  return f;
}
// Stored preset index 3, byte 3 of output 5's crossover item, set to 99.
std::vector<BYTE> AllStoredSlope99(std::vector<BYTE> f) {
  f[18 + 3 * 4392 + OutItemOffset(5, ITEM_CROSSOVER) + 3] = 99;
  return f;
}
// The image at index 6, the current one, byte 6 of music 1's crossover item, set to 3.
std::vector<BYTE> AllCurrentCutType3(std::vector<BYTE> f) {
  f[18 + 6 * 4392 + MusicItemOffset(1, ITEM_CROSSOVER) + 6] = 3;
  return f;
}
// Single file: byte 7 of output 7's crossover item, set to 99, after the 15-byte header.
std::vector<BYTE> SingleOutSlope99(std::vector<BYTE> f) {
  f[15 + OutItemOffset(7, ITEM_CROSSOVER) + 7] = 99;
  return f;
}
// Single file: byte 2 of the mic crossover item, set to 7.
std::vector<BYTE> SingleMicCutType7(std::vector<BYTE> f) {
  f[15 + MicItemOffset(MIC_CROSSOVER_ITEM) + 2] = 7;
  return f;
}
// Single file: byte 3 of music 0's crossover item, set to 9.
std::vector<BYTE> SingleMusicSlope9(std::vector<BYTE> f) {
  f[15 + MusicItemOffset(0, ITEM_CROSSOVER) + 3] = 9;
  return f;
}
// Map role byte of output index 4 (10 + 4), set to 30.
std::vector<BYTE> MapRole30(std::vector<BYTE> f) {
  f[10 + 4] = 30;
  return f;
}
// Map entry of output index 1, byte 2 (its high-pass slope), set to 99.
std::vector<BYTE> MapSlope99(std::vector<BYTE> f) {
  f[18 + 8 * 1 + 2] = 99;
  return f;
}
// Map entry of output index 6, byte 7 (its low-pass cut type), set to 3.
std::vector<BYTE> MapLowCutType3(std::vector<BYTE> f) {
  f[18 + 8 * 6 + 7] = 3;
  return f;
}
// Map entries: high-pass frequency (u16), slope, type, low-pass frequency (u16), slope, type.
std::vector<BYTE> MapHighPassAt0Hz(std::vector<BYTE> f) {
  // Both bytes of output index 2's high-pass frequency are zeroed, giving 0 Hz.
  f[18 + 8 * 2] = 0;
  f[18 + 8 * 2 + 1] = 0;
  return f;
}
std::vector<BYTE> MapLowPassAbove20k(std::vector<BYTE> f) {
  // The low byte comes first, so 0x21 then 0x4E reads as 0x4E21 at output index 7's low-pass
  // frequency, entry byte 4.
  f[18 + 8 * 7 + 4] = 0x21;  // 20001 Hz
  f[18 + 8 * 7 + 5] = 0x4E;
  return f;
}
}  // namespace

class PresetFileMalformed : public ::testing::TestWithParam<MalformedCase> {};

// A refused file must leave the images, the dirty flag and the copy source as they were. It must
// show exactly one box with the kind's read error, display code -3 and lockFree, record no call
// but that message, and leave the send queue free.
TEST_P(PresetFileMalformed, IsRefusedWithTheKindsReadErrorAndChangesNothing) {
  PresetFileWorld world;
  std::mt19937 rng(99);
  const MalformedCase c = GetParam();
  std::vector<BYTE> good = c.kind == FILE_KIND_PRESET        ? RandomPresetFile(rng)
                           : c.kind == FILE_KIND_ALL_PRESETS ? RandomAllFile(rng)
                                                             : RandomMapFile(rng);
  const std::string path = world.File("bad");
  PresetFileWriteAll(path, c.make(good));

  // Non-default state everywhere, so a partial write would show.
  for (PresetImage& image : g_Presets) image = PresetFileRandomImage(rng);
  g_CurPreset = PresetFileRandomImage(rng);
  for (CrossoverRecord& x : g_OutXover) x.wHighFreq = 77;
  g_bPresetDirty = 1;
  g_OutCopySource.SetSource(3);
  const auto before = PresetFileImages::Take();

  // The snapshot is taken after the bad file is written and all state is set, so the comparison
  // covers only what the load itself might change.
  EXPECT_FALSE(LoadOfKind(world.View(), c.kind, path));
  EXPECT_TRUE(PresetFileImages::Take() == before);
  EXPECT_EQ(g_bPresetDirty, 1);
  EXPECT_EQ(g_OutCopySource.GetSource(), 3);
  ASSERT_EQ(world.View().boxes.size(), 1u);
  EXPECT_EQ(world.View().boxes[0].text, PresetFileReadErrorText(c.kind));
  EXPECT_EQ(world.View().boxes[0].displayCode, -3);
  EXPECT_TRUE(world.View().boxes[0].lockFree);
  EXPECT_EQ(world.View().calls, std::vector<std::string>{"Message " + PresetFileReadErrorText(c.kind)});
  EXPECT_TRUE(PresetFileSendQueueFree());
}

// The lambda turns each case's name into its gtest parameter name, so a failure names the damage.
INSTANTIATE_TEST_SUITE_P(
    All, PresetFileMalformed,
    ::testing::Values(MalformedCase{"PresetTruncated", FILE_KIND_PRESET, Truncate1},
                      MalformedCase{"PresetInMagic", FILE_KIND_PRESET, TruncateInMagic},
                      MalformedCase{"PresetOversized", FILE_KIND_PRESET, Oversize},
                      MalformedCase{"PresetEmpty", FILE_KIND_PRESET, Empty},
                      MalformedCase{"PresetWrongMagic", FILE_KIND_PRESET, MagicLastCharWrong},
                      MalformedCase{"PresetMagicCase", FILE_KIND_PRESET, MagicLowerCase},
                      MalformedCase{"PresetLengthFF", FILE_KIND_PRESET, MagicLengthFF},
                      MalformedCase{"PresetLengthZero", FILE_KIND_PRESET, MagicLengthZero},
                      MalformedCase{"PresetMapFile", FILE_KIND_PRESET, MapAsSingle},
                      MalformedCase{"PresetOutSlope99", FILE_KIND_PRESET, SingleOutSlope99},
                      MalformedCase{"PresetMicCutType7", FILE_KIND_PRESET, SingleMicCutType7},
                      MalformedCase{"PresetMusicSlope9", FILE_KIND_PRESET, SingleMusicSlope9},
                      MalformedCase{"AllTruncated", FILE_KIND_ALL_PRESETS, Truncate1},
                      MalformedCase{"AllTruncated20000", FILE_KIND_ALL_PRESETS, TruncateTo20000},
                      MalformedCase{"AllOversized", FILE_KIND_ALL_PRESETS, Oversize},
                      MalformedCase{"AllWrongMagic", FILE_KIND_ALL_PRESETS, MagicLastCharWrong},
                      MalformedCase{"AllLengthFF", FILE_KIND_ALL_PRESETS, MagicLengthFF},
                      MalformedCase{"AllSinglePresetFile", FILE_KIND_ALL_PRESETS, SingleAsAll},
                      MalformedCase{"AllRole30", FILE_KIND_ALL_PRESETS, AllRole30},
                      MalformedCase{"AllRole30Output8", FILE_KIND_ALL_PRESETS, AllRole30Output8},
                      MalformedCase{"AllInputChannel200", FILE_KIND_ALL_PRESETS, AllInputChannel200},
                      MalformedCase{"AllFirstInputChannel9", FILE_KIND_ALL_PRESETS, AllFirstInputChannel9},
                      MalformedCase{"AllInputMode3", FILE_KIND_ALL_PRESETS, AllInputMode3},
                      MalformedCase{"AllSource6", FILE_KIND_ALL_PRESETS, AllSource6},
                      MalformedCase{"AllStoredSlope99", FILE_KIND_ALL_PRESETS, AllStoredSlope99},
                      MalformedCase{"AllCurrentCutType3", FILE_KIND_ALL_PRESETS, AllCurrentCutType3},
                      MalformedCase{"MapTruncated", FILE_KIND_OUTPUT_MAP, Truncate1},
                      MalformedCase{"MapOversized", FILE_KIND_OUTPUT_MAP, Oversize},
                      MalformedCase{"MapWrongMagic", FILE_KIND_OUTPUT_MAP, MagicLastCharWrong},
                      MalformedCase{"MapSinglePresetFile", FILE_KIND_OUTPUT_MAP, SingleAsAll},
                      MalformedCase{"MapRole30", FILE_KIND_OUTPUT_MAP, MapRole30},
                      MalformedCase{"MapSlope99", FILE_KIND_OUTPUT_MAP, MapSlope99},
                      MalformedCase{"MapLowCutType3", FILE_KIND_OUTPUT_MAP, MapLowCutType3},
                      MalformedCase{"MapHighPassAt0Hz", FILE_KIND_OUTPUT_MAP, MapHighPassAt0Hz},
                      MalformedCase{"MapLowPassAbove20k", FILE_KIND_OUTPUT_MAP, MapLowPassAbove20k}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// A missing path and a path naming a folder must each fail with one read-error box. That gives two
// boxes per kind.
TEST(PresetFileRead, MissingFileOrAFolderGivesTheReadError) {
  PresetFileWorld world;
  for (int kind : {FILE_KIND_PRESET, FILE_KIND_ALL_PRESETS, FILE_KIND_OUTPUT_MAP}) {
    // Boxes are cleared per kind, so the count of two covers only that kind's two loads.
    world.View().boxes.clear();
    EXPECT_FALSE(LoadOfKind(world.View(), kind, world.File("missing")));
    EXPECT_FALSE(LoadOfKind(world.View(), kind, world.Folder()));
    ASSERT_EQ(world.View().boxes.size(), 2u) << kind;
    EXPECT_EQ(world.View().boxes[0].text, PresetFileReadErrorText(kind));
    EXPECT_EQ(world.View().boxes[1].text, PresetFileReadErrorText(kind));
  }
}

// ---- Message texts ------------------------------------------------------------------------

struct TextCase {
  int kind;
  const char* saveEn;
  const char* saveCn;
  const char* readEn;
  const char* readCn;
};

// Every kind has a save error and a read error in English and in Chinese, chosen by g_bChinese,
// and each text is compared exactly.
TEST(PresetFileTexts, EachKindHasItsExactTextsInBothLanguages) {
  const TextCase cases[] = {
      {FILE_KIND_PRESET, "Save presets file error!", "保存场景文件错误!", "Read presets file  error!",
       "读场景文件错误!"},
      {FILE_KIND_ALL_PRESETS, "Save all presets file error!", "保存整机场景文件错误!", "Read all presets file error!",
       "读整机场景文件错误!"},
      {FILE_KIND_OUTPUT_MAP, "Save output map error!", "保存输出配置错误!", "Read output map error!",
       "读输出配置错误!"},
  };
  for (const TextCase& c : cases) {
    g_bChinese = 0;
    EXPECT_EQ(PresetFileSaveErrorText(c.kind), c.saveEn);
    EXPECT_EQ(PresetFileReadErrorText(c.kind), c.readEn);
    g_bChinese = 1;
    EXPECT_EQ(PresetFileSaveErrorText(c.kind), c.saveCn);
    EXPECT_EQ(PresetFileReadErrorText(c.kind), c.readCn);
  }
  // English is restored, so tests after this one do not see Chinese texts.
  g_bChinese = 0;
}

// With Chinese on, the read-error box carries display code -2, where the English box in the
// malformed cases carries -3.
TEST(PresetFileTexts, ChineseReadErrorUsesTheChinesePromptCode) {
  PresetFileWorld world;
  g_bChinese = 1;
  EXPECT_FALSE(world.View().LoadPresetFileFrom(world.File("missing"), "x"));
  ASSERT_EQ(world.View().boxes.size(), 1u);
  EXPECT_EQ(world.View().boxes[0].text, "读场景文件错误!");
  EXPECT_EQ(world.View().boxes[0].displayCode, -2);
}

// ---- Save failures --------------------------------------------------------------------------

TEST(PresetFileSave, FolderThatCannotHoldFilesGivesTheSaveErrorAndKeepsTheName) {
  // Root may write anywhere, so the folder is a path below a regular file.
  PresetFileWorld world;
  // "plain" is a regular file, so a path below it can never be created, even by a user that may
  // write anywhere.
  PresetFileWriteAll(world.File("plain"), {1, 2, 3});
  const std::string path = world.File("plain") + "/x.qjas";
  // The name, the kept name and the dirty flag are set, so the test can show a failed save changes
  // none of them.
  WriteTextField(g_CurPreset.abyName, PRESET_NAME_SIZE, "Keep");
  g_strPresetName = "Keep";
  g_bPresetDirty = 1;
  for (int kind : {FILE_KIND_PRESET, FILE_KIND_ALL_PRESETS, FILE_KIND_OUTPUT_MAP}) {
    world.View().boxes.clear();
    EXPECT_FALSE(SaveOfKind(world.View(), kind, path)) << kind;
    ASSERT_EQ(world.View().boxes.size(), 1u);
    EXPECT_EQ(world.View().boxes[0].text, PresetFileSaveErrorText(kind));
    EXPECT_EQ(world.View().boxes[0].displayCode, -3);
    EXPECT_TRUE(world.View().boxes[0].lockFree);
  }
  EXPECT_EQ(NameOf(g_CurPreset), "Keep");
  EXPECT_EQ(g_strPresetName, "Keep");
  EXPECT_EQ(g_bNameChanged, 0);
  EXPECT_EQ(g_bPresetDirty, 1);
}

// A file-size limit cuts each kind's write short though the disk has
// room: the save fails with its kind's error and the program goes on, the
// old file whole and no temporary file left.
TEST(PresetFileSave, AWriteCutShortByAFileSizeLimitFailsAndKeepsTheOldFile) {
  // Each case pairs a kind with a file name and its full size. The limit below is half that size,
  // so each write stops partway.
  const struct {
    int kind;
    const char* name;
    std::size_t size;
  } cases[] = {
      {FILE_KIND_PRESET, "old.qjas", PRESET_FILE_SIZE},
      {FILE_KIND_ALL_PRESETS, "old.qjaa", ALL_PRESETS_FILE_SIZE},
      {FILE_KIND_OUTPUT_MAP, "old.qjac", OUTPUT_MAP_FILE_SIZE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PresetFileWorld world;
    const std::string path = world.File(c.name);
    const std::vector<BYTE> old = {'o', 'l', 'd'};
    PresetFileWriteAll(path, old);
    WriteTextField(g_CurPreset.abyName, PRESET_NAME_SIZE, "Keep");
    // Lists the names in the test folder. A name present after the save but not before would be a
    // leftover temporary file.
    const auto entries = [&] {
      std::set<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(world.Folder()))
        names.insert(entry.path().filename().string());
      return names;
    };
    const std::set<std::string> before = entries();
    BOOL saved = TRUE;
    {
      // The limit lives only inside this block, so it no longer applies when the checks below read
      // the files back.
      CPlatformFileSizeLimit limit(c.size / 2);
      saved = SaveOfKind(world.View(), c.kind, path);
    }
    EXPECT_FALSE(saved);
    // The old three-byte file must still be there, byte for byte, after the failed save.
    EXPECT_EQ(PresetFileReadAll(path), old);
    ASSERT_EQ(world.View().boxes.size(), 1u);
    EXPECT_EQ(world.View().boxes[0].text, PresetFileSaveErrorText(c.kind));
    EXPECT_EQ(NameOf(g_CurPreset), "Keep");
    EXPECT_EQ(entries(), before) << "a temporary file was left behind";
  }
}

TEST(PresetFileSave, ReplacesAnExistingFileWhole) {
  PresetFileWorld world;
  const std::string path = world.File("x.qjas");
  // The existing file is 9000 bytes, longer than a preset file. The saved size must be exactly
  // PRESET_FILE_SIZE, so none of the old tail may remain.
  PresetFileWriteAll(path, std::vector<BYTE>(9000, 0xAA));
  ASSERT_TRUE(world.View().SavePresetFileTo(path, "x"));
  EXPECT_EQ(PresetFileReadAll(path).size(), PRESET_FILE_SIZE);
}

TEST(PresetFileSave, AllPresetsWriteWithoutAChosenPathReportsTheSaveError) {
  PresetFileWorld world;
  // With no path chosen, the write must fail with the all-presets save error rather than write
  // anywhere.
  g_strAllPresetsPath.clear();
  EXPECT_FALSE(world.View().WriteAllPresetsFile());
  ASSERT_EQ(world.View().boxes.size(), 1u);
  EXPECT_EQ(world.View().boxes[0].text, "Save all presets file error!");
}

// ---- What a save keeps --------------------------------------------------------------------------

TEST(PresetFileSave, LoadThenSaveKeepsTheFilesEffectRecord) {
  // Random effect bytes go into the file. A load then a save must carry them into the new file
  // unchanged.
  PresetFileWorld world;
  std::mt19937 rng(42);
  PresetImage image = PresetFileRandomImage(rng);
  for (BYTE& b : image.abyEffect) b = static_cast<BYTE>(rng());
  const std::string in = world.File("in.qjas");
  PresetFileWriteAll(in, EncodePresetFile(image));
  ASSERT_TRUE(world.View().LoadPresetFileFrom(in, "in"));
  const std::string out = world.File("out.qjas");
  ASSERT_TRUE(world.View().SavePresetFileTo(out, "out"));
  const auto bytes = PresetFileReadAll(out);
  EXPECT_EQ(Slice(bytes, 15 + EFFECT_RECORD_OFFSET, EFFECT_RECORD_SIZE),
            std::vector<BYTE>(std::begin(image.abyEffect), std::end(image.abyEffect)));
}

// Online, SetFreq(..., TRUE) leaves the device frequency behind the new one, as the ASSERT below
// requires. The file must hold the displayed 5000 and 2000, while the image keeps the device
// frequency.
TEST(PresetFileSave, StoresTheDisplayedFrequenciesNotAGlideStep) {
  PresetFileWorld world;
  g_bOnlineEdit = 1;
  CFilter* band = world.Data().GetOutData(0)->GetEQBand(3);
  CFilter* highPass = world.Data().GetOutData(1)->GetHighPass();
  band->SetFreq(5000, TRUE);
  highPass->SetFreq(2000, TRUE);
  g_bOnlineEdit = 0;
  ASSERT_NE(band->GetDevFreq(), 5000) << "the band should still be gliding";
  const std::string path = world.File("g.qjas");
  ASSERT_TRUE(world.View().SavePresetFileTo(path, "g"));
  const auto bytes = PresetFileReadAll(path);
  EXPECT_EQ(ReadU16(&bytes[15 + OutItemOffset(0, 3)]), 5000);
  EXPECT_EQ(ReadU16(&bytes[15 + OutItemOffset(1, ITEM_CROSSOVER)]), 2000);
  // The image itself goes on holding what the device has.
  EXPECT_EQ(ReadU16(g_CurPreset.Bytes() + OutItemOffset(0, 3)), band->GetDevFreq());
}

// Same as the test above for the map file: the low-pass of output index 4 is saved as the
// displayed 500, at entry 18 + 4 * 8, byte 4.
TEST(PresetFileSave, OutputMapStoresTheDisplayedCrossoverFrequencies) {
  PresetFileWorld world;
  g_bOnlineEdit = 1;
  CFilter* lowPass = world.Data().GetOutData(4)->GetLowPass();
  lowPass->SetFreq(500, TRUE);
  g_bOnlineEdit = 0;
  const std::string path = world.File("m.qjac");
  ASSERT_TRUE(world.View().SaveOutputMapFileTo(path));
  const auto bytes = PresetFileReadAll(path);
  EXPECT_EQ(ReadU16(&bytes[18 + 4 * 8 + 4]), 500);
}

// ---- Dialog flow, names and folders --------------------------------------------------------------

struct ExtensionCase {
  const char* chosen;
  int kind;
  const char* saved;
};

// The kind's extension is kept when it is already last in any letter case. Otherwise it is
// appended. A name ending in a dot gets only the extension, and neither a dotted folder nor a
// leading-dot name counts as an extension.
TEST(PresetFileNames, ChosenNameGetsTheKindsExtensionUnlessItHasIt) {
  const ExtensionCase cases[] = {
      {"/d/foo", FILE_KIND_PRESET, "/d/foo.qjas"},           {"/d/foo.qjas", FILE_KIND_PRESET, "/d/foo.qjas"},
      {"/d/foo.QJAS", FILE_KIND_PRESET, "/d/foo.QJAS"},      {"/d/foo.Qjas", FILE_KIND_PRESET, "/d/foo.Qjas"},
      {"/d/foo.txt", FILE_KIND_PRESET, "/d/foo.txt.qjas"},   {"/d/foo.qjaa", FILE_KIND_PRESET, "/d/foo.qjaa.qjas"},
      {"/d/foo.", FILE_KIND_PRESET, "/d/foo.qjas"},          {"/d.x/foo", FILE_KIND_PRESET, "/d.x/foo.qjas"},
      {"/d/.hidden", FILE_KIND_PRESET, "/d/.hidden.qjas"},   {"/d/foo", FILE_KIND_ALL_PRESETS, "/d/foo.qjaa"},
      {"/d/foo.QJAA", FILE_KIND_ALL_PRESETS, "/d/foo.QJAA"}, {"/d/foo", FILE_KIND_OUTPUT_MAP, "/d/foo.qjac"},
      {"/d/foo.qjac", FILE_KIND_OUTPUT_MAP, "/d/foo.qjac"},
  };
  for (const ExtensionCase& c : cases)
    EXPECT_EQ(CPresetFileCommands::AddFileExtension(c.chosen, c.kind), c.saved) << c.chosen;
}

// Only the last extension is dropped. A name that is nothing but a leading dot and letters is kept
// whole.
TEST(PresetFileNames, FileTitleIsTheNameWithoutFolderAndLastExtension) {
  EXPECT_EQ(CPresetFileCommands::FileTitle("/a/b/Live Set.qjas"), "Live Set");
  EXPECT_EQ(CPresetFileCommands::FileTitle("/a/b.c/name"), "name");
  EXPECT_EQ(CPresetFileCommands::FileTitle("/a/x.txt.qjas"), "x.txt");
  EXPECT_EQ(CPresetFileCommands::FileTitle("/a/.qjas"), ".qjas");
}

// The name a file's title gives is the one the device can hold: what the
// form shows, what the image holds and what the program keeps as the
// working preset's name are the same text.
TEST(PresetFileNames, PresetNameIsWhatTheDeviceCanHold) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {"Hall", "Hall"},
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLM"},  // 13 bytes at most
      {"", "Custom"},
      {"中文", "中文"},  // the device's code page has it
      {"A中", "A中"},
      {"ABCDEFGHIJKL中", "ABCDEFGHIJKL"},                                    // never half a character
      {"Party\xf0\x9f\x8e\x89\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3x", "Partyx"},  // emoji and a flag left out
      {"\xf0\x9f\x8e\x89 Live ", "Live"},
      {"\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3", "Custom"},  // nothing the device can hold
  };
  PresetFileWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_bNameChanged = 0;
    // Each name must reach the form, g_strPresetName and the image's name field, and must set
    // g_bNameChanged.
    world.View().SetPresetName(c.text);
    EXPECT_EQ(world.View().calls.back(), std::string("ShowName ") + c.name);
    EXPECT_EQ(g_strPresetName, c.name);
    EXPECT_EQ(NameOf(g_CurPreset), c.name);
    EXPECT_EQ(g_bNameChanged, 1);
  }
}

// The save dialog asks with the kind's filter and extension, in the home folder and with an empty
// file name. The chosen name gets ".qjas", and the folder is stored under File_Path.
TEST(PresetFileDialog, SaveAsksWithTheKindsFilterInMyDocumentsThenRemembersTheFolder) {
  PresetFileWorld world;
  std::filesystem::create_directory(world.File("sets"));
  // The queued answer is what the dialog returns. It has no extension, so the save writes
  // Live.qjas.
  world.View().answers.push_back(world.File("sets") + "/Live");
  g_bPresetDirty = 1;
  ASSERT_TRUE(world.View().SavePresetFile());

  ASSERT_EQ(world.View().requests.size(), 1u);
  const PresetFileDialogRequest& r = world.View().requests[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.kind, FILE_KIND_PRESET);
  EXPECT_EQ(r.filter, "Data File (*.qjas)|*.qjas||");
  EXPECT_EQ(r.extension, "qjas");
  EXPECT_EQ(r.folder, world.Folder()) << "My Documents is the home folder here";
  EXPECT_EQ(r.fileName, "");

  EXPECT_EQ(PresetFileReadAll(world.File("sets") + "/Live.qjas").size(), PRESET_FILE_SIZE);
  EXPECT_EQ(NameOf(g_CurPreset), "Live");
  EXPECT_EQ(g_strPresetName, "Live");
  EXPECT_EQ(g_bNameChanged, 1);
  // A successful save clears the dirty flag, and the file's title becomes the preset name.
  EXPECT_EQ(g_bPresetDirty, 0);
  CSettingsStore store;
  EXPECT_EQ(store.GetString(PC_FILE_KEY, "File_Path"), std::optional<std::string>(world.File("sets")));

  // The next dialog of the kind starts there; other kinds keep their own.
  world.View().answers.push_back(std::nullopt);
  EXPECT_FALSE(world.View().LoadPresetFile());
  EXPECT_EQ(world.View().requests.back().folder, world.File("sets"));
  EXPECT_FALSE(world.View().requests.back().save);
  // The map dialog still starts in the home folder, because each kind keeps its own folder.
  EXPECT_FALSE(world.View().LoadOutputMapFile());
  EXPECT_EQ(world.View().requests.back().folder, world.Folder());
  EXPECT_EQ(world.View().requests.back().filter, "Data File (*.qjac)|*.qjac||");
}

// No answer is queued. Each call must return FALSE with no box, no change to the images and no
// name change. AskAllPresetsFile must also keep the path already set.
TEST(PresetFileDialog, CancelChangesNothingAndShowsNothing) {
  PresetFileWorld world;
  const auto before = PresetFileImages::Take();
  EXPECT_FALSE(world.View().SavePresetFile());
  EXPECT_FALSE(world.View().LoadPresetFile());
  EXPECT_FALSE(world.View().LoadAllPresetsFile());
  EXPECT_FALSE(world.View().SaveOutputMapFile());
  EXPECT_FALSE(world.View().LoadOutputMapFile());
  g_strAllPresetsPath = "/kept";
  EXPECT_FALSE(world.View().AskAllPresetsFile());
  EXPECT_EQ(g_strAllPresetsPath, "/kept");
  EXPECT_TRUE(world.View().boxes.empty());
  EXPECT_TRUE(PresetFileImages::Take() == before);
  EXPECT_EQ(g_bNameChanged, 0);
}

// The asked path gets ".qjaa" and is only kept, not written. The file appears only when
// WriteAllPresetsFile runs.
TEST(PresetFileDialog, AskAllPresetsFileKeepsThePathWithItsExtensionAndWritesNothing) {
  PresetFileWorld world;
  world.View().answers.push_back(world.File("everything"));
  EXPECT_TRUE(world.View().AskAllPresetsFile());
  EXPECT_EQ(g_strAllPresetsPath, world.File("everything.qjaa"));
  EXPECT_FALSE(std::filesystem::exists(g_strAllPresetsPath));
  EXPECT_TRUE(world.View().WriteAllPresetsFile());
  EXPECT_EQ(PresetFileReadAll(g_strAllPresetsPath).size(), ALL_PRESETS_FILE_SIZE);
}

// The map folder is stored from the chosen path, even though the file there does not exist.
TEST(PresetFileDialog, FolderIsRememberedEvenWhenTheLoadThenFails) {
  PresetFileWorld world;
  std::filesystem::create_directory(world.File("maps"));
  world.View().answers.push_back(world.File("maps") + "/missing.qjac");
  EXPECT_FALSE(world.View().LoadOutputMapFile());
  CSettingsStore store;
  EXPECT_EQ(store.GetString(PC_FILE_KEY, "Map_Path"), std::optional<std::string>(world.File("maps")));
}

// Indexed by file kind. Kind 0 has no value name, and kinds 1 to 4 read and write the four names
// after it.
const char* const kFolderValues[] = {"", "File_Path", "AllFile_Path", "Map_Path", "Hex"};

// Only AllFile_Path is stored. Every other kind must fall back to the home folder, and loading
// writes that folder back under its value name.
TEST(PresetFileFolders, MissingValueGivesMyDocumentsAndIsWrittenBack) {
  PresetFileWorld world;
  std::filesystem::create_directory(world.File("presets"));
  CSettingsStore store;
  store.SetString(PC_FILE_KEY, "AllFile_Path", world.File("presets"));
  for (int kind = 1; kind <= 4; ++kind) {
    EXPECT_TRUE(world.View().LoadFileFolder(kind));
    const std::string expected = kind == FILE_KIND_ALL_PRESETS ? world.File("presets") : world.Folder();
    EXPECT_EQ(world.View().GetFileFolder(kind), expected) << kind;
    EXPECT_EQ(store.GetString(PC_FILE_KEY, kFolderValues[kind]), std::optional<std::string>(expected)) << kind;
  }
  // Kinds outside 1-4 are refused.
  EXPECT_FALSE(world.View().LoadFileFolder(0));
  EXPECT_FALSE(world.View().LoadFileFolder(5));
}

// What a stored folder value gives when the key is there: the folder as
// stored while it exists, however long or wherever its characters come
// from; My Documents, written back, otherwise.
TEST(PresetFileFolders, StoredFolderTable) {
  struct Case {
    const char* name;
    std::function<std::optional<std::string>(PresetFileWorld&)> stored;  // nullopt: no value
    bool kept;
  };
  const auto nested = [](PresetFileWorld& world) {
    std::string path = world.Folder();
    // Nested names are appended until the path is over 400 bytes, and the whole chain is created.
    for (int i = 0; path.size() <= 400; ++i) path += "/folder-of-presets-" + std::to_string(i);
    std::filesystem::create_directories(path);
    return std::optional<std::string>(path);
  };
  const std::vector<Case> cases = {
      {"an existing folder",
       [](PresetFileWorld& w) {
         std::filesystem::create_directory(w.File("sets"));
         return std::optional<std::string>(w.File("sets"));
       },
       true},
      {"a folder with Chinese characters",
       [](PresetFileWorld& w) {
         std::filesystem::create_directory(w.File("场景文件"));
         return std::optional<std::string>(w.File("场景文件"));
       },
       true},
      {"a path longer than 400 bytes", nested, true},
      {"a deleted folder", [](PresetFileWorld& w) { return std::optional<std::string>(w.File("deleted")); }, false},
      {"a file, not a folder",
       [](PresetFileWorld& w) {
         PresetFileWriteAll(w.File("plain.qjas"), std::vector<BYTE>(4, 0));
         return std::optional<std::string>(w.File("plain.qjas"));
       },
       false},
      {"an empty value", [](PresetFileWorld&) { return std::optional<std::string>(""); }, false},
      {"no value", [](PresetFileWorld&) { return std::optional<std::string>(); }, false},
  };
  for (const Case& c : cases) {
    PresetFileWorld world;
    CSettingsStore store;
    // Map_Path is set so the key exists in every case. File_Path is then set only when the case
    // gives a value.
    store.SetString(PC_FILE_KEY, "Map_Path", world.Folder());  // the key is there
    const std::optional<std::string> stored = c.stored(world);
    if (stored) store.SetString(PC_FILE_KEY, "File_Path", *stored);
    EXPECT_TRUE(world.View().LoadFileFolder(FILE_KIND_PRESET)) << c.name;
    // A stored value is expected back only when the case keeps it. Otherwise the home folder is
    // both returned and written back.
    const std::string expected = c.kept ? *stored : world.Folder();
    EXPECT_EQ(world.View().GetFileFolder(FILE_KIND_PRESET), expected) << c.name;
    EXPECT_EQ(store.GetString(PC_FILE_KEY, "File_Path"), std::optional<std::string>(expected)) << c.name;
  }
}

// The folders are first set elsewhere. When the key is missing, a kind-0 save or a map load must
// create it with every folder at the home folder, and reset the view's folders to match.
TEST(PresetFileFolders, AMissingKeyIsMadeWithEveryFolderAtMyDocuments) {
  for (const bool bySave : {false, true}) {
    PresetFileWorld world;
    for (int kind = 1; kind <= 4; ++kind) world.View().SetFileFolder(kind, "/somewhere/else");
    CSettingsStore store;
    ASSERT_FALSE(store.HasKey(PC_FILE_KEY));
    // The first display saves kind 0: it only makes sure the key is there.
    EXPECT_TRUE(bySave ? world.View().SaveFileFolder(0) : world.View().LoadFileFolder(FILE_KIND_OUTPUT_MAP));
    for (int kind = 1; kind <= 4; ++kind) {
      EXPECT_EQ(store.GetString(PC_FILE_KEY, kFolderValues[kind]), std::optional<std::string>(world.Folder()))
          << kind << (bySave ? " (save)" : " (load)");
      EXPECT_EQ(world.View().GetFileFolder(kind), world.Folder()) << kind;
    }
  }
}

TEST(PresetFileFolders, SavingKindZeroWritesNothingToAKeyThatIsThere) {
  PresetFileWorld world;
  CSettingsStore store;
  store.SetString(PC_FILE_KEY, "File_Path", "/kept/as/it/is");
  world.View().SetFileFolder(FILE_KIND_PRESET, world.Folder());
  EXPECT_TRUE(world.View().SaveFileFolder(0));
  // Only File_Path exists afterwards, still holding its old value: a kind-0 save adds and changes
  // nothing when the key is there.
  EXPECT_EQ(store.ValueNames(PC_FILE_KEY), std::vector<std::string>{"File_Path"});
  EXPECT_EQ(store.GetString(PC_FILE_KEY, "File_Path"), std::optional<std::string>("/kept/as/it/is"));
  // Kind 5 is refused.
  EXPECT_FALSE(world.View().SaveFileFolder(5));
  // Another kind writes its own folder.
  EXPECT_TRUE(world.View().SaveFileFolder(FILE_KIND_PRESET));
  EXPECT_EQ(store.GetString(PC_FILE_KEY, "File_Path"), std::optional<std::string>(world.Folder()));
}

// The firmware kind reads and writes the shared string through its pointer, and is saved under
// Hex.
TEST(PresetFileFolders, TheFirmwareKindIsTheFolderItIsSharedWith) {
  PresetFileWorld world;
  std::string firmwareFolder = "/srv/firmware";
  world.View().ShareFirmwareFolder(&firmwareFolder);
  EXPECT_EQ(world.View().GetFileFolder(FILE_KIND_FIRMWARE), "/srv/firmware");
  world.View().SetFileFolder(FILE_KIND_FIRMWARE, world.Folder());
  EXPECT_EQ(firmwareFolder, world.Folder());
  EXPECT_TRUE(world.View().SaveFileFolder(FILE_KIND_FIRMWARE));
  CSettingsStore store;
  EXPECT_EQ(store.GetString(PC_FILE_KEY, "Hex"), std::optional<std::string>(world.Folder()));
  // Sharing ends before the local string goes out of scope, so the view no longer holds a pointer
  // to it.
  world.View().ShareFirmwareFolder(nullptr);
}

// ---- Follow-ups of a load ------------------------------------------------------------------------

TEST(PresetFileLoad, SinglePresetFollowUpsRunInOrderWithTheSendUnderTheLock) {
  // A dialog-driven single-preset load must run its follow-ups in this order, do its one send
  // under the lock and leave the queue free. It also takes the file title as the name, clears the
  // dirty flag and resets the copy source to -1.
  PresetFileWorld world;
  std::mt19937 rng(1);
  const std::string path = world.File("Club.qjas");
  PresetFileWriteAll(path, RandomPresetFile(rng));
  world.View().answers.push_back(path);
  g_OutCopySource.SetSource(2);
  g_bPresetDirty = 1;
  ASSERT_TRUE(world.View().LoadPresetFile());
  EXPECT_EQ(world.View().calls, (std::vector<std::string>{"OpenDialog 1", "RefreshOutputs", "SendLoaded 1",
                                                          "RebuildLinkGroups", "CheckMapLock", "ShowName Club"}));
  EXPECT_EQ(world.View().sendUnderLock, std::vector<bool>{true});
  EXPECT_TRUE(PresetFileSendQueueFree());
  EXPECT_EQ(NameOf(g_CurPreset), "Club");
  EXPECT_EQ(g_bNameChanged, 1);
  EXPECT_EQ(g_bPresetDirty, 0);
  EXPECT_EQ(g_OutCopySource.GetSource(), -1);
}

// Outputs 0 and 1 get the same 800/500 crossover. After the load, only output 0 (role 1) has it
// replaced with 1000/20000; output 1 (role 22) keeps it as loaded.
TEST(PresetFileLoad, SinglePresetLoadCorrectsTweeterCrossovers) {
  PresetFileWorld world;
  PresetImage image = g_CurPreset;
  CrossoverRecord x = CrossoverRecord::FromBytes(image.Bytes() + OutItemOffset(0, ITEM_CROSSOVER));
  x.wHighFreq = 800;
  x.wLowFreq = 500;
  x.ToBytes(image.Bytes() + OutItemOffset(0, ITEM_CROSSOVER));
  x.ToBytes(image.Bytes() + OutItemOffset(1, ITEM_CROSSOVER));
  g_SysData[SYS_OUT_ROLES + 0] = 1;   // a tweeter
  g_SysData[SYS_OUT_ROLES + 1] = 22;  // a subwoofer
  const std::string path = world.File("t.qjas");
  PresetFileWriteAll(path, EncodePresetFile(image));
  ASSERT_TRUE(world.View().LoadPresetFileFrom(path, "t"));
  const auto tweeter = CrossoverRecord::FromBytes(g_CurPreset.Bytes() + OutItemOffset(0, ITEM_CROSSOVER));
  const auto woofer = CrossoverRecord::FromBytes(g_CurPreset.Bytes() + OutItemOffset(1, ITEM_CROSSOVER));
  EXPECT_EQ(tweeter.wHighFreq, 1000);
  EXPECT_EQ(tweeter.wLowFreq, 20000);
  EXPECT_EQ(woofer.wHighFreq, 800);
  EXPECT_EQ(woofer.wLowFreq, 500);
}

// Tail bytes 0 and 6 set the input channel to 4, byte 4 the input mode and byte 8 no source. The
// load must take these and run its follow-ups in the order shown, with one send under the lock.
TEST(PresetFileLoad, AllPresetsFollowUpsSetTheInputSelectionsAndRunInOrder) {
  PresetFileWorld world;
  std::mt19937 rng(2);
  AllPresetsContent content = PresetFileRandomAll(rng);
  content.tail[0] = 4;
  content.tail[6] = 4;
  content.tail[4] = 1;                // input mode
  content.tail[8] = SYS_SOURCE_NONE;  // no source
  g_SysData[SYS_INPUT_ARRANGEMENT] = 3;
  const std::string path = world.File("a.qjaa");
  PresetFileWriteAll(path, EncodeAllPresetsFile(content));
  world.View().answers.push_back(path);
  ASSERT_TRUE(world.View().LoadAllPresetsFile());
  EXPECT_EQ(world.View().calls,
            (std::vector<std::string>{"OpenDialog 2", "RefreshInputSource", "SelectSourceMode 4", "RefreshOutputs",
                                      "RestoreSpeakerRoles 0", "SendLoaded 2", "RebuildLinkGroups", "CheckMapLock",
                                      "ShowCurrentPresetName"}));
  EXPECT_EQ(world.View().sendUnderLock, std::vector<bool>{true});
  EXPECT_EQ(g_nCurInCh, 4);
  EXPECT_EQ(g_nInMode, 1);
  EXPECT_EQ(g_InputSourceTable.GetCurrentSource(), INPUT_SOURCE_NONE);
  EXPECT_TRUE(PresetFileSendQueueFree());
}

// Loads an all-presets file of `content` with every input button arranged.
testing::AssertionResult LoadWithEveryInput(PresetFileWorld& world, const AllPresetsContent& content) {
  g_SysData[SYS_INPUT_ARRANGEMENT] = 3;
  const std::string path = world.File("a.qjaa");
  PresetFileWriteAll(path, EncodeAllPresetsFile(content));
  if (world.View().LoadAllPresetsFileFrom(path)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the file was not loaded";
}

// The two copies disagree (1 at tail 0, 5 at tail 6). The load keeps 5, and the source 3 is kept.
TEST(PresetFileLoad, SecondCopyOfTheInputChannelIsTheOneThatStays) {
  PresetFileWorld world;
  std::mt19937 rng(4);
  AllPresetsContent content = PresetFileRandomAll(rng);
  content.tail[0] = 1;
  content.tail[6] = 5;
  content.tail[8] = 3;
  ASSERT_TRUE(LoadWithEveryInput(world, content));
  EXPECT_EQ(g_SysData[SYS_CUR_INPUT], 5);
  EXPECT_EQ(g_InputSourceTable.GetCurrentSource(), 3);
}

// A source the file's input cannot take stands as none, in the bytes the
// load sends as well.
TEST(PresetFileLoad, ASourceTheFilesInputCannotTakeStandsAsNone) {
  // Input channel 2 in input mode 1 with source 2. The source must end as none, both in the system
  // byte the load sends and in the source table.
  PresetFileWorld world;
  std::mt19937 rng(5);
  AllPresetsContent content = PresetFileRandomAll(rng);
  content.tail[0] = 2;
  content.tail[6] = 2;  // Phone in input mode 1, mixing Phone
  content.tail[4] = 1;
  content.tail[8] = 2;
  ASSERT_TRUE(LoadWithEveryInput(world, content));
  EXPECT_EQ(g_nCurInCh, 2);
  EXPECT_EQ(g_SysData[SYS_INPUT_SOURCE], SYS_SOURCE_NONE);
  EXPECT_EQ(g_InputSourceTable.GetCurrentSource(), INPUT_SOURCE_NONE);
}

// Each row gives the arrangement variant, the loaded channel, the channel already current and the
// expected one. For example, variant 0 keeps 3 when 0 or 2 is loaded but takes 1, variant 1 takes
// 2 but not 0, variant 2 takes 0 but not 2, and variant 3 takes both.
TEST(PresetFileLoad, InputChannelFixFollowsTheArrangementVariant) {
  struct Case {
    int variant;
    int loaded;
    int current;
    int expected;
  };
  const Case cases[] = {
      {0, 0, 3, 3}, {0, 2, 3, 3}, {0, 1, 3, 1}, {1, 0, 3, 3}, {1, 2, 3, 2},
      {2, 2, 4, 4}, {2, 0, 4, 0}, {3, 0, 5, 0}, {3, 2, 5, 2},
  };
  std::mt19937 rng(6);
  for (const Case& c : cases) {
    PresetFileWorld world;
    AllPresetsContent content = PresetFileRandomAll(rng);
    content.tail[0] = static_cast<BYTE>(c.loaded);
    content.tail[6] = static_cast<BYTE>(c.loaded);
    g_SysData[SYS_INPUT_ARRANGEMENT] = static_cast<BYTE>(c.variant);
    g_nCurInCh = c.current;
    const std::string path = world.File("a.qjaa");
    PresetFileWriteAll(path, EncodeAllPresetsFile(content));
    ASSERT_TRUE(world.View().LoadAllPresetsFileFrom(path));
    EXPECT_EQ(g_SysData[SYS_CUR_INPUT], c.expected) << "variant " << c.variant << " loaded " << c.loaded;
    EXPECT_EQ(g_nCurInCh, c.expected);
  }
}

// A map load must record no follow-up call and send nothing.
TEST(PresetFileLoad, OutputMapLoadRunsNoFollowUpsAndSendsNothing) {
  PresetFileWorld world;
  std::mt19937 rng(7);
  const std::string path = world.File("m.qjac");
  PresetFileWriteAll(path, RandomMapFile(rng));
  ASSERT_TRUE(world.View().LoadOutputMapFileFrom(path));
  EXPECT_TRUE(world.View().calls.empty());
  EXPECT_TRUE(PresetFileSendQueueFree());
}

// The file's effect bytes are changed from the model's, yet after the load the balance, delay A
// and level B1 must read as they did before.
TEST(PresetFileLoad, LoadLeavesTheEffectBlockAsItWas) {
  PresetFileWorld world;
  std::mt19937 rng(9);
  CEffect_Data* effect = world.Data().GetEffectData();
  const int balance = effect->GetBalance();
  const int delay = effect->GetDelayA();
  const int level = effect->GetLevelB1();
  PresetImage image = PresetFileRandomImage(rng);
  image.abyEffect[1] = static_cast<BYTE>(balance + 1);
  for (BYTE& b : image.abyEffect) b = static_cast<BYTE>(b ^ 0x5A);
  const std::string path = world.File("e.qjas");
  PresetFileWriteAll(path, EncodePresetFile(image));
  ASSERT_TRUE(world.View().LoadPresetFileFrom(path, "e"));
  EXPECT_EQ(effect->GetBalance(), balance);
  EXPECT_EQ(effect->GetDelayA(), delay);
  EXPECT_EQ(effect->GetLevelB1(), level);
}

}  // namespace KTV_SUITE_ID
