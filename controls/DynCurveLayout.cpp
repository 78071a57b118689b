/*
 * Holds the plot rectangle and the two axis scales, turns thresholds into points, and turns
 * pointer rows back into thresholds. RecalcLayout must come before SetScaleMode(3), because the
 * scales are taken from the plot at that call and kept until the next one.
 */
#include "DynCurveLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int Trunc(double v) {
  // Non-finite values give 0, and the clamp keeps the cast within int; fractions truncate toward
  // zero.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

void CDynCurveLayout::RecalcLayout(const CRect& client) {
  m_client = client;
  // Example: a client from 0,0 to 450,440 gives a plot from 20,5 to 440,425, 420 px each way.
  m_plot = CRect(client.left + 20, client.top + 5, client.right - 10, client.bottom - 15);
}

void CDynCurveLayout::SetScaleMode(int mode) {
  m_nScaleMode = mode;
  if (mode != SCALE_MODE_LIMITER) return;
  // That plot gives a scale of 1.0 px per step on both axes.
  m_dYScale = m_plot.Height() / static_cast<double>(STEPS);
  m_dXScale = m_plot.Width() / static_cast<double>(STEPS);
}

PointF CDynCurveLayout::LimitPoint(int threshold) const {
  // Example: threshold 120 at scale 1.0 gives (140, 305).
  return {m_plot.left + threshold * m_dXScale, m_plot.bottom - threshold * m_dYScale};
}

PointF CDynCurveLayout::EndPoint(int threshold) const {
  return {double(m_plot.right), m_plot.bottom - threshold * m_dYScale};
}

CRect CDynCurveLayout::DotRect(int threshold) const {
  const PointF p = LimitPoint(threshold);
  const int left = Trunc(p.X - 3), top = Trunc(p.Y - 3);
  return CRect(left, top, left + DOT_SIZE, top + DOT_SIZE);
}

int CDynCurveLayout::ThresholdAt(int y) const {
  // A plot too flat for a scale gives the bottom rather than a division by zero.
  if (!(m_dYScale > 0.0)) return 0;
  // Rows above the plot give 420 and rows below it give 0; at scale 1.0, row 305 gives 120.
  return std::clamp(Trunc((m_plot.bottom - y) / m_dYScale), 0, STEPS);
}

std::vector<CDynCurveLayout::Label> CDynCurveLayout::AxisLabels() const {
  const int top = m_plot.top, left = m_plot.left;
  std::vector<Label> labels{{" 12", 2, top - 5}};
  const struct {
    const char* text;
    int step;
  } rows[] = {{"  0", 120}, {"-10", 220}, {"-20", 320}, {"-30", 420}};
  for (const auto& r : rows) labels.push_back({r.text, 2, top + Trunc(m_dYScale * r.step - 7)});
  const int bottomRow = top + Trunc(m_dYScale * STEPS);
  const struct {
    const char* text;
    int step;
    int shift;
  } columns[] = {{"-20", 100, 8}, {"-10", 200, 8}, {"0", 300, 3}, {"12", 420, 7}};
  // Column labels sit on the row one full axis below the plot top, each shifted left by its own
  // amount.
  for (const auto& c : columns) labels.push_back({c.text, left + Trunc(m_dXScale * c.step) - c.shift, bottomRow});
  return labels;
}

std::vector<CDynCurveLayout::Line> CDynCurveLayout::GridLines() const {
  std::vector<Line> lines;
  for (int step : {120, 220, 320}) {
    const int y = m_plot.top + Trunc(m_dYScale * step);
    lines.push_back({CPoint(m_plot.left, y), CPoint(m_plot.right - 1, y)});
  }
  for (int step : {100, 200, 300}) {
    const int x = m_plot.left + Trunc(m_dXScale * step);
    lines.push_back({CPoint(x, m_plot.bottom - 1), CPoint(x, m_plot.top)});
  }
  return lines;
}
