// Pixel geometry of one EQ element on the EQ graph, as a value computed from
// the element's values and the size of the graph's plot: the polyline of its
// response, the 16 x 16 centre handle of a band (or the marker of a cut
// filter), the two 8 x 8 bandwidth handles, the label rectangle, which handle
// lies under a point, and what a pointer position means to a drag.
// Positions are client coordinates of the graph: the plot starts at
// (PLOT_LEFT, PLOT_TOP) and is Width() x Height() pixels. No display is
// needed to compute it; CFilter keeps one and the graph reads it.
#pragma once

#include <array>
#include <memory>

#include "model/GraphTypes.h"
#include "model/ValueTables.h"

// The values of an element that its geometry depends on.
struct FilterShape {
  int type = 0;             // 0 peaking, 1 low shelf, 2 high shelf, 3 high-pass, 4 low-pass
  int freq = 1000;          // displayed frequency in Hz
  double gain = 0.0;        // stored gain in dB, kept while the band is off
  bool off = false;         // bypassed or flat: the handle sits on the 0-dB line
  double bandwidth = 1.2;   // octaves
  int itemId = 0;           // device item number
  bool bandHandles = true;  // false: the marker of a cut filter
  bool freqLocked = false;  // graphic-EQ mode: no bandwidth handles
};

class CFilterGeometry {
public:
  static constexpr int PLOT_LEFT = 40;
  static constexpr int PLOT_TOP = 10;
  static constexpr int POLYLINE_SIZE = FREQ_TABLE_SIZE + 2;

  // What lies under a point; the values match CFilter::Handle.
  enum Hit { HIT_NONE = -1, HIT_CENTER = 0, HIT_LOW_EDGE = 1, HIT_HIGH_EDGE = 2 };

  using Polyline = std::array<CPoint, POLYLINE_SIZE>;
  using Response = std::array<double, FREQ_TABLE_SIZE>;

  // Where a centre drag puts a band: its frequency and gain code, and
  // whether the point lies on the plot's top row.
  struct PointValues {
    int freq = 0;
    int gainCode = 0;
    bool onTopRow = false;
  };

  CFilterGeometry() = default;
  CFilterGeometry(const CFilterGeometry& other);
  CFilterGeometry& operator=(const CFilterGeometry& other);
  CFilterGeometry(CFilterGeometry&&) noexcept = default;
  CFilterGeometry& operator=(CFilterGeometry&&) noexcept = default;
  ~CFilterGeometry() = default;
  // The whole geometry of `shape` on a width x height plot, the polyline
  // rows taken from `response`.
  CFilterGeometry(const FilterShape& shape, int width, int height, const Response& response);

  // ---- Computing ---------------------------------------------------------------
  // The plot's size; lays the polyline's columns and its two ends on the 0-dB row.
  void SetPlotSize(int width, int height);
  // The band handle or the cut marker, by the shape's handle kind.
  void PlaceHandles(const FilterShape& shape);
  // Centre handle, label rectangle and bandwidth handles of a band.
  void PlaceBandHandle(const FilterShape& shape);
  // The bandwidth handles, 10 px outside the band's edges, from the centre handle.
  void PlaceBandwidthHandles(const FilterShape& shape);
  // A cut filter's marker and, for types 3 and 4, its label rectangle.
  void PlaceCutMarker(const FilterShape& shape);
  // The polyline's rows 1-241 from a response in dB.
  void SetResponseRows(const Response& dB);

  // ---- Reading -------------------------------------------------------------------
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  // Before the plot has a size every point is at x 0, and rows 1-241 lie on
  // the plot's top once a response was given.
  const Polyline& GetPolyline() const;
  const CRect& Center() const { return m_rcCenter; }
  const CRect& LowEdge() const { return m_rcLowEdge; }
  const CRect& HighEdge() const { return m_rcHighEdge; }
  const CRect& Label() const { return m_rcLabel; }
  // The bandwidth handles respond (and are drawn) only on an unlocked peaking band.
  bool HasEdgeHandles() const { return m_bEdgeHandles; }

  // The handle under `p`: the centre first, then the low and the high edge.
  Hit HitTest(CPoint p) const;

  // ---- Drags -----------------------------------------------------------------------
  // Offset of a grab point from the centre handle's middle.
  CPoint GrabOffset(CPoint p) const { return p - m_rcCenter.CenterPoint(); }
  // Frequency and gain under a point, clamped into the plot; the gain is the
  // nearest 0.1 dB code of the row, within +-12 dB.
  PointValues ValuesAt(CPoint p) const;
  // Bandwidth in octaves (0.05 to 3) that dragging an edge of a band at `hz`
  // to client column x gives.
  double EdgeOctaves(int x, double hz, Hit edge) const;
  // Frequency at a plot column, the column clamped into the plot.
  int FreqAtColumn(int plotX) const;

private:
  void PlaceBandLabel(const FilterShape& shape);

  int m_nWidth = 0;
  int m_nHeight = 0;
  // Made when the plot is first sized: most of a model's elements are never
  // on a graph, and the polyline is most of an element's memory.
  std::unique_ptr<Polyline> m_pPolyline;
  bool m_bRowsAtTop = false;  // no height yet: rows 1-241 all on the plot's top
  CRect m_rcCenter;
  CRect m_rcLowEdge;
  CRect m_rcHighEdge;
  CRect m_rcLabel;
  bool m_bEdgeHandles = false;
};
