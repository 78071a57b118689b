#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "support/PlatformFuzzSeeds.h"

namespace KTV_SUITE_ID {

namespace {
std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }
}  // namespace

TEST(GbkCodec, KnownTextsEncodeToTheirBytes) {
  struct Case {
    std::string utf8;
    std::string gbk;
  };
  const Case cases[] = {
      {"\xe8\x87\xaa\xe5\xae\x9a\xe4\xb9\x89", Bytes({0xD7, 0xD4, 0xB6, 0xA8, 0xD2, 0xE5})},  // 自定义
      {"", ""},
      {"Preset 1", "Preset 1"},
      {"\xe9\xba\xa6\xe5\x85\x8b\xe9\xa3\x8e", Bytes({0xC2, 0xF3, 0xBF, 0xCB, 0xB7, 0xE7})},  // 麦克风
      {"EQ\xe9\x9f\xb3\xe6\x95\x88", Bytes({'E', 'Q', 0xD2, 0xF4, 0xD0, 0xA7})},              // EQ音效
      {"\xe2\x82\xac", Bytes({0x80})},  // euro sign, as code page 936 has it
  };
  for (const Case& c : cases) {
    TextConversion gbk = Utf8ToGbk(c.utf8);
    ASSERT_TRUE(gbk.ok) << gbk.error;
    EXPECT_EQ(gbk.text, c.gbk) << c.utf8;
    TextConversion back = GbkToUtf8(c.gbk);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.text, c.utf8);
    EXPECT_EQ(GbkByteLength(c.utf8), static_cast<int>(c.gbk.size()));
  }
}

TEST(GbkCodec, ByteLengthCountsTwoPerChineseCharacterOnePerAscii) {
  EXPECT_EQ(GbkByteLength("abc"), 3);
  EXPECT_EQ(GbkByteLength("\xe8\x87\xaa\xe5\xae\x9a\xe4\xb9\x89"
                          "12"),
            8);
}

TEST(GbkCodec, InvalidInputFailsWithAReason) {
  const std::string badUtf8[] = {
      "\xff",              // never valid
      "abc\xe8\x87",       // cut inside a character
      "\xc0\xaf",          // overlong
      "\xed\xa0\x80",      // surrogate
      "\xf0\x9f\x98\x80",  // emoji: no GBK form
      "\xe0\xb8\x81",      // Thai: no GBK form
  };
  for (const std::string& text : badUtf8) {
    TextConversion gbk = Utf8ToGbk(text);
    EXPECT_FALSE(gbk.ok);
    EXPECT_FALSE(gbk.error.empty());
    EXPECT_EQ(GbkByteLength(text), -1);
  }
  const std::string badGbk[] = {
      Bytes({0xD7}),        // lead byte alone at the end
      Bytes({0xD7, 0x20}),  // lead byte with an invalid trail
      Bytes({0xFF}),
  };
  for (const std::string& bytes : badGbk) {
    TextConversion utf8 = GbkToUtf8(bytes);
    EXPECT_FALSE(utf8.ok);
    EXPECT_FALSE(utf8.error.empty());
  }
}

struct CarryCase {
  const char* what;
  std::string utf8;
  bool carried;
};
const CarryCase kCarryCases[] = {
    {"ASCII", "Preset 1", true},
    {"Chinese", "\xe8\x87\xaa\xe5\xae\x9a\xe4\xb9\x89", true},  // 自定义
    {"tag space U+E0020", "\xf3\xa0\x80\xa0", false},
    {"tag space inside a name", "Rock\xf3\xa0\x80\xa0!", false},
    {"language tag U+E0001", "\xf3\xa0\x80\x81", false},
    {"cancel tag U+E007F after Chinese", "\xe4\xb8\xad\xf3\xa0\x81\xbf", false},
    {"flag of England",
     "\xf0\x9f\x8f\xb4\xf3\xa0\x81\xa7\xf3\xa0\x81\xa2\xf3\xa0\x81\xa5\xf3\xa0\x81\xae"
     "\xf3\xa0\x81\xa7\xf3\xa0\x81\xbf",
     false},
    {"emoji", "A\xf0\x9f\x98\x80", false},
    {"variation selector", "\xe2\x9d\xa4\xef\xb8\x8f", false},
    {"lone high surrogate", "A\xed\xa0\xbd", false},
    {"lone low surrogate", "\xed\xb8\x80Z", false},
    {"byte that is never UTF-8", "A\xfe", false},
    {"character cut short", "\xf3\xa0\x80", false},
};

