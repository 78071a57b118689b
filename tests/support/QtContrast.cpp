/*
 * Counts the colours of the area's pixels, clipped to the image, to find the most common one as
 * the ground. It then takes the largest contrast ratio of any pixel against that ground. The
 * luminance and ratio functions forward to the program's own.
 */
#include "support/QtContrast.h"

#include "platform/qt/ColourContrast.h"

#include <cmath>
#include <map>

// The program's own measure (the guidelines' formula).
double QtRelativeLuminance(const QColor& colour) { return RelativeLuminance(colour); }

double QtContrastRatio(const QColor& a, const QColor& b) { return ContrastRatio(a, b); }

QColor QtGroundColour(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb most = 0xFF000000u;
  int best = -1;
  for (const auto& [rgb, count] : counts) {
    // Strict > keeps the first of equal counts, the lowest QRgb in map order; an empty area gives
    // opaque black.
    if (count > best) {
      best = count;
      most = rgb;
    }
  }
  return QColor::fromRgb(most);
}

double QtTextContrast(const QImage& image, const QRect& area) {
  const QColor ground = QtGroundColour(image, area);
  const QRect inside = area.intersected(image.rect());
  double best = 1.0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      best = std::max(best, QtContrastRatio(ground, QColor::fromRgb(image.pixel(x, y))));
  return best;
}
