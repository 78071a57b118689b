// Numeric style values in a resource script: every 32-bit pattern is read
// exactly, and a number that is no style (negative, fractional, too large)
// refuses the file instead of being converted into arbitrary bits.
#include "platform/qt/ResourceScript.h"
#include "platform/qt/WindowStyles.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <string>

namespace KTV_SUITE_ID {

namespace {

QByteArray DialogWithStyle(const std::string& style) {
  return QByteArray::fromStdString(R"({"dialogs": [{"id": 77, "name": "S", "size": [10, 10], "controls": [)"
                                   R"({"id": 1, "class": "Static", "rect": [0, 0, 5, 5], "style": )" +
                                   style + "}]}]}");
}

TEST(ResourceStyles, WholeNumbersAreReadBitForBit) {
  const struct {
    const char* json;
    UINT style;
  } cases[] = {
      {"0", 0u},
      {"1", 1u},
      {"2147483648", 0x80000000u},
      {"4294967295", 0xFFFFFFFFu},
      {"268435456", static_cast<UINT>(WS_VISIBLE)},
  };
  for (const auto& c : cases) {
    CResourceScript script;
    std::string error;
    ASSERT_TRUE(script.MergeJson(DialogWithStyle(c.json), &error)) << c.json << ": " << error;
    const DialogTemplate* dialog = script.FindDialog(77);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->controls.size(), 1u);
    EXPECT_EQ(dialog->controls[0].style, c.style) << c.json;
  }
}

TEST(ResourceStyles, NumbersThatAreNoStyleRefuseTheFile) {
  for (const char* json : {"-1", "-2147483648", "4294967296", "1e20", "-1e300", "1.5", "0.25"}) {
    CResourceScript script;
    std::string error;
    EXPECT_FALSE(script.MergeJson(DialogWithStyle(json), &error)) << json;
    EXPECT_NE(error.find("style"), std::string::npos) << json << ": " << error;
    EXPECT_EQ(script.FindDialog(77), nullptr) << json;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
