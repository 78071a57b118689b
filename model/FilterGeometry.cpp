/*
 * Turns an EQ element's values (a FilterShape) and a plot size into pixel geometry, and turns
 * pointer positions back into values. SetPlotSize lays out the polyline's columns and end points,
 * and SetResponseRows fills its rows from a response in dB. The Place functions set the centre or
 * marker rectangle, the bandwidth handles and the label rectangle. The polyline is allocated only
 * when the plot is first sized; until then GetPolyline returns one of two shared static polylines.
 * Rows computed before a height exists are all put on the plot's top.
 */
#include "model/FilterGeometry.h"

#include <algorithm>
#include <cmath>

#include "model/FilterResponse.h"
#include "model/Units.h"

namespace {

constexpr int kHandleHalf = 8;  // centre handle and marker are 16 x 16
constexpr int kEdgeHalf = 4;    // edge handles are 8 x 8
constexpr int kEdgeGap = 10;    // edge handles sit this far outside the band edge
constexpr int kLabelGap = 25;
// Matches the plot's vertical range: ValuesAt maps row 0 to +12 dB and row H to -12 dB.
constexpr double kMaxDragDb = 12.0;
constexpr double kMinOctaves = 0.05;
constexpr double kMaxOctaves = 3.0;
constexpr int kFirstRightAlignedItem = 9;  // bands from here on never stick out left
constexpr int kTypePeak = 0;
constexpr int kTypeHighShelf = 2;
constexpr int kTypeHighPass = 3;
constexpr int kTypeLowPass = 4;

// Frequency used for pixel positions: inside the axis, whatever was loaded.
double AxisHz(double hz) { return std::clamp(hz, double(FREQ_MIN_HZ), double(FREQ_MAX_HZ)); }

// A square of side 2*half centred on (x, y); with half 4 it is 8 x 8.
CRect HandleAround(int x, int y, int half) { return CRect(x - half, y - half, x + half, y + half); }

}  // namespace

namespace {

// The polyline of a plot never sized: every point at the origin, or, once
// a response was given, rows 1-241 on the plot's top.
const CFilterGeometry::Polyline& UnsizedPolyline(bool rowsAtTop) {
  // Shared by every unsized geometry, so no element needs its own copy before it is shown. kTop
  // differs from kUnset only in rows 1-241, whose x stays 0.
  static const CFilterGeometry::Polyline kUnset{};
  static const CFilterGeometry::Polyline kTop = [] {
    CFilterGeometry::Polyline line{};
    for (int i = 1; i <= FREQ_TABLE_SIZE; ++i) line[i].y = CFilterGeometry::PLOT_TOP;
    return line;
  }();
  return rowsAtTop ? kTop : kUnset;
}

}  // namespace

// Copies the polyline into a new allocation so the two geometries never share rows; a null
// polyline stays null.
CFilterGeometry::CFilterGeometry(const CFilterGeometry& other)
    : m_nWidth(other.m_nWidth),
      m_nHeight(other.m_nHeight),
      m_pPolyline(other.m_pPolyline ? std::make_unique<Polyline>(*other.m_pPolyline) : nullptr),
      m_bRowsAtTop(other.m_bRowsAtTop),
      m_rcCenter(other.m_rcCenter),
      m_rcLowEdge(other.m_rcLowEdge),
      m_rcHighEdge(other.m_rcHighEdge),
      m_rcLabel(other.m_rcLabel),
      m_bEdgeHandles(other.m_bEdgeHandles) {}

CFilterGeometry& CFilterGeometry::operator=(const CFilterGeometry& other) {
  // Builds a copy and move-assigns it; self-assignment is skipped.
  if (this != &other) *this = CFilterGeometry(other);
  return *this;
}

const CFilterGeometry::Polyline& CFilterGeometry::GetPolyline() const {
  return m_pPolyline ? *m_pPolyline : UnsizedPolyline(m_bRowsAtTop);
}

CFilterGeometry::CFilterGeometry(const FilterShape& shape, int width, int height, const Response& response) {
  SetPlotSize(width, height);
  PlaceHandles(shape);
  SetResponseRows(response);
}

