/*
 * Renders a soft outline glow into a transparent image. First, DistancesNear computes each pixel's
 * distance to the outline's segments, but only near each segment. Then Draw turns each distance
 * into an opacity with OpacityAt. OpacityAt stacks strokes of widths 1 to `strokes`, each carrying
 * the colour's alpha.
 */
#include "OutlineGlow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The distance from `p` to the segment from `a` to `b`.
double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const QPointF ap = p - a;
  const double length2 = QPointF::dotProduct(ab, ab);
  // t is the projection of p onto the segment, clamped to its ends; a zero-length segment measures
  // from a.
  const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(ap, ab) / length2, 0.0, 1.0) : 0.0;
  const QPointF off = ap - t * ab;
  return std::sqrt(QPointF::dotProduct(off, off));
}

// Each pixel's distance to the outline, where it is within `reach` (farther
// pixels keep infinity): every segment updates the pixels around it.
std::vector<float> DistancesNear(const QList<QPolygonF>& outline, QSize size, QPointF origin, double reach) {
  std::vector<float> distances(static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()),
                               std::numeric_limits<float>::infinity());
  for (const QPolygonF& subpath : outline) {
    for (qsizetype k = 0; k + 1 < subpath.size(); ++k) {
      const QPointF a = subpath[k] - origin;
      const QPointF b = subpath[k + 1] - origin;
      // Only the segment's box, widened by reach and clipped to the image, is visited. Pixels
      // outside every box stay at infinity.
      const int left = std::max(0, static_cast<int>(std::floor(std::min(a.x(), b.x()) - reach)));
      const int right = std::min(size.width() - 1, static_cast<int>(std::ceil(std::max(a.x(), b.x()) + reach)));
      const int top = std::max(0, static_cast<int>(std::floor(std::min(a.y(), b.y()) - reach)));
      const int bottom = std::min(size.height() - 1, static_cast<int>(std::ceil(std::max(a.y(), b.y()) + reach)));
      for (int y = top; y <= bottom; ++y) {
        float* line = distances.data() + static_cast<size_t>(y) * static_cast<size_t>(size.width());
        for (int x = left; x <= right; ++x) {
          // Distances are measured from pixel centres.
          const auto d = static_cast<float>(DistanceToSegment(QPointF(x + 0.5, y + 0.5), a, b));
          line[x] = std::min(line[x], d);
        }
      }
    }
  }
  return distances;
}

}  // namespace

double COutlineGlow::OpacityAt(double distance, int strokes, double strokeAlpha) {
  double shows = 1.0;  // how much of what lies below still shows
  for (int width = 1; width <= strokes; ++width) {
    // A stroke of this width covers the pixel fully up to width/2 from the line and fades over one
    // pixel: width 2 gives 1 at distance 0.5 and 0 at 1.5.
    const double coverage = std::clamp(width / 2.0 - distance + 0.5, 0.0, 1.0);
    // Strokes are layered over each other. With 2 strokes of alpha 0.5 at distance 0, 0.25 still
    // shows, so the opacity is 0.75.
    shows *= 1.0 - strokeAlpha * coverage;
  }
  return 1.0 - shows;
}

QImage COutlineGlow::Draw(const QList<QPolygonF>& outline, QSize size, QPointF origin, int strokes,
                          const QColor& colour) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (size.isEmpty() || strokes < 1) return image;
  // From this distance on, even the widest stroke covers nothing, so those pixels stay
  // transparent: 3 strokes give a reach of 2.0.
  const double reach = strokes / 2.0 + 0.5;
  const std::vector<float> distances = DistancesNear(outline, size, origin, reach);
  const double strokeAlpha = colour.alphaF();
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const float* distance = distances.data() + static_cast<size_t>(y) * static_cast<size_t>(size.width());
    for (int x = 0; x < size.width(); ++x) {
      if (distance[x] >= reach) continue;
      const double opacity = OpacityAt(distance[x], strokes, strokeAlpha);
      auto scaled = [opacity](int channel) { return static_cast<int>(std::lround(channel * opacity)); };
      // The pixel is premultiplied: colour and alpha are all scaled by the opacity, and the
      // colour's own alpha enters only through strokeAlpha.
      line[x] = qRgba(scaled(colour.red()), scaled(colour.green()), scaled(colour.blue()), scaled(255));
    }
  }
  return image;
}
