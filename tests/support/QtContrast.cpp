#include "support/QtContrast.h"

#include <cmath>
#include <map>

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double QtRelativeLuminance(const QColor& colour) {
  return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

double QtContrastRatio(const QColor& a, const QColor& b) {
  const double la = QtRelativeLuminance(a), lb = QtRelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor QtGroundColour(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb most = 0xFF000000u;
  int best = -1;
  for (const auto& [rgb, count] : counts) {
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