// Text is either carried whole or refused: a character the device's code
// page has no form for is never dropped on the way (the system's converter
// skips the Unicode tag characters of flag emoji and calls that success).
TEST(GbkCodec, TextIsCarriedWholeOrRefusedNeverShortened) {
  for (const CarryCase& c : kCarryCases) {
    SCOPED_TRACE(c.what);
    const TextConversion gbk = Utf8ToGbk(c.utf8);
    EXPECT_EQ(gbk.ok, c.carried) << gbk.error;
    if (gbk.ok) {
      const TextConversion back = GbkToUtf8(gbk.text);
      ASSERT_TRUE(back.ok) << back.error;
      EXPECT_EQ(back.text, c.utf8);
      EXPECT_EQ(GbkByteLength(c.utf8), static_cast<int>(gbk.text.size()));
    } else {
      EXPECT_FALSE(gbk.error.empty());
      EXPECT_TRUE(gbk.text.empty());
      EXPECT_EQ(GbkByteLength(c.utf8), -1);
    }
  }
}

// The part of a text GBK can carry within a byte budget: the characters it
// has a form for, whole, in order; the rest left out, never half of one.
TEST(GbkCodec, KeptPartHoldsWholeCharactersGbkHasWithinTheBytes) {
  struct Case {
    const char* what;
    std::string utf8;
    std::size_t maxBytes;
    std::string kept;
  };
  const std::string zidingyi = "\xe8\x87\xaa\xe5\xae\x9a\xe4\xb9\x89";  // 自定义
  const std::string emoji = "\xf0\x9f\x98\x80";
  const Case cases[] = {
      {"ASCII within the budget", "Preset 1", 100, "Preset 1"},
      {"ASCII cut", "Preset 1", 6, "Preset"},
      {"Chinese exactly at the budget", zidingyi, 6, zidingyi},
      {"Chinese one byte short", zidingyi, 5, zidingyi.substr(0, 6)},
      {"emoji left out", "A" + emoji + "B", 100, "AB"},
      {"an emoji does not end the text", emoji + "AB", 1, "A"},
      {"tag space left out", "Rock\xf3\xa0\x80\xa0!", 100, "Rock!"},
      {"byte that is never UTF-8", std::string("A\xfe") + "B", 100, "AB"},
      {"character cut short before ASCII", "\xf3\xa0\x80Z", 100, "Z"},
      {"euro sign, one byte", "\xe2\x82\xac", 1, "\xe2\x82\xac"},
      {"nothing fits", "Rock", 0, ""},
      {"empty", "", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8KeptInGbk(c.utf8, c.maxBytes), c.kept);
  }
  // Whatever the text, what is kept is carried whole and within the budget.
  for (const CarryCase& c : kCarryCases) {
    SCOPED_TRACE(c.what);
    for (std::size_t budget : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{13}}) {
      const std::string kept = Utf8KeptInGbk(c.utf8, budget);
      const TextConversion gbk = Utf8ToGbk(kept);
      ASSERT_TRUE(gbk.ok) << gbk.error;
      EXPECT_LE(gbk.text.size(), budget);
    }
  }
}

// Seeds of fuzz_gbk_codec: the texts above, so the target starts at the
// characters the system's converter is known to mishandle.
TEST(GbkCodecFuzzSeeds, WrittenWhenAsked) {
  const std::optional<std::string> folder = FuzzSeedFolder("fuzz_gbk_codec");
  if (!folder) GTEST_SKIP() << "KTV_FUZZ_SEEDS names no folder";
  int n = 0;
  for (const CarryCase& c : kCarryCases) {
    EXPECT_TRUE(WriteFuzzSeed(*folder, "text-" + std::to_string(n++), std::vector<BYTE>(c.utf8.begin(), c.utf8.end())))
        << c.what;
  }
}

TEST(GbkCodec, EmbeddedNulsAndLongTextSurvive) {
  std::string text("a\0b", 3);
  EXPECT_EQ(Utf8ToGbk(text).text, text);
  std::string longText;
  for (int i = 0; i < 5000; ++i) longText += "\xe8\x87\xaa";
  TextConversion gbk = Utf8ToGbk(longText);
  ASSERT_TRUE(gbk.ok);
  EXPECT_EQ(gbk.text.size(), 10000u);
  EXPECT_EQ(GbkToUtf8(gbk.text).text, longText);
}

}  // namespace KTV_SUITE_ID
