// The element's graph geometry (kept in a CFilterGeometry) and the mouse
// drags that edit it: a drag asks the geometry what the pointer means and
// applies it through the element's own setters, so it stamps like an edit.
#include <algorithm>

#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/IFilterFader.h"
#include "model/Units.h"

FilterShape CFilter::GetShape() const {
  FilterShape shape;
  shape.type = m_nType;
  shape.freq = m_nFreq;
  shape.gain = m_dGain;
  shape.off = IsOff() != FALSE;
  shape.bandwidth = m_dBandwidth;
  shape.itemId = m_nItemId;
  shape.bandHandles = m_bHandleKind == HANDLE_KIND_BAND;
  shape.freqLocked = m_bFreqLocked != FALSE;
  return shape;
}

void CFilter::SetGraphSize(const CRect& plot) {
  m_geometry.SetPlotSize(plot.Width(), plot.Height());
  CalcHandles();
  CalcResponse();
}

void CFilter::CalcBandHandle() { m_geometry.PlaceBandHandle(GetShape()); }

void CFilter::CalcBandwidthHandles() { m_geometry.PlaceBandwidthHandles(GetShape()); }

void CFilter::CalcCutHandle() { m_geometry.PlaceCutMarker(GetShape()); }

// ---- Drags -------------------------------------------------------------------

void CFilter::BeginDrag(CPoint point) { m_ptDragOffset = m_geometry.GrabOffset(point); }

void CFilter::BeginEdgeDrag(int x) {
  if (m_abDrag[HANDLE_LOW_EDGE])
    m_nLowEdgeOffset = x - m_geometry.LowEdge().right;
  else if (m_abDrag[HANDLE_HIGH_EDGE])
    m_nHighEdgeOffset = x - m_geometry.HighEdge().left;
}

// The band takes the frequency and the gain under the pointer; the gain is
// the nearest 0.1 dB code of the pointer row, so the handle stays under it.
BOOL CFilter::DragPoint(CPoint point) {
  CCriticalSectionGuard lock(g_csModel);
  if (IsCutFilter()) return FALSE;
  const CFilterGeometry::PointValues target = m_geometry.ValuesAt(point - m_ptDragOffset);
  const int oldFreq = GetFreq();
  const int oldCode = GetGainCode();
  if (!m_bFreqLocked) m_nFreq = target.freq;
  m_dGain = target.gainCode * 0.1 - 20.0;
  if (target.gainCode == EQ_GAIN_CODE_ZERO_DB) {
    m_bFlat = TRUE;
  } else {
    m_bFlat = FALSE;
    m_bBypass = FALSE;
  }
  BOOL changed = m_nFreq != oldFreq || target.gainCode != oldCode || target.onTopRow;
  if (changed) SetFreq(m_nFreq, TRUE);
  if ((m_nType == TYPE_LOW_SHELF && m_nFreq > SHELF_SPLIT_HZ) ||
      (m_nType == TYPE_HIGH_SHELF && m_nFreq < SHELF_SPLIT_HZ))
    SetFreq(SHELF_SPLIT_HZ, TRUE);
  if (m_pSlider) m_pSlider->SetValue(target.gainCode);
  CalcBandHandle();
  CalcResponse();
  return changed;
}

BOOL CFilter::DragBandwidth(int x) {
  CCriticalSectionGuard lock(g_csModel);
  CFilterGeometry::Hit edge;
  if (m_abDrag[HANDLE_LOW_EDGE])
    edge = CFilterGeometry::HIT_LOW_EDGE;
  else if (m_abDrag[HANDLE_HIGH_EDGE])
    edge = CFilterGeometry::HIT_HIGH_EDGE;
  else
    return TRUE;
  m_dBandwidth = m_geometry.EdgeOctaves(x, m_nFreq, edge);
  SetBwCode(GetBwCode());
  return TRUE;
}

BOOL CFilter::ApplyCutDragFreq(int f, int other) {
  if (m_nType == TYPE_HIGH_PASS) {
    SetFreq(std::min(f, other), TRUE);
    return TRUE;
  }
  if (m_nType == TYPE_LOW_PASS) {
    SetFreq(std::max(f, other), TRUE);
    return TRUE;
  }
  return FALSE;
}

BOOL CFilter::DragCutFreq(CPoint point, int other) {
  CCriticalSectionGuard lock(g_csModel);
  const int x = (point - m_ptDragOffset).x - PLOT_LEFT;
  const bool leftSnap = m_nCutRange != 10 && m_nCutRange != 11;
  if (x < 1 && leftSnap && m_nType == TYPE_HIGH_PASS) {
    SetFreq(FREQ_MIN_HZ, TRUE);  // far left: the high-pass is off
    return TRUE;
  }
  int f = m_geometry.FreqAtColumn(x);
  if (f == m_nFreq) return FALSE;
  if (m_nCutRange != 11) return ApplyCutDragFreq(ClampFreqHz(f), other);
  // Tweeter outputs: the high-pass never goes below 1000 Hz.
  f = std::clamp(f, TWEETER_LOWEST_HIGH_PASS, FREQ_MAX_HZ);
  if (m_nType == TYPE_HIGH_PASS) {
    SetFreq(f > other && f != FREQ_MAX_HZ ? other : f, TRUE);
    return TRUE;
  }
  if (m_nType == TYPE_LOW_PASS) {
    SetFreq(std::max(f, other), TRUE);
    return TRUE;
  }
  return FALSE;
}