void CFilterGeometry::SetPlotSize(int width, int height) {
  // On first sizing, starts from whichever shared polyline was being shown, so rows already on the
  // plot's top stay there until SetResponseRows runs.
  if (!m_pPolyline) m_pPolyline = std::make_unique<Polyline>(UnsizedPolyline(m_bRowsAtTop));
  m_nWidth = width;
  m_nHeight = height;
  m_bRowsAtTop = false;
  Polyline& line = *m_pPolyline;
  // Both end points sit on the 0-dB row, so the drawn line starts and ends at 0 dB at the plot's
  // left and right edges.
  const int zeroRow = DbToY(0.0, height) + PLOT_TOP;
  line[0] = CPoint(PLOT_LEFT, zeroRow);
  line[POLYLINE_SIZE - 1] = CPoint(width + PLOT_LEFT, zeroRow);
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) line[i + 1].x = FreqColumnToX(i, width) + PLOT_LEFT;
}

void CFilterGeometry::SetResponseRows(const Response& dB) {
  // Without a height every row is the plot's top, whatever the response:
  // a model's elements are edited many times before any graph sizes them.
  if (m_nHeight == 0 || !m_pPolyline) {
    // The rows are already on the top, so nothing needs writing. With no polyline yet, only the
    // flag is set and GetPolyline returns kTop.
    if (m_bRowsAtTop) return;
    if (m_pPolyline) {
      for (int i = 1; i <= FREQ_TABLE_SIZE; ++i) (*m_pPolyline)[i].y = PLOT_TOP;
    }
    m_bRowsAtTop = true;
    return;
  }
  m_bRowsAtTop = false;
  // Writes from point 1, so the two end points set by SetPlotSize are kept.
  DbToPointRows(dB, m_nHeight, PLOT_TOP, m_pPolyline->data() + 1);
}

// ---- Handles -----------------------------------------------------------------

void CFilterGeometry::PlaceHandles(const FilterShape& shape) {
  if (shape.bandHandles)
    PlaceBandHandle(shape);
  else
    PlaceCutMarker(shape);
}

void CFilterGeometry::PlaceBandHandle(const FilterShape& shape) {
  const int W = m_nWidth, H = m_nHeight;
  // An off band's handle shows at 0 dB, while the stored gain is kept for later.
  double g = shape.off ? 0.0 : shape.gain;
  int x = FreqToX(AxisHz(shape.freq), W) - kHandleHalf;
  int y = DbToY(g, H) - kHandleHalf;
  if (x < -kHandleHalf) x = -kHandleHalf;
  if (y < -kHandleHalf) y = -kHandleHalf;
  // After this, the handle never rises above the plot top; for example, y = -5 becomes 0.
  // Horizontally it may stick out 8 px to the left, except for items from 9 on.
  if (y < 1) y = 0;
  if (x < 1 && shape.itemId >= kFirstRightAlignedItem) x = 0;
  int right = x + 2 * kHandleHalf, bottom = y + 2 * kHandleHalf;
  // Pulls the handle back inside the plot's right and bottom edges.
  if (right > W) {
    right = W;
    x = W - 2 * kHandleHalf;
  }
  if (bottom > H) {
    bottom = H;
    y = H - 2 * kHandleHalf;
  }
  m_rcCenter = CRect(x + PLOT_LEFT, y + PLOT_TOP, right + PLOT_LEFT, bottom + PLOT_TOP);
  m_bEdgeHandles = shape.type == kTypePeak && !shape.freqLocked;
  PlaceBandLabel(shape);
  PlaceBandwidthHandles(shape);
}

