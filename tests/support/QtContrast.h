// Text contrast measured on rendered pixels, as the accessibility guidelines
// define it: (L1 + 0.05) / (L2 + 0.05) of the two colours' relative
// luminances, 1 for equal colours, 21 for black on white.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

double QtRelativeLuminance(const QColor& colour);
double QtContrastRatio(const QColor& a, const QColor& b);
// The colour most pixels of `area` have: the ground a text is drawn on.
QColor QtGroundColour(const QImage& image, const QRect& area);
// The contrast of what is drawn in `area`: its ground against the pixel that
// stands out from it most, the core of a glyph's stroke (antialiased edges
// only lie between the two). 1 when nothing is drawn there.
double QtTextContrast(const QImage& image, const QRect& area);
