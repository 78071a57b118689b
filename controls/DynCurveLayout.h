// Where the dynamics curve draws what, as a value computed from its client
// rectangle: the plot, the scales of its two axes (input -30 to +12 dB
// across, output +12 to -30 dB down, 420 steps of 0.1 dB each), the labels
// and grid lines, the limiter's threshold point, its dot and which threshold
// a pointer row means. Painting only reads it; tests check it without a display.
#pragma once

#include "model/GraphTypes.h"

#include <string>
#include <vector>

class CDynCurveLayout {
public:
  static constexpr int STEPS = 420;  // 0.1 dB steps per axis
  static constexpr int SCALE_MODE_LIMITER = 3;
  static constexpr int DOT_SIZE = 6;

  struct Label {
    std::string text;
    int x = 0;
    int y = 0;
  };
  struct Line {
    CPoint from;
    CPoint to;
  };

  CDynCurveLayout() = default;
  // The client less 20 on the left, 5 on top, 10 on the right, 15 below.
  void RecalcLayout(const CRect& client);
  // Mode 3 sets the scales from the plot; other modes leave them.
  void SetScaleMode(int mode);
  int ScaleMode() const { return m_nScaleMode; }
  bool Draws() const { return m_nScaleMode == SCALE_MODE_LIMITER; }

  const CRect& Client() const { return m_client; }
  const CRect& Plot() const { return m_plot; }
  double XScale() const { return m_dXScale; }
  double YScale() const { return m_dYScale; }
  // Where the dashed line starts: the plot's bottom-left corner, 2 px up.
  PointF Origin() const { return {double(m_plot.left), m_plot.bottom - 2.0}; }

  // The limiter's threshold point for code L (L x 0.1 - 30 dB), the end of
  // its flat line on the plot's right edge, and the 6 x 6 dot around it.
  PointF LimitPoint(int threshold) const;
  PointF EndPoint(int threshold) const;
  CRect DotRect(int threshold) const;
  // The threshold under a pointer row, 0 to 420.
  int ThresholdAt(int y) const;

  std::vector<Label> AxisLabels() const;
  std::vector<Line> GridLines() const;

private:
  CRect m_client;
  CRect m_plot;
  int m_nScaleMode = 0;
  double m_dXScale = 0.0;
  double m_dYScale = 0.0;
};
