// The shared objects: fonts by pixel size, the text pairs, the elapsed-time
// text, the background colour and the image loader's refusal.
#include "link/ConnectGlobals.h"
#include "model/ShellGlobals.h"
#include "platform/qt/ImageStore.h"
#include "shell/SharedObjects.h"
#include "support/QtTestApp.h"

#include <QFontInfo>

#include <cstring>

namespace KTV_SUITE_ID {

using SharedObjects = QtFixture;

// With the ratio in the comment below, a cell height of 16 gives 16 * 2048 / 2288, about 14.3, so
// 14 pixels, and 108 gives about 96.7, so 97; a point size of -1 proves each font was sized in
// pixels.
TEST_F(SharedObjects, FontsAreMadeByPixelSizeFromTheirCellHeights) {
  CreateSharedFonts();
  struct {
    const QFont* font;
    const char* family;
    int pixelSize;
    QFont::Weight weight;
  } const expected[] = {
      // Cell heights become ems by each named face's own ratio: Arial's
      // 2288/2048, SimSun's 1 (the drawing face's ratio would shrink it).
      {&g_fontArial16, "Liberation Sans", 14, QFont::Normal},
      {&g_fontArial108, "Liberation Sans", 97, QFont::Normal},
      {&g_fontArial14A, "Liberation Sans", 13, QFont::Normal},
      {&g_fontArial14B, "Liberation Sans", 13, QFont::Normal},
      {&g_fontSong12, "Noto Sans CJK SC", 12, QFont::Normal},
      {&g_fontArial14C, "Liberation Sans", 13, QFont::Normal},
      // Requested heavier (1200) than any weight Qt has: the heaviest.
      {&g_fontArial16Heavy, "Liberation Sans", 14, QFont::Black},
  };
  // Each font is checked for its face, its pixel size, its missing point size and its weight.
  for (const auto& e : expected) {
    EXPECT_EQ(e.family, e.font->family().toStdString());
    EXPECT_EQ(e.pixelSize, e.font->pixelSize()) << e.family;
    EXPECT_EQ(-1, e.font->pointSize()) << "sized in pixels, so the screen's dpi never changes it";
    EXPECT_EQ(e.weight, e.font->weight());
  }
  // The request list keeps the raw weight of 1200, while the made font in the last expected entry
  // carries only Black.
  ASSERT_EQ(7u, SharedFontRequests().size());
  EXPECT_EQ(1200, SharedFontRequests()[6].weight);
}

// The requested weights map onto Qt's enum. A weight of 0 falls back to Normal, and 1200, beyond
// the scale, ends at Black just as 900 does.
TEST_F(SharedObjects, SharedFontWeightsMapOntoQtsScale) {
  const std::pair<int, QFont::Weight> cases[] = {{0, QFont::Normal},  {400, QFont::Normal}, {500, QFont::Medium},
                                                 {700, QFont::Bold},  {900, QFont::Black},  {1200, QFont::Black},
                                                 {300, QFont::Light}, {100, QFont::Thin}};
  for (const auto& [windows, qt] : cases) {
    EXPECT_EQ(qt, MakeSharedFont({"test", "Arial", 16, windows}).weight()) << windows;
  }
}

// Each pair is compared byte for byte, so a changed space or a lost embedded newline in the
// failure texts fails here.
TEST(SharedTexts, PairsAreTheProgramsOwnWordsInBothLanguages) {
  struct {
    const char* cn;
    const char* en;
    const char* expectedCn;
    const char* expectedEn;
  } const pairs[] = {
      {g_strUsbFailCN, g_strUsbFailEN, "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!",
       "Connection failure!"},
      {g_strWifiFailCN, g_strWifiFailEN, "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!",
       "Connection failure!"},
      {g_strRestoreEqCN, g_strRestoreEqEN, "是否恢复所有均衡?", "Whether Restore All EQ?"},
      {g_strBypassEqCN, g_strBypassEqEN, "是否直通所有均衡?", "Whether ByPass All EQ?"},
      {g_strResetEqCN, g_strResetEqEN, "是否重置所有均衡?", "Whether the reset All EQ?"},
      {g_strToGeqCN, g_strToGeqEN, "是否把参量均衡模式转换为图示均衡模式?",
       "Whether the PEQ Mode convert to GEQ Mode?"},
      {g_strToPeqCN, g_strToPeqEN, "是否把图示均衡模式转换为参量均衡模式?",
       "Whether the GEQ Mode convert to PEQ Mode?"},
      {g_strNotConnectedCN, g_strNotConnectedEN, "未连接设备", "Not connected devices"},
      {g_strConnectedCN, g_strConnectedEN, "已连接设备", "Connected device"},
      {g_strPromptCN, g_strPromptEN, "提示", "Prompting"},
      {g_strWarningCN, g_strWarningEN, "警告", "Warning"},
      {g_strWifiResetOkCN, g_strWifiResetOkEN, "恢复WIFI出厂设置成功", "Load WIFI factory default success"},
      {g_strWifiResetFailCN, g_strWifiResetFailEN, "恢复WIFI出厂设置失败", "Load WIFI factory default failure"},
  };
  for (const auto& p : pairs) {
    EXPECT_STREQ(p.expectedCn, p.cn);
    EXPECT_STREQ(p.expectedEn, p.en);
  }
  // The English failures read alike; the Chinese ones name the cable or the Wi-Fi.
  EXPECT_STREQ(g_strUsbFailEN, g_strWifiFailEN);
  // STRNE compares contents, not pointers, so two separate arrays holding the same text would
  // still fail.
  EXPECT_STRNE(g_strUsbFailCN, g_strWifiFailCN);
}

// With a frequency of one billion counts per second, 1'500'000'000 counts is 1.5 s and
// 12'345'678'000 counts is 12.345678 s, each printed with six decimals.
TEST(SharedTexts, ElapsedTimeIsSecondsWithSixDecimalsAndATrailingSpace) {
  g_liPerfFreq = 1'000'000'000;
  EXPECT_EQ("延时(秒)=0.000000 ", ElapsedTimeText(0));
  EXPECT_EQ("延时(秒)=1.500000 ", ElapsedTimeText(1'500'000'000));
  EXPECT_EQ("延时(秒)=12.345678 ", ElapsedTimeText(12'345'678'000));
  // Only the sign of the counter is checked, since its value depends on the machine running the
  // test.
  EXPECT_LT(0, QueryPerformanceCounter());
}

TEST_F(SharedObjects, BackgroundColourAndLocaleRule) {
  CreateBackgroundBrush();
  EXPECT_EQ(QColor(0xE3, 0xE4, 0xEE), g_brushBk);
  // 1033 and 2052 are the Windows locale ids for US English and Simplified Chinese, the program's
  // two languages.
  const int lcid = SystemLocaleId();
  EXPECT_TRUE(lcid == 1033 || lcid == 2052);
}

// The loader finds no resource for this id and returns false. The 3x3 red image keeps its size and
// fill, which is checked at its centre pixel.
TEST_F(SharedObjects, AMissingImageResourceLeavesTheOutputAlone) {
  QImage image(3, 3, QImage::Format_ARGB32);
  image.fill(Qt::red);
  EXPECT_FALSE(LoadImageFromResource(99999, "PNG", &image));
  EXPECT_EQ(QSize(3, 3), image.size());
  EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(1, 1));
}

}  // namespace KTV_SUITE_ID
