// Pixel geometry of one EQ element on the EQ graph (polyline, handles,
// label) and the mouse drags that edit it. All positions are client
// coordinates of the graph: the plot starts at (PLOT_LEFT, PLOT_TOP) and is
// the element's graph width by graph height.
#include <algorithm>
#include <cmath>

#include "model/Filter.h"
#include "model/DataDefine.h"
#include "model/FilterResponse.h"
#include "model/IFilterFader.h"
#include "model/Units.h"

namespace {

constexpr int kHandleHalf = 8;  // centre handle and marker are 16 x 16
constexpr int kEdgeHalf = 4;    // edge handles are 8 x 8
constexpr int kEdgeGap = 10;    // edge handles sit this far outside the band edge
constexpr int kLabelGap = 25;
constexpr double kMaxDragDb = 12.0;
constexpr double kMinOctaves = 0.05;
constexpr double kMaxOctaves = 3.0;
constexpr int kFirstRightAlignedItem = 9;  // bands from here on never stick out left

// Frequency used for pixel positions: inside the axis, whatever was loaded.
double AxisHz(double hz) { return std::clamp(hz, double(FREQ_MIN_HZ), double(FREQ_MAX_HZ)); }

CRect HandleAround(int x, int y, int half) { return CRect(x - half, y - half, x + half, y + half); }

}  // namespace

void CFilter::SetGraphSize(const CRect& plot) {
  m_nGraphHeight = plot.Height();
  m_nGraphWidth = plot.Width();
  CalcHandles();
  int zeroY = DbToY(0.0, m_nGraphHeight) + PLOT_TOP;
  m_aPolyline[0] = CPoint(PLOT_LEFT, zeroY);
  m_aPolyline[POLYLINE_SIZE - 1] = CPoint(m_nGraphWidth + PLOT_LEFT, zeroY);
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) m_aPolyline[i + 1].x = FreqToX(g_adFreqTable[i], m_nGraphWidth) + PLOT_LEFT;
  CalcResponse();
}

// ---- Handles -----------------------------------------------------------------

void CFilter::CalcBandHandle() {
  const int W = m_nGraphWidth, H = m_nGraphHeight;
  double g = IsOff() ? 0.0 : m_dGain;
  int x = FreqToX(AxisHz(m_nFreq), W) - kHandleHalf;
  int y = DbToY(g, H) - kHandleHalf;
  if (x < -kHandleHalf) x = -kHandleHalf;
  if (y < -kHandleHalf) y = -kHandleHalf;
  if (y < 1) y = 0;
  if (x < 1 && m_nItemId >= kFirstRightAlignedItem) x = 0;
  int right = x + 2 * kHandleHalf, bottom = y + 2 * kHandleHalf;
  if (right > W) {
    right = W;
    x = W - 2 * kHandleHalf;
  }
  if (bottom > H) {
    bottom = H;
    y = H - 2 * kHandleHalf;
  }
  m_rcCenter = CRect(x + PLOT_LEFT, y + PLOT_TOP, right + PLOT_LEFT, bottom + PLOT_TOP);
  CalcBandLabelRect();
  CalcBandwidthHandles();
}

void CFilter::CalcBandLabelRect() {
  const int W = m_nGraphWidth, H = m_nGraphHeight;
  const int L = m_rcCenter.left, R = m_rcCenter.right, T = m_rcCenter.top, B = m_rcCenter.bottom;
  CRect& lb = m_rcLabel;
  if (m_nType == TYPE_PEAK && !m_bFreqLocked) {
    if (W + PLOT_LEFT < R + 80) {
      lb.right = W + PLOT_LEFT;
      lb.left = lb.right - 160;
    } else if (L - 60 < PLOT_LEFT) {
      lb.left = PLOT_LEFT;
      lb.right = 176;
    } else {
      lb.left = L - 80;
      lb.right = R + 80;
    }
  } else if (m_nType == TYPE_PEAK) {
    if (W + PLOT_LEFT < R + 20) {
      lb.right = W + PLOT_LEFT;
      lb.left = lb.right - 50;
    } else if (L - 20 < PLOT_LEFT) {
      lb.left = PLOT_LEFT;
      lb.right = 86;
    } else {
      lb.left = L - 25;
      lb.right = R + 25;
    }
  } else if (IsShelf()) {
    if (W + PLOT_LEFT < R + 170) {
      lb.right = W + PLOT_LEFT;
      lb.left = lb.right - 180;
    } else {
      lb.left = L;
      lb.right = R + 170;
    }
  } else {
    return;
  }
  // Near the bottom of the plot the label goes above the handle.
  int shift = B >= H - 15 ? -kLabelGap : kLabelGap;
  lb.top = T + shift;
  lb.bottom = B + shift;
}

void CFilter::CalcBandwidthHandles() {
  const int W = m_nGraphWidth;
  CPoint c = m_rcCenter.CenterPoint();
  int y = m_dGain >= 0.0 ? c.y + kEdgeGap : c.y - kEdgeGap;
  double half = std::pow(2.0, std::clamp(m_dBandwidth, kMinOctaves, kMaxOctaves) / 2.0);
  double hz = AxisHz(m_nFreq);
  int fh = static_cast<int>(hz * half);
  int xh = FreqToX(fh, W) + PLOT_LEFT + kEdgeGap;
  m_rcHighEdge = HandleAround(xh, y, kEdgeHalf);
  double fl = hz / half;
  int xl = FreqToX(fl, W) + PLOT_LEFT - kEdgeGap;
  m_rcLowEdge = HandleAround(xl, y, kEdgeHalf);
}

