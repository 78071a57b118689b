// Contrast between colours, and a colour lightened until it stands out from
// a dark ground, worked out without a display.
#include "platform/qt/ColourContrast.h"

#include <gtest/gtest.h>

namespace KTV_SUITE_ID {

namespace {

TEST(ColourContrast, RatiosOfKnownPairs) {
  const struct {
    QColor a, b;
    double ratio;
  } cases[] = {
      {Qt::black, Qt::white, 21.0},
      {Qt::white, Qt::black, 21.0},
      {QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77), 1.0},
      {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},  // the lightest grey text that reads on white
      {Qt::blue, Qt::black, 2.44},
      {Qt::red, Qt::black, 5.25},
  };
  for (const auto& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
}

TEST(ColourContrast, ADarkColourIsLightenedInItsHueUntilItStandsOut) {
  const struct {
    QColor colour;
    QColor ground;
    double ratio;
  } cases[] = {
      {Qt::blue, Qt::black, 3.0},
      {QColor(0x80, 0, 0), Qt::black, 4.5},
      {QColor(0x20, 0x40, 0x20), QColor(0x1e, 0x22, 0x29), 4.5},
      {QColor(0x40, 0x40, 0x40), Qt::black, 7.0},
  };
  for (const auto& c : cases) {
    const QColor lightened = LightenedAgainst(c.colour, c.ground, c.ratio);
    EXPECT_GE(ContrastRatio(lightened, c.ground), c.ratio) << c.colour.name().toStdString();
    if (c.colour.hsvSaturation() > 0) {
      EXPECT_NEAR(lightened.hue(), c.colour.hue(), 2) << c.colour.name().toStdString();
    }
  }
  EXPECT_EQ(LightenedAgainst(Qt::red, Qt::black, 3.0), QColor(Qt::red)) << "already standing out: unchanged";
}

}  // namespace

}  // namespace KTV_SUITE_ID
