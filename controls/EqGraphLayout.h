// Where the EQ response graph draws what, as a value computed from its
// client rectangle: the plot, the 27 grid columns and 8 grid rows, the level
// and frequency labels, which elements carry a number and which the mouse
// may pick in each draw mode, how a number sits in its handle, and where the
// "All Bypass" banner and the link mark go. Painting only reads it; tests
// check it without a display. The elements' own pixels (handles, polylines)
// are in each filter's CFilterGeometry.
#pragma once

#include "model/GraphTypes.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

// A text drawn from x, with its top at y or, for a label `centred` on a
// grid row, its middle on y.
struct GraphLabel {
  std::string text;
  int x = 0;
  int y = 0;
  bool centred = false;
};

class CEqGraphLayout {
public:
  static constexpr int GRID_COUNT = 27;  // 20 ... 100, 200 ... 1000, 2000 ... 10000 Hz
  static constexpr int ROW_COUNT = 8;    // one every 3 dB below +12 dB
  static constexpr int DRAW_MODE_FLAGGED_OUTPUTS = 0;
  static constexpr int DRAW_MODE_EFFECT = 1;
  static constexpr int DRAW_MODE_MIC = 2;
  static constexpr int DRAW_MODE_MUSIC = 3;
  static constexpr int DRAW_MODE_OUTPUT = 4;
  // Element indices of a 31-band EQ: bands 0-30, then the cut filters.
  static constexpr int LAST_BAND = 30;
  static constexpr int HIGH_PASS = 31;
  static constexpr int LOW_PASS = 32;
  static constexpr int MUSIC_PICK_COUNT = 15;

  CEqGraphLayout() = default;
  explicit CEqGraphLayout(const CRect& client);

  const CRect& Client() const { return m_client; }
  // The client less 40 on the left, 10 on top, 10 on the right, 20 below.
  const CRect& Plot() const { return m_plot; }
  // Column of grid line i (0 = 20 Hz ... 26 = 10 kHz).
  int GridX(int i) const;
  static int GridFreq(int i);
  // Row of horizontal line k = 1 ... 8 (the eighth on the bottom edge).
  int GridRowY(int k) const;
  std::vector<GraphLabel> LevelLabels() const;
  std::vector<GraphLabel> FreqLabels() const;
  // The banner's centre, halfway across and a third down from the client
  // origin (the plot's own size, not its offset).
  CPoint BannerCentre() const { return {m_plot.Width() / 2, m_plot.Height() / 3}; }
  CPoint LinkMarkOrigin() const { return {50, 15}; }

  // DrawText flags (DT_LEFT, DT_CENTER, DT_RIGHT) of a number in its handle:
  // left where the handle touches the plot's right edge or at 20 kHz, right
  // at 20 Hz and below, centred elsewhere.
  UINT NumberAlign(const CRect& handle, int freq) const;
  // Where a number is drawn: its handle, moved up or down just enough to lie
  // inside the plot, so a number near its edge (the low-pass marker at
  // -10 dB on a short graph, a band at +-12 dB) is never cut in half.
  CRect NumberRect(const CRect& handle) const;

  // Elements that carry a number, highest index first. Music inputs: bands
  // 1-15 in application mode 1, every element in mode 2; outputs: every
  // element except bands from 10 on (from 8 on for outputs 5 and 6); the
  // effect block and microphones: every element; the flagged outputs: none.
  static std::vector<int> NumberedElements(int drawMode, int appMode, int outIndex, int count);
  // "H", "L" or the band number (index + 1).
  static std::string NumberText(int index, int type);
  // How many elements the pointer's hit-test walks, and which of them it may
  // pick: bands 1-15 of a music input; bands 1-10 (1-8 on outputs 5 and 6)
  // and the cut filters of an output.
  static int PickCount(int drawMode, int count);
  static bool IsPickable(int drawMode, int outIndex, int index);
  // Output bands the graph numbers and lets the mouse pick.
  static int OutputBandCount(int outIndex);

private:
  CRect m_client;
  CRect m_plot;
};
