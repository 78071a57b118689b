/*
 * Turns Qt's high-dpi scaling off through environment variables, overriding whatever the
 * environment already asked for.
 */
#include "ScreenLayout.h"

#include <QGuiApplication>

#include <cstdlib>

void PrepareScreenLayout() {
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("QT_SCALE_FACTOR", "1", 1);
  unsetenv("QT_SCREEN_SCALE_FACTORS");
  unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}
