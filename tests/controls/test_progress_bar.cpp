/*
 * Tests for the gradient progress bar. Each case sets a range and position on a 200 × 16 bar over
 * a grey background, renders it off screen and checks chosen pixels and the percent caption. Other
 * cases cover vertical bars, positions set from a worker thread that reach the window only through
 * posted notices, and the shared state that outlives its window. A final case saves a picture of
 * three bars when an environment variable names a folder.
 */
#include "support/QtTestApp.h"

#include "controls/BitmapDraw.h"
#include "controls/GradientProgressCtrl.h"

#include <QDir>
#include <QPainter>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace KTV_SUITE_ID {

namespace {

// Opaque form of the RGB(0x80, 0x80, 0x80) background set in SetUp, so unfilled pixels compare
// equal to it.
constexpr QRgb kBackground = 0xff808080;

class ProgressBar : public QtFixture {
protected:
  void SetUp() override {
    bar.resize(200, 16);
    bar.SetBkColor(RGB(0x80, 0x80, 0x80));
  }
  // Renders the whole bar again on each call; the default row 8 is the middle of the 16-pixel
  // height.
  QRgb At(int x, int y = 8) { return RenderWidget(&bar).pixel(x, y); }
  CGradientProgressCtrl bar;
};

TEST_F(ProgressBar, AtTheLowerBoundOnlyTheBackgroundShows) {
  bar.ShowPercent(TRUE);
  bar.SetRange(0, 100);
  bar.SetPos(0);
  const QImage image = RenderWidget(&bar);
  for (int x : {0, 50, 100, 199}) EXPECT_EQ(image.pixel(x, 8), kBackground) << x;
  EXPECT_EQ(bar.PercentText(), "");
}

// Range 0..100 on 200 pixels with the default red-to-blue gradient: 255 bands
// of 200/255 pixels; half way the filled part ends at the first band edge at
// or beyond pixel 100, which is band 128's far edge (101).
TEST_F(ProgressBar, HalfWayEndsAtTheNextBandEdge) {
  bar.SetRange(0, 100);
  bar.SetPos(50);
  EXPECT_EQ(At(0), qRgb(254, 0, 1)) << "band 0 is narrower than a pixel: band 1 starts the bar";
  // With the default gradient, band k is (255 − k, 0, k): band 1 gives the first pixel and band
  // 128 gives pixel 100.
  EXPECT_EQ(At(100), qRgb(127, 0, 128));
  EXPECT_EQ(At(101), kBackground);
  EXPECT_EQ(At(199), kBackground);
  bar.ShowPercent(TRUE);
  EXPECT_EQ(bar.PercentText(), "50.00 %");
}

TEST_F(ProgressBar, AtTheUpperBoundTheWholeGradientShows) {
  bar.SetRange(0, 100);
  bar.SetPos(100);
  EXPECT_EQ(At(0), qRgb(254, 0, 1));
  EXPECT_EQ(At(199), qRgb(1, 0, 254)) << "the last of 255 bands";
  bar.ShowPercent(TRUE);
  // A full bar shows a whole number, while partial values keep two decimals.
  EXPECT_EQ(bar.PercentText(), "100 %");
}

TEST_F(ProgressBar, PositionsClampOnlyToTheUpperBound) {
  const struct {
    int lower, upper, set, stored;
    const char* text;
  } cases[] = {{0, 100, 150, 100, "100 %"}, {0, 100, -5, -5, ""},    {0, 100, 1, 1, "1.00 %"},
               {10, 20, 15, 15, "50.00 %"}, {0, 3, 2, 2, "66.67 %"}, {0, 100, 100, 100, "100 %"}};
  bar.ShowPercent(TRUE);
  for (const auto& c : cases) {
    bar.SetRange(c.lower, c.upper);
    EXPECT_EQ(bar.GetPos(), c.lower) << "a new range starts at its lower bound";
    bar.SetPos(c.set);
    EXPECT_EQ(bar.GetPos(), c.stored) << c.set;
    EXPECT_EQ(bar.PercentText(), c.text) << c.set;
  }
  bar.ShowPercent(FALSE);
  EXPECT_EQ(bar.PercentText(), "");
}

TEST_F(ProgressBar, EqualEndColoursRunFromTheStartColour) {
  bar.SetStartColor(RGB(0, 0, 100));
  bar.SetEndColor(RGB(0, 0, 100));
  bar.SetRange(0, 100);
  bar.SetPos(100);
  EXPECT_EQ(At(0), qRgb(0, 0, 100));
  // Blue 100 plus 99 steps gives 199 at the last band.
  EXPECT_EQ(At(199), qRgb(0, 0, 199)) << "100 bands, each one step bluer";
  bar.SetStartColor(RGB(0, 0, 200));
  bar.SetEndColor(RGB(0, 0, 200));
  // 200 plus 99 steps would be 299, but the channel stops at 255.
  EXPECT_EQ(At(199), qRgb(0, 0, 255)) << "a channel never runs past 255";
  bar.SetStartColor(0);
  bar.SetEndColor(0);
  EXPECT_EQ(At(100), qRgb(0, 0, 0));
}

TEST_F(ProgressBar, AVerticalBarFillsFromTheTop) {
  CGradientProgressCtrl tall;
  tall.SetStyle(PBS_VERTICAL);
  tall.resize(16, 200);
  tall.SetBkColor(RGB(0x80, 0x80, 0x80));
  tall.SetRange(0, 100);
  tall.SetPos(50);
  const QImage image = RenderWidget(&tall);
  EXPECT_EQ(image.pixel(8, 0), qRgb(254, 0, 1));
  EXPECT_EQ(image.pixel(8, 100), qRgb(127, 0, 128));
  EXPECT_EQ(image.pixel(8, 101), kBackground);
}

// The I/O thread moves the bar: the number is stored at once, the window
// repaints only when the posted notice reaches the UI thread.
TEST_F(ProgressBar, APositionSetByAnotherThreadReachesTheBar) {
  bar.SetRange(0, 100);
  PumpEvents();
  // The baseline is taken after pumping, so the notice from SetRange is already counted and only
  // the 100 SetPos calls below can raise the total.
  const int before = bar.NoticeRepaints();
  std::atomic<bool> done{false};
  std::thread io([&] {
    for (int pos = 1; pos <= 100; ++pos) bar.SetPos(pos);
    done = true;
  });
  io.join();
  EXPECT_EQ(bar.GetPos(), 100);
  EXPECT_EQ(bar.NoticeRepaints(), before) << "nothing touched the window from the other thread";
  // Each of the 100 positions posts its own notice, so the count must rise by at least 100 before
  // the last band can show.
  ASSERT_TRUE(PumpUntil([&] { return bar.NoticeRepaints() >= before + 100; }));
  EXPECT_EQ(At(199), qRgb(1, 0, 254));
}

// A thread that kept the bar's state after the window went away posts to nobody.
TEST_F(ProgressBar, TheStateOutlivesItsWindow) {
  std::shared_ptr<CPostedProgress> state;
  {
    CGradientProgressCtrl shortLived;
    shortLived.SetRange(0, 10);
    state = shortLived.GetState();
  }
  BOOL posted = TRUE;
  // SetPos returns whether a notice was posted. With the control destroyed there is no receiver,
  // but the position is stored anyway.
  std::thread io([&] { posted = state->SetPos(5); });
  io.join();
  EXPECT_FALSE(posted);
  EXPECT_EQ(state->GetPos(), 5);
  PumpEvents();
}

TEST_F(ProgressBar, GalleryAtNoneHalfAndFullWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_PROGRESS_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_PROGRESS_PNG to a folder to save the gallery";
  // 220-pixel bars with an 8-pixel margin on each side give a width of 236. Rows 28 apart leave 10
  // pixels between the 18-pixel bars.
  QImage sheet(236, 3 * 28 + 8, QImage::Format_ARGB32);
  sheet.fill(QColor(0x1e, 0x22, 0x29));
  QPainter painter(&sheet);
  int row = 0;
  for (int pos : {0, 50, 100}) {
    CGradientProgressCtrl b;
    b.resize(220, 18);
    b.ShowPercent(TRUE);
    b.SetTextColor(RGB(255, 255, 255));
    b.SetBkColor(RGB(0x40, 0x46, 0x50));
    b.SetRange(0, 100);
    b.SetPos(pos);
    painter.drawImage(8, 8 + row++ * 28, RenderWidget(&b));
  }
  painter.end();
  const QString path = QDir(folder).filePath("progress.png");
  EXPECT_TRUE(sheet.save(path)) << path.toStdString();
}

}  // namespace

}  // namespace KTV_SUITE_ID
