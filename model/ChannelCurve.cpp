/*
 * Places each grid frequency of a channel's EQ curve at its graph column, both rounded and exact,
 * shifted right past the axis. The rounded points start on the vertical middle row until a
 * response is known.
 */
#include "model/ChannelCurve.h"

namespace {
constexpr int kCurveLeft = 40;  // the graph's axis starts this far in
}  // namespace

void LayOutChannelCurve(std::array<CPoint, FREQ_TABLE_SIZE>& curve, std::array<PointF, FREQ_TABLE_SIZE>& curveF,
                        int width, int height) {
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    curve[i].x = FreqColumnToX(i, width) + kCurveLeft;
    curve[i].y = height / 2;
    curveF[i].X = FreqColumnToXExact(i, width) + kCurveLeft;
  }
}