void CFilterGeometry::PlaceBandLabel(const FilterShape& shape) {
  const int W = m_nWidth, H = m_nHeight;
  const int L = m_rcCenter.left, R = m_rcCenter.right, T = m_rcCenter.top, B = m_rcCenter.bottom;
  CRect& lb = m_rcLabel;
  if (shape.type == kTypePeak && !shape.freqLocked) {
    // An unlocked peaking band gets a 160 px label centred on its handle. Near the right edge the
    // label is right-aligned to the plot; near the left edge it starts at PLOT_LEFT.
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
  } else if (shape.type == kTypePeak) {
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
  } else if (shape.type > kTypePeak && shape.type <= kTypeHighShelf) {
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

void CFilterGeometry::PlaceBandwidthHandles(const FilterShape& shape) {
  const int W = m_nWidth;
  CPoint c = m_rcCenter.CenterPoint();
  // The edge handles sit 10 px below the centre for gain of 0 dB or more, and 10 px above it for a
  // cut.
  int y = shape.gain >= 0.0 ? c.y + kEdgeGap : c.y - kEdgeGap;
  // Each edge lies half the bandwidth from the centre. For 1000 Hz and 2 octaves, half is 2, so
  // the edges are at 2000 and 500 Hz, then shifted 10 px outward.
  double half = std::pow(2.0, std::clamp(shape.bandwidth, kMinOctaves, kMaxOctaves) / 2.0);
  double hz = AxisHz(shape.freq);
  int fh = static_cast<int>(hz * half);
  int xh = FreqToX(fh, W) + PLOT_LEFT + kEdgeGap;
  m_rcHighEdge = HandleAround(xh, y, kEdgeHalf);
  double fl = hz / half;
  int xl = FreqToX(fl, W) + PLOT_LEFT - kEdgeGap;
  m_rcLowEdge = HandleAround(xl, y, kEdgeHalf);
}

void CFilterGeometry::PlaceCutMarker(const FilterShape& shape) {
  const int W = m_nWidth, H = m_nHeight;
  int x = FreqToX(AxisHz(shape.freq), W) - kHandleHalf;
  // The marker row is -7 dB for a high-pass and -10 dB otherwise, with no clamping.
  int y = DbToY(shape.type == kTypeHighPass ? -7.0 : -10.0, H);
  if (x < -7) x = -kHandleHalf;
  int right = x + 2 * kHandleHalf, bottom = y + 2 * kHandleHalf;
  // A marker may overhang the right edge by half its width.
  if (right > W + kHandleHalf) {
    right = W + kHandleHalf;
    x = W - kHandleHalf;
  }
  m_rcCenter = CRect(x + PLOT_LEFT, y + PLOT_TOP, right + PLOT_LEFT, bottom + PLOT_TOP);
  m_bEdgeHandles = false;
  if (shape.type != kTypeHighPass && shape.type != kTypeLowPass) return;
  // The label is set only for types 3 and 4; other types keep their previous label rectangle.
  m_rcLabel.top = m_rcCenter.top - 15;
  if (W + PLOT_LEFT < m_rcCenter.right + 50) {
    m_rcLabel.right = W + PLOT_LEFT;
    m_rcLabel.left = m_rcLabel.right - 66;
  } else {
    m_rcLabel.left = m_rcCenter.left;
    m_rcLabel.right = m_rcCenter.right + 50;
  }
  m_rcLabel.bottom = m_rcCenter.bottom + (shape.type == kTypeHighPass ? 25 : 20);
}

CFilterGeometry::Hit CFilterGeometry::HitTest(CPoint p) const {
  // The centre wins where it overlaps an edge handle; edge handles count only when m_bEdgeHandles
  // is set.
  if (m_rcCenter.PtInRect(p)) return HIT_CENTER;
  if (!m_bEdgeHandles) return HIT_NONE;
  if (m_rcLowEdge.PtInRect(p)) return HIT_LOW_EDGE;
  if (m_rcHighEdge.PtInRect(p)) return HIT_HIGH_EDGE;
  return HIT_NONE;
}

// ---- Drags -------------------------------------------------------------------

CFilterGeometry::PointValues CFilterGeometry::ValuesAt(CPoint p) const {
  const int W = m_nWidth, H = m_nHeight;
  // max(W, 0) keeps the clamp bounds in order on an unsized plot.
  int x = std::clamp(p.x - PLOT_LEFT, 0, std::max(W, 0));
  int y = p.y - PLOT_TOP;
  if (y < 1) y = 0;
  if (y >= H) y = H;
  // For example, with H = 240 and y = 60, the gain is 12 - 6 = 6 dB. A plot with zero height
  // always gives 0 dB.
  double dB = H > 0 ? 12.0 - y * 24.0 / H : 0.0;
  PointValues v;
  v.freq = XToFreq(x, W);
  v.gainCode = EqDbToGainCode(std::clamp(dB, -kMaxDragDb, kMaxDragDb));
  v.onTopRow = y == 0;
  return v;
}

double CFilterGeometry::EdgeOctaves(int x, double hz, Hit edge) const {
  double fx = XToFreq(x - PLOT_LEFT, m_nWidth);
  double f = AxisHz(hz);
  // The ratio is oriented so that dragging an edge outward gives a positive value; dragging it
  // past the centre gives a negative value, which the clamp raises to 0.05.
  double ratio = edge == HIT_LOW_EDGE ? f / fx : fx / f;
  // The result is doubled because an edge is half the bandwidth from the centre. For example, a
  // band at 1000 Hz with its high edge at the 1414 Hz column gives log2(1.414) = 0.5, so 1 octave.
  double octaves = 2.0 * (FilterLog10(ratio) / FilterLog10(2.0));
  return std::clamp(octaves, kMinOctaves, kMaxOctaves);
}

int CFilterGeometry::FreqAtColumn(int plotX) const {
  // Uses the same column clamp as ValuesAt.
  return XToFreq(std::clamp(plotX, 0, std::max(m_nWidth, 0)), m_nWidth);
}
