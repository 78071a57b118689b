// Texts in fixed byte fields: GBK bytes, the length rule and its message,
// trimming, and the preset-name checks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "model/DataDefine.h"
#include "model/FixedText.h"
#include "model/ShellGlobals.h"
#include "support/ModelShellRecorder.h"

namespace KTV_SUITE_ID {

namespace {

// Copying the bytes into a vector lets fields compare with EXPECT_EQ and print on failure.
std::vector<BYTE> Field(const BYTE* p, int n) { return std::vector<BYTE>(p, p + n); }

class FixedTextTest : public ::testing::Test {
protected:
  // The shell globals are reset on both sides, so the language flag set by one test does not leak
  // into the next.
  void SetUp() override {
    ResetShellGlobals();
    // Untouched bytes read 0xA5. The buffer's 20 bytes leave room past the 8- and 16-byte fields
    // to catch writes beyond them.
    std::memset(m_field, 0xA5, sizeof m_field);
  }
  void TearDown() override { ResetShellGlobals(); }

  CModelShellRecorder m_shell;
  BYTE m_field[20];
};

TEST_F(FixedTextTest, TextThatFitsIsWrittenWithZeroFill) {
  struct Case {
    const char* text;
    int size;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"ABCDEFG", 8, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x00}},
      {"", 8, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"Custom", 16, {'C', 'u', 's', 't', 'o', 'm', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"中文中", 8, {0xD6, 0xD0, 0xCE, 0xC4, 0xD6, 0xD0, 0x00, 0x00}},
      {"自定义", 8, {0xD7, 0xD4, 0xB6, 0xA8, 0xD2, 0xE5, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    std::memset(m_field, 0xA5, sizeof m_field);
    EXPECT_TRUE(StringToBytes(m_field, c.size, c.text)) << c.text;
    EXPECT_EQ(Field(m_field, c.size), c.bytes) << c.text;
    // The byte just past the field must still be 0xA5.
    EXPECT_EQ(m_field[c.size], 0xA5) << "nothing written past the field: " << c.text;
  }
  EXPECT_TRUE(m_shell.Boxes().empty());
}

// The last byte is kept for a terminating zero, so a field of n bytes holds at most n - 1 bytes of
// text. "ABCDEF中" is 6 + 2 = 8 bytes, so it is refused in 8.
TEST_F(FixedTextTest, TooLongTextIsRefusedWithTheMessageAndTheFieldKeepsItsBytes) {
  struct Case {
    const char* text;
    int size;
  } cases[] = {
      {"ABCDEFGH", 8},
      {"ABCDEFGHIJKLMNOP", 16},
      {"中文中文", 8},  // four characters, eight GBK bytes
      {"ABCDEF中", 8},
  };
  for (const auto& c : cases) {
    // Sixteen bytes are compared before and after, which covers both field sizes used here.
    const std::vector<BYTE> before = Field(m_field, 16);
    EXPECT_FALSE(StringToBytes(m_field, c.size, c.text)) << c.text;
    EXPECT_EQ(Field(m_field, 16), before) << c.text;
  }
  auto boxes = m_shell.Boxes();
  // Each of the four refusals shows exactly one box.
  ASSERT_EQ(boxes.size(), 4u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text, "Char len error!");
    EXPECT_EQ(box.displayCode, -3);
  }
}

TEST_F(FixedTextTest, ChineseInterfaceShowsTheChineseMessage) {
  // With g_bChinese set, the Chinese message and display code -2 are expected instead of the
  // English one with -3.
  g_bChinese = 1;
  // StringToField takes the text before the size.
  EXPECT_FALSE(StringToField(m_field, "ABCDEFGH", 8));
  auto boxes = m_shell.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "字符长度错误!");
  EXPECT_EQ(boxes[0].displayCode, -2);
}

// A character the device's code page has no form for is refused with its
// own message, never dropped: the field keeps its bytes.
TEST_F(FixedTextTest, TextTheDeviceCannotStoreIsRefusedWithItsMessageInEachLanguage) {
  const std::string texts[] = {
      "Rock\xf3\xa0\x80\xa0",          // a tag character (U+E0020), as in flag emoji
      "\xe4\xb8\xad\xf3\xa0\x81\xbf",  // 中 and the cancel tag U+E007F
      "A\xf0\x9f\x98\x80",             // emoji
      "Größe",
      "A\xed\xa0\xbd",                        // a lone surrogate
      "ABCDEFGHIJKLMNOPQRS\xf3\xa0\x80\xa0",  // too long as well: the characters are named
  };
  const struct {
    int chinese;
    const char* message;
    int displayCode;
  } languages[] = {{0, "The name holds characters the device cannot store.", -3},
                   {1, "名称含有设备无法存储的字符!", -2}};
  for (const auto& language : languages) {
    g_bChinese = language.chinese;
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      const std::vector<BYTE> before = Field(m_field, 20);
      // The box count is taken before each case so that exactly one new box can be required.
      const size_t shown = m_shell.Boxes().size();
      EXPECT_FALSE(StringToBytes(m_field, 16, text));
      EXPECT_FALSE(TextFitsField(text, 16));
      EXPECT_FALSE(WriteTextField(m_field, 16, text));
      EXPECT_EQ(Field(m_field, 20), before);
      const auto boxes = m_shell.Boxes();
      // Only one box is expected after all three calls, so TextFitsField and WriteTextField refuse
      // without showing one.
      ASSERT_EQ(boxes.size(), shown + 1);
      EXPECT_EQ(boxes.back().text, language.message);
      EXPECT_EQ(boxes.back().displayCode, language.displayCode);
    }
  }
}

