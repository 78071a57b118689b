#include "ColourContrast.h"

#include <algorithm>
#include <cmath>

double RelativeLuminance(const QColor& colour) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LightenedAgainst(QColor colour, const QColor& ground, double ratio) {
  // Once a channel is full, lightening raises the others (the hue's
  // saturation drops), so every colour gets there in a few dozen steps.
  for (int step = 0; step < 60 && ContrastRatio(colour, ground) < ratio; ++step) {
    const QColor next = colour.lighter(108);
    colour = next == colour ? QColor::fromHsv(colour.hue(), std::max(0, colour.saturation() - 12), 255) : next;
  }
  return QColor(colour.rgb());  // 8 bits a channel, as drawn
}
