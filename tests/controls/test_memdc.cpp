/*
 * Checks CMemDC and CMyMemDC, which buffer drawing for an area of a painter's target and copy it
 * back. Each test paints through the context's operator-> in the target's coordinates and reads
 * the target image before and after the copy. The area comes from the rectangle given, else the
 * painter's clip, else the whole device. The third argument chooses whether the buffer starts from
 * the target's pixels or from the painter's background colour, and a QPicture target is drawn on
 * directly.
 */
#include "support/QtTestApp.h"

#include "controls/MemDC.h"
#include "controls/MyMemDC.h"

#include <QPainter>
#include <QPicture>

namespace KTV_SUITE_ID {

namespace {

class MemDC : public QtFixture {};

// Returns a 40x30 ARGB32 image filled with one colour, used as the painter's target.
QImage Target(QRgb fill) {
  QImage image(40, 30, QImage::Format_ARGB32);
  image.fill(fill);
  return image;
}

TEST_F(MemDC, DrawingReachesTheTargetOnlyAtFlushAndOnce) {
  QImage target = Target(qRgb(10, 10, 10));
  QPainter painter(&target);
  const QRect area(5, 5, 20, 10);
  {
    CMemDC dc(&painter, &area, false);
    EXPECT_TRUE(dc.IsOffscreen());
    dc->fillRect(QRect(6, 6, 4, 4), Qt::red);
    EXPECT_EQ(target.pixel(7, 7), qRgb(10, 10, 10)) << "nothing reaches the target before the copy";
    dc.Flush();
    EXPECT_EQ(target.pixel(7, 7), qRgb(255, 0, 0));
    // After the copy the target is not touched again, even at destruction.
    painter.fillRect(QRect(6, 6, 4, 4), Qt::green);
  }
  EXPECT_EQ(target.pixel(7, 7), qRgb(0, 255, 0));
  painter.end();
}

TEST_F(MemDC, CallersDrawInTheTargetsCoordinates) {
  QImage target = Target(qRgb(0, 0, 0));
  QPainter painter(&target);
  const QRect area(10, 10, 10, 10);
  {
    CMemDC dc(&painter, &area, false);
    // Point (12,13) lies inside the area at (10,10), so it lands in the buffer and then on the
    // same target pixel. Point (2,3) is outside the area and stays black.
    dc->fillRect(QRect(12, 13, 1, 1), Qt::white);
  }
  painter.end();
  EXPECT_EQ(target.pixel(12, 13), qRgb(255, 255, 255));
  EXPECT_EQ(target.pixel(2, 3), qRgb(0, 0, 0));
}

TEST_F(MemDC, CopyBackgroundKeepsWhatTheTargetShowed) {
  QImage target = Target(qRgb(0, 0, 200));
  QPainter painter(&target);
  painter.setBackground(QColor(0, 200, 0));
  const QRect area(0, 0, 20, 20);
  {
    // With true, the buffer starts as a copy of the blue target, so the painter's green background
    // never shows.
    CMemDC dc(&painter, &area, true);
    dc->fillRect(QRect(0, 0, 5, 5), Qt::red);
  }
  painter.end();
  EXPECT_EQ(target.pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(10, 10), qRgb(0, 0, 200)) << "unpainted pixels keep the target's";
}

TEST_F(MemDC, WithoutCopyBackgroundTheAreaTakesTheBackgroundColour) {
  QImage target = Target(qRgb(0, 0, 200));
  QPainter painter(&target);
  painter.setBackground(QColor(0, 200, 0));
  const QRect area(0, 0, 20, 20);
  { CMemDC dc(&painter, &area, false); }
  painter.end();
  // With false, the whole area is filled with the painter's green background even though nothing
  // was drawn.
  EXPECT_EQ(target.pixel(10, 10), qRgb(0, 200, 0));
  EXPECT_EQ(target.pixel(30, 25), qRgb(0, 0, 200)) << "outside the area nothing changes";
}

TEST_F(MemDC, NoAreaMeansTheClipRegion) {
  QImage target = Target(qRgb(0, 0, 0));
  QPainter painter(&target);
  painter.setBackground(Qt::white);
  painter.setClipRect(QRect(20, 10, 5, 5));
  {
    CMemDC dc(&painter, nullptr, false);
    EXPECT_EQ(dc.Area(), QRect(20, 10, 5, 5));
  }
  painter.end();
  EXPECT_EQ(target.pixel(22, 12), qRgb(255, 255, 255));
  EXPECT_EQ(target.pixel(2, 2), qRgb(0, 0, 0)) << "a partial repaint redraws only the invalid part";
}

TEST_F(MemDC, NoAreaAndNoClipMeansTheWholeDevice) {
  QImage target = Target(qRgb(0, 0, 0));
  QPainter painter(&target);
  CMemDC dc(&painter);
  EXPECT_EQ(dc.Area(), QRect(0, 0, 40, 30));
}

TEST_F(MemDC, ARecordingTargetIsDrawnOnDirectly) {
  // Printer-like devices get the drawing straight away, with no copy.
  QPicture picture;
  QPainter painter(&picture);
  {
    CMemDC dc(&painter, nullptr, false);
    EXPECT_FALSE(dc.IsOffscreen());
    // When not offscreen, Painter() returns the caller's own painter.
    EXPECT_EQ(dc.Painter(), &painter);
    dc->drawLine(0, 0, 10, 10);
  }
  EXPECT_TRUE(painter.isActive()) << "the target's painter is left alive";
  painter.end();
  EXPECT_GT(picture.size(), 0u);
}

TEST_F(MemDC, SimpleContextCopiesTheWholeClipAreaAtTheEnd) {
  QImage target = Target(qRgb(0, 0, 0));
  QPainter painter(&target);
  {
    CMyMemDC dc(&painter);
    EXPECT_EQ(dc.Area(), QRect(0, 0, 40, 30));
    dc->fillRect(QRect(0, 0, 40, 30), Qt::yellow);
    // Until the context goes out of scope, the target keeps its black.
    EXPECT_EQ(target.pixel(1, 1), qRgb(0, 0, 0));
  }
  painter.end();
  EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 0));
}

}  // namespace

}  // namespace KTV_SUITE_ID