void CFilter::CalcCutHandle() {
  const int W = m_nGraphWidth, H = m_nGraphHeight;
  int x = FreqToX(AxisHz(m_nFreq), W) - kHandleHalf;
  int y = DbToY(m_nType == TYPE_HIGH_PASS ? -7.0 : -10.0, H);
  if (x < -7) x = -kHandleHalf;
  int right = x + 2 * kHandleHalf, bottom = y + 2 * kHandleHalf;
  if (right > W + kHandleHalf) {
    right = W + kHandleHalf;
    x = W - kHandleHalf;
  }
  m_rcCenter = CRect(x + PLOT_LEFT, y + PLOT_TOP, right + PLOT_LEFT, bottom + PLOT_TOP);
  if (!IsCutFilter()) return;
  m_rcLabel.top = m_rcCenter.top - 15;
  if (W + PLOT_LEFT < m_rcCenter.right + 50) {
    m_rcLabel.right = W + PLOT_LEFT;
    m_rcLabel.left = m_rcLabel.right - 66;
  } else {
    m_rcLabel.left = m_rcCenter.left;
    m_rcLabel.right = m_rcCenter.right + 50;
  }
  m_rcLabel.bottom = m_rcCenter.bottom + (m_nType == TYPE_HIGH_PASS ? 25 : 20);
}

// ---- Drags -------------------------------------------------------------------

void CFilter::BeginDrag(CPoint point) { m_ptDragOffset = point - m_rcCenter.CenterPoint(); }

void CFilter::BeginEdgeDrag(int x) {
  if (m_abDrag[HANDLE_LOW_EDGE])
    m_nLowEdgeOffset = x - m_rcLowEdge.right;
  else if (m_abDrag[HANDLE_HIGH_EDGE])
    m_nHighEdgeOffset = x - m_rcHighEdge.left;
}

// The band takes the frequency and the gain under the pointer; the gain is
// the nearest 0.1 dB code of the pointer row, so the handle stays under it.
BOOL CFilter::DragPoint(CPoint point) {
  CCriticalSectionGuard lock(g_csModel);
  if (IsCutFilter()) return FALSE;
  const int W = m_nGraphWidth, H = m_nGraphHeight;
  CPoint p = point - m_ptDragOffset;
  int x = std::clamp(p.x - PLOT_LEFT, 0, std::max(W, 0));
  int y = p.y - PLOT_TOP;
  if (y < 1) y = 0;
  if (y >= H) y = H;
  const int oldFreq = GetFreq();
  const int oldCode = GetGainCode();
  if (!m_bFreqLocked) m_nFreq = XToFreq(x, W);
  double dB = H > 0 ? 12.0 - y * 24.0 / H : 0.0;
  int code = EqDbToGainCode(std::clamp(dB, -kMaxDragDb, kMaxDragDb));
  m_dGain = code * 0.1 - 20.0;
  if (code == EQ_GAIN_CODE_ZERO_DB) {
    m_bFlat = TRUE;
  } else {
    m_bFlat = FALSE;
    m_bBypass = FALSE;
  }
  BOOL changed = m_nFreq != oldFreq || code != oldCode || y == 0;
  if (changed) SetFreq(m_nFreq, TRUE);
  if ((m_nType == TYPE_LOW_SHELF && m_nFreq > SHELF_SPLIT_HZ) ||
      (m_nType == TYPE_HIGH_SHELF && m_nFreq < SHELF_SPLIT_HZ))
    SetFreq(SHELF_SPLIT_HZ, TRUE);
  if (m_pSlider) m_pSlider->SetValue(code);
  CalcBandHandle();
  CalcResponse();
  return changed;
}

BOOL CFilter::DragBandwidth(int x) {
  CCriticalSectionGuard lock(g_csModel);
  double fx = XToFreq(x - PLOT_LEFT, m_nGraphWidth);
  double f = AxisHz(m_nFreq);
  double octaves;
  if (m_abDrag[HANDLE_LOW_EDGE])
    octaves = 2.0 * (FilterLog10(f / fx) / FilterLog10(2.0));
  else if (m_abDrag[HANDLE_HIGH_EDGE])
    octaves = 2.0 * (FilterLog10(fx / f) / FilterLog10(2.0));
  else
    return TRUE;
  m_dBandwidth = std::clamp(octaves, kMinOctaves, kMaxOctaves);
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
  constexpr int kTweeterLowHz = 1000;
  CPoint p = point - m_ptDragOffset;
  int x = p.x - PLOT_LEFT;
  const bool leftSnap = m_nCutRange != 10 && m_nCutRange != 11;
  if (x < 1) {
    x = 0;
    if (leftSnap && m_nType == TYPE_HIGH_PASS) {
      SetFreq(FREQ_MIN_HZ, TRUE);  // far left: the high-pass is off
      return TRUE;
    }
  }
  int f = XToFreq(std::min(x, m_nGraphWidth), m_nGraphWidth);
  if (f == m_nFreq) return FALSE;
  if (m_nCutRange != 11) return ApplyCutDragFreq(ClampFreqHz(f), other);
  // Tweeter outputs: the high-pass never goes below 1000 Hz.
  f = std::clamp(f, kTweeterLowHz, FREQ_MAX_HZ);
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
