// The glow of an outline stroked seven times, worked out from each pixel's
// distance to the outline, against the same strokes drawn by the painter.
#include <gtest/gtest.h>

#include "controls/OutlineGlow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace KTV_SUITE_ID {

namespace {

constexpr int kStrokes = 7;
const QColor kGlow(94, 104, 116, 32);

// The strokes as the painter draws them, one over the other.
QImage PaintedStrokes(const QPainterPath& path, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  for (int width = 1; width <= kStrokes; ++width) {
    p.setPen(QPen(kGlow, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  }
  return image;
}

struct Difference {
  int largest = 0;
  double mean = 0;
  int glowing = 0;  // pixels either image lights
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  long total = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (qAlpha(p) == 0 && qAlpha(q) == 0) continue;
      const int channel = std::max({std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                    std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      d.largest = std::max(d.largest, channel);
      total += channel;
      ++d.glowing;
    }
  }
  d.mean = d.glowing ? static_cast<double>(total) / d.glowing : 0;
  return d;
}

TEST(OutlineGlow, OpacityFallsOffWithTheDistanceAsTheStrokesEnd) {
  const double a = kGlow.alphaF();
  const struct {
    double distance;
    double opacity;
  } cases[] = {
      {0.0, 1 - std::pow(1 - a, 7)},                  // on the outline: every stroke
      {1.0, 1 - (1 - a * 0.5) * std::pow(1 - a, 5)},  // half the 2-pixel pen, all wider ones
      {3.5, 1 - (1 - a * 0.5)},                       // half the widest pen's edge pixel
      {4.0, 0.0},                                     // past every pen
      {10.0, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(COutlineGlow::OpacityAt(c.distance, kStrokes, a), c.opacity, 1e-9) << c.distance;
}

// Straight edges and corners come out as the painter's strokes do; along
// curves the painter's offset curves stray a little from the true distance
// (at most a tenth of the glow's opacity), which the eye cannot tell.
TEST(OutlineGlow, MatchesTheStrokesThePainterDraws) {
  QPainterPath straight;
  straight.addRect(QRectF(20.5, 20.25, 50, 30));
  straight.moveTo(90, 60);
  straight.lineTo(120, 12.5);
  straight.lineTo(150, 55.7);
  QPainterPath curved;
  curved.addEllipse(QRectF(20.3, 15.7, 60, 40));
  curved.moveTo(100, 60);
  curved.cubicTo(120, 10, 140, 70, 160, 15);
  const struct {
    const char* name;
    QPainterPath path;
    int largest;
    double mean;
  } cases[] = {{"straight", straight, 12, 2.0}, {"curved", curved, 24, 4.5}};
  const QSize size(180, 80);
  for (const auto& c : cases) {
    const QImage painted = PaintedStrokes(c.path, size);
    const QImage glow = COutlineGlow::Draw(c.path.toSubpathPolygons(), size, QPointF(0, 0), kStrokes, kGlow);
    const Difference d = Compare(painted, glow);
    EXPECT_GT(d.glowing, 1000) << c.name;
    EXPECT_LE(d.largest, c.largest) << c.name;
    EXPECT_LT(d.mean, c.mean) << c.name;
  }
}

TEST(OutlineGlow, TheImageStartsWhereItsOriginSays) {
  QPainterPath line;
  line.moveTo(110, 210);
  line.lineTo(150, 210);
  const QImage glow = COutlineGlow::Draw(line.toSubpathPolygons(), QSize(60, 20), QPointF(100, 200), kStrokes, kGlow);
  EXPECT_GT(qAlpha(glow.pixel(20, 10)), 0) << "on the line";
  EXPECT_EQ(qAlpha(glow.pixel(20, 2)), 0) << "past the widest pen";
  EXPECT_EQ(qAlpha(glow.pixel(2, 10)), 0) << "before the line's round end";
}

}  // namespace

}  // namespace KTV_SUITE_ID
