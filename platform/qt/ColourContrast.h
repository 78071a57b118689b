// Contrast between two colours as the accessibility guidelines define it:
// (L1 + 0.05) / (L2 + 0.05) of their relative luminances, 1 for equal
// colours and 21 for black on white. Text needs 4.5:1, a line or a symbol
// 3:1.
#pragma once

#include <QColor>

double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);
// `colour` lightened in small steps, its hue kept, until it stands out from
// the dark `ground` by at least `ratio` (unchanged when it already does).
QColor LightenedAgainst(QColor colour, const QColor& ground, double ratio);
