/*
 * Holds a channel's EQ curve in graph coordinates. SetGraphSize must come first: it sizes both
 * this curve and the EQ and lays out the x positions. TakeResponse or TakeResponseF then copy only
 * the recomputed y rows from the EQ, and UpdateBaseline uses the stored height.
 */
#include "model/ChannelCurveState.h"

#include "model/ChannelCurve.h"
#include "model/KTVEQ.h"

void CChannelCurveState::SetGraphSize(const CRect& plot, CKTVEQ& eq) {
  m_nGraphHeight = plot.Height();
  m_nGraphWidth = plot.Width();
  LayOutChannelCurve(m_aCurve, m_aCurveF, m_nGraphWidth, m_nGraphHeight);
  eq.SetGraphSize(plot);
}

void CChannelCurveState::TakeResponse(CKTVEQ& eq) {
  eq.RecalcCurve();
  const auto& eqPoints = eq.GetCurvePoints();
  const auto& eqPointsF = eq.GetCurvePointsF();
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    // Only the y values are copied; the x columns from SetGraphSize stay as they are.
    m_aCurve[i].y = eqPoints[i].y;
    m_aCurveF[i].Y = eqPointsF[i].Y;
  }
}

void CChannelCurveState::TakeResponseF(CKTVEQ& eq) {
  eq.RecalcCurveF();
  const auto& eqPointsF = eq.GetCurvePointsF();
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) m_aCurveF[i].Y = eqPointsF[i].Y;
}

// For example, a 0 dB row at y 50 gives a baseline of 60.
void CChannelCurveState::UpdateBaseline() { m_nBaseline = DbToY(0.0, m_nGraphHeight) + 10; }
