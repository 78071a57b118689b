// The summed-curve points every channel keeps for its EQ graph.
#pragma once

#include <array>

#include "model/GraphTypes.h"
#include "model/Units.h"

// Lays the curve out on a graph `width` × `height` before its response is
// known: each grid frequency at its column (whole and exact), 40 pixels in
// from the left, on the middle row.
void LayOutChannelCurve(std::array<CPoint, FREQ_TABLE_SIZE>& curve, std::array<PointF, FREQ_TABLE_SIZE>& curveF,
                        int width, int height);
