// The glow of an outline stroked in one translucent colour with pens of
// widths 1 to n, round joins and caps, one stroke over the other. A pen of
// width w covers what lies within w/2 of the outline; a pixel whose centre
// lies within half a pixel of that edge is covered in part, as an
// antialiased pen covers it. Each pixel's coverage comes from its distance
// to the outline, so the glow costs one pass over the pixels near the
// outline instead of n strokes, each of which the rasteriser would follow
// along every offset curve and round join of a text's outline.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSize>

class COutlineGlow {
public:
  // The opacity a pixel at `distance` from the outline ends with after
  // `strokes` strokes of opacity `strokeAlpha` each (0 to 1).
  static double OpacityAt(double distance, int strokes, double strokeAlpha);
  // A `size` image, transparent but for the glow of `outline` (flattened
  // subpaths) in `colour`, whose alpha is each stroke's opacity; the
  // image's top-left pixel lies at `origin` in the outline's coordinates.
  static QImage Draw(const QList<QPolygonF>& outline, QSize size, QPointF origin, int strokes, const QColor& colour);
};
