// The 96-dpi rule: whatever scale the desktop asks for, the program lays
// out and paints one layout pixel as one screen pixel, and fonts named by
// their Windows cell heights keep their sizes whichever face draws them.
#include "support/QtTestApp.h"

#include "platform/qt/FontMapping.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QWidget>

#include <cstdlib>
#include <string>

namespace KTV_SUITE_ID {

namespace {

class WindowLayerDpi : public QtFixture {};

// Run by the test below in a child process started under a 150 % desktop.
TEST_F(WindowLayerDpi, ChildReportsItsPixelRatio) {
  if (!std::getenv("KTV_DPI_CHILD")) GTEST_SKIP() << "only in the child process";
  QWidget w;
  w.resize(100, 50);
  std::printf("ratio=%g grab=%dx%d\n", qApp->devicePixelRatio(), w.grab().width(), w.grab().height());
}

TEST_F(WindowLayerDpi, ADesktopScaleNeverResamplesTheWindows) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KTV_DPI_CHILD", "1");
  env.insert("QT_SCALE_FACTOR", "1.5");
  env.insert("QT_ENABLE_HIGHDPI_SCALING", "1");
  env.insert("QT_SCREEN_SCALE_FACTORS", "1.25");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=WindowLayerDpi.ChildReportsItsPixelRatio"});
  ASSERT_TRUE(child.waitForFinished(120000));
  const std::string out = child.readAllStandardOutput().toStdString();
  EXPECT_NE(out.find("ratio=1 grab=100x50"), std::string::npos) << out;
  EXPECT_DOUBLE_EQ(qApp->devicePixelRatio(), 1.0);
}

TEST(FontCells, CellHeightsBecomeEmsByTheNamedFacesOwnRatio) {
  const struct {
    const char* face;
    int height;
    int pixels;
  } cases[] = {
      {"Arial", 16, 14},  {"Arial", 14, 13},  {"Arial", 20, 18}, {"Arial", 108, 97},
      {"宋体", 12, 12},   {"SimSun", 16, 16}, {"黑体", 14, 14},  {"微软雅黑", 20, 15},
      {"Tahoma", 13, 11}, {"Arial", -12, 12}, {"宋体", -12, 12}, {"Courier New", 0, 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FontHeightToPixelSize(c.height, c.face), c.pixels) << c.face << " " << c.height;
    EXPECT_EQ(MakeFont(c.face, c.height).pixelSize(), c.pixels) << c.face << " " << c.height;
  }
}

TEST(FontCells, WeightsReachTheHeaviest) {
  const std::pair<int, QFont::Weight> cases[] = {
      {0, QFont::Normal},      {100, QFont::Thin},   {200, QFont::ExtraLight}, {300, QFont::Light},
      {400, QFont::Normal},    {500, QFont::Medium}, {600, QFont::DemiBold},   {700, QFont::Bold},
      {800, QFont::ExtraBold}, {900, QFont::Black},  {1000, QFont::Black},     {1200, QFont::Black},
  };
  for (const auto& [windows, qt] : cases) {
    EXPECT_EQ(QtWeightFromWindows(windows), qt) << windows;
    EXPECT_EQ(MakeFont("Arial", 16, windows).weight(), qt) << windows;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
