// The curve a channel draws on its EQ graph: the graph's size, the 0 dB
// baseline and the summed response points, taken from the channel's EQ.
// The owning channel holds the model lock around every call.
#pragma once

#include <array>

#include "model/GraphTypes.h"
#include "model/Units.h"

class CKTVEQ;

class CChannelCurveState {
public:
  using Curve = std::array<CPoint, FREQ_TABLE_SIZE>;
  using CurveF = std::array<PointF, FREQ_TABLE_SIZE>;

  // Sizes this curve and the EQ's to `plot`, points laid on the middle row.
  void SetGraphSize(const CRect& plot, CKTVEQ& eq);
  // Recomputes the EQ's whole and exact response and takes its rows.
  void TakeResponse(CKTVEQ& eq);
  // Recomputes only the EQ's exact response and takes its rows.
  void TakeResponseF(CKTVEQ& eq);
  // The 0 dB row, 10 pixels down to sit under the graph's top margin.
  void UpdateBaseline();

  const Curve& GetPoints() const { return m_aCurve; }
  const CurveF& GetPointsF() const { return m_aCurveF; }
  int GetBaseline() const { return m_nBaseline; }

private:
  Curve m_aCurve{};
  CurveF m_aCurveF{};
  int m_nBaseline = 0;
  int m_nGraphHeight = 0;
  int m_nGraphWidth = 0;
};