TEST_F(FixedTextTest, QuietWriterRefusesWithoutAMessage) {
  const std::vector<BYTE> before = Field(m_field, 16);
  EXPECT_FALSE(WriteTextField(m_field, 8, "ABCDEFGH"));
  EXPECT_FALSE(WriteTextField(m_field, 8, std::string("\xFF\xFE", 2)));  // not UTF-8
  EXPECT_FALSE(WriteTextField(m_field, 0, ""));
  EXPECT_FALSE(WriteTextField(nullptr, 8, "A"));
  EXPECT_EQ(Field(m_field, 16), before);
  EXPECT_TRUE(m_shell.Boxes().empty());
  // "中文中" is six GBK bytes and needs a seventh for the terminating zero. It therefore fits in 7
  // but not in 6.
  EXPECT_TRUE(TextFitsField("中文中", 7));
  EXPECT_FALSE(TextFitsField("中文中", 6));
}

TEST(FixedTextNoShell, RefusalWithoutAnInstalledShellStillKeepsTheField) {
  ASSERT_EQ(GetShellServices(), nullptr);
  BYTE field[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(StringToBytes(field, 8, "ABCDEFGH"));
  EXPECT_EQ(Field(field, 8), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 7, 8}));
  // With no shell installed, ShellMessageBox still returns the OK answer.
  EXPECT_EQ(ShellMessageBox("x", MSGBOX_TYPE_OK, MSG_PROMPT_EN), MSGBOX_ANSWER_OK);
}

// BytesToString reads up to a zero byte or up to size - 1 bytes. BytesToStringAll may read all
// size bytes. Both trim spaces, tabs, CR and LF at the ends, drop a lead byte left without its
// partner and show an invalid byte as '?'.
TEST(FixedTextRead, FieldsAreCutAtNulOrSizeAndTrimmed) {
  struct Case {
    std::vector<BYTE> bytes;
    bool all;
    std::string text;
  } cases[] = {
      {{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0}, false, ""},
      {{'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'}, false, "AAAAAAAAAAAAAAA"},
      {{' ', 'P', 'o', 'p', ' ', 0, 'x', 'y'}, false, "Pop"},
      {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, true, "ABCDEFGH"},
      {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, false, "ABCDEFG"},
      {{'\t', 'a', ' ', 'b', '\r', '\n', 0, 0}, true, "a b"},
      {{0xD6, 0xD0, 0xCE, 0xC4, 0, 0, 0, 0}, true, "中文"},
      {{'A', 0xD6, 0xD0, 0xD6, 0, 0, 0, 0}, true, "A中"},             // dangling lead byte dropped
      {{'A', 'B', 'C', 'D', 'E', 'F', 0xD6, 0xD0}, false, "ABCDEF"},  // cut inside a character
      {{0xFF, 'B', 0, 0, 0, 0, 0, 0}, true, "?B"},                    // invalid byte shown, rest kept
  };
  for (const auto& c : cases) {
    std::string text = c.all ? BytesToStringAll(c.bytes.data(), static_cast<int>(c.bytes.size()))
                             : BytesToString(c.bytes.data(), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(text, c.text);
  }
  EXPECT_EQ(BytesToString(nullptr, 8), "");
  // A size of 1 leaves room only for the terminator, so nothing is read.
  EXPECT_EQ(BytesToString(reinterpret_cast<const BYTE*>("AB"), 1), "");
}

TEST(FixedTextRead, WrittenNamesReadBack) {
  for (const char* name : {"Rock", "中文中", "A b", "1234567"}) {
    BYTE field[8];
    ASSERT_TRUE(WriteTextField(field, 8, name));
    EXPECT_EQ(BytesToString(field, 8), name);
  }
}

TEST(PresetNames, BlankAndUsedNames) {
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank("   \t "));
  EXPECT_FALSE(IsBlank(" a "));

  // Every preset is cleared, so names left by other tests cannot match.
  for (auto& p : g_Presets) p.Clear();
  const char* names[6] = {"Jazz", "Rock Party 2024", "Pop", "", "Rock Party 2099", "Live"};
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(WriteTextField(g_Presets[i].abyName, 16, names[i]));

  BYTE name[16] = {};
  ASSERT_TRUE(WriteTextField(name, 16, "Pop"));
  // The cases show that the first argument excludes one preset (preset index 2 is "Pop"), FALSE
  // turns the check off and a length of 0 never matches.
  EXPECT_TRUE(IsNameUsed(0, name, TRUE, 13));
  EXPECT_FALSE(IsNameUsed(2, name, TRUE, 13)) << "a preset's own name does not count";
  EXPECT_FALSE(IsNameUsed(0, name, FALSE, 13));
  EXPECT_FALSE(IsNameUsed(0, name, TRUE, 0));

  ASSERT_TRUE(WriteTextField(name, 16, "Rock Party 2077"));
  // "Rock Party 20" is 13 bytes, which "Rock Party 2077" shares with both the 2024 and 2099
  // presets. Comparing 15 bytes finds neither.
  EXPECT_TRUE(IsNameUsed(3, name, TRUE, 13)) << "only the first 13 bytes are compared";
  EXPECT_FALSE(IsNameUsed(3, name, TRUE, 15));
  EXPECT_FALSE(IsNameUsed(1, name, TRUE, 15));
  EXPECT_TRUE(IsNameUsed(1, name, TRUE, 13)) << "preset 5 shares the first 13 bytes";
  EXPECT_FALSE(IsNameUsed(-1, reinterpret_cast<const BYTE*>("Zzzzzzzzzzzzzzzz"), TRUE, 200));
}

}  // namespace

}  // namespace KTV_SUITE_ID
