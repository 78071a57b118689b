/*
 * Computes the EQ graph's geometry once, in the constructor, from a client rectangle, then answers
 * queries that never change it. Grid columns map each frequency through FreqToX across the plot's
 * width and add the fixed left offset. Rows divide the plot's height into eight equal steps, and
 * the labels are built from those same columns and rows. The static members decide, per draw mode,
 * which element indices get a number and which the pointer may pick; they hold no state and need
 * no layout.
 */
#include "EqGraphLayout.h"

#include "ControlStyle.h"

#include "model/Units.h"

#include <algorithm>

namespace {

constexpr int kPlotLeft = 40;  // the model's curves carry the same offsets
constexpr int kPlotTop = 10;
constexpr int kPlotRight = 10;
constexpr int kPlotBottom = 20;
constexpr int kLevelLabelX = 6;
constexpr int kOutputBands = 10;
constexpr int kNarrowOutputBands = 8;  // outputs 5 and 6

// Three decades of nine steps each; index i here is grid line i of GridX and GridFreq.
const int kGridFreqs[CEqGraphLayout::GRID_COUNT] = {20,   30,   40,   50,   60,   70,   80,   90,   100,
                                                    200,  300,  400,  500,  600,  700,  800,  900,  1000,
                                                    2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};

struct FreqLabel {
  const char* text;
  int hz;
  int shift;  // drawn this far left of the frequency's column
};
// The first label, "20", is not in this table: FreqLabels places it at a fixed column.
const FreqLabel kFreqLabels[] = {
    {"30", 30, 8},    {"40", 40, 8},    {"50", 50, 8},    {"70", 70, 8},      {"100", 100, 10},  {"200", 200, 10},
    {"300", 300, 10}, {"500", 500, 10}, {"700", 700, 10}, {"1K", 1000, 8},    {"2K", 2000, 8},   {"3K", 3000, 8},
    {"4K", 4000, 8},  {"5K", 5000, 8},  {"7K", 7000, 8},  {"10K", 10000, 10}, {"20K", 20000, 15}};

const char* const kLevelTexts[] = {"+9", "+6", "+3", "0dB", "-3", "-6", "-9"};

}  // namespace

CEqGraphLayout::CEqGraphLayout(const CRect& client)
    : m_client(client),
      m_plot(client.left + kPlotLeft, client.top + kPlotTop, client.right - kPlotRight, client.bottom - kPlotBottom) {}

int CEqGraphLayout::GridFreq(int i) { return kGridFreqs[i]; }

int CEqGraphLayout::GridX(int i) const { return FreqToX(kGridFreqs[i], m_plot.Width()) + kPlotLeft; }

int CEqGraphLayout::GridRowY(int k) const {
  // The step is a double, and each row's product is truncated on its own, so rounding never piles
  // up. With a plot 160 tall the step is 20: k = 3 lands at top + 60, and k = 8 at top + 160, the
  // bottom edge.
  return m_plot.top + static_cast<int>(m_plot.Height() / static_cast<double>(ROW_COUNT) * k);
}

// Each level stands beside its own grid line, whatever the font's height:
// "+12" on the plot's top edge, "-12" on its bottom edge.
std::vector<GraphLabel> CEqGraphLayout::LevelLabels() const {
  std::vector<GraphLabel> labels{{"+12", kLevelLabelX, m_plot.top, true}};
  // Rows 1 to 7 take the seven inner texts, from +9 down to -9.
  for (int k = 1; k <= 7; ++k) labels.push_back({kLevelTexts[k - 1], kLevelLabelX, GridRowY(k), true});
  labels.push_back({"-12", kLevelLabelX, m_plot.bottom, true});
  return labels;
}

std::vector<GraphLabel> CEqGraphLayout::FreqLabels() const {
  // 20 Hz gets a fixed x of 30 rather than a computed column. Every label's top sits on the plot's
  // bottom edge, inside the 20-pixel margin below the plot.
  std::vector<GraphLabel> labels{{"20", 30, m_plot.bottom}};
  for (const FreqLabel& f : kFreqLabels)
    labels.push_back({f.text, FreqToX(f.hz, m_plot.Width()) + kPlotLeft - f.shift, m_plot.bottom});
  return labels;
}

UINT CEqGraphLayout::NumberAlign(const CRect& handle, int freq) const {
  // The edge test comes first, so a handle against the plot's right edge is left-aligned even at
  // or below FREQ_MIN_HZ.
  if (handle.right == m_plot.right) return DT_LEFT;
  if (freq <= FREQ_MIN_HZ) return DT_RIGHT;
  if (freq < FREQ_MAX_HZ) return DT_CENTER;
  return DT_LEFT;
}

CRect CEqGraphLayout::NumberRect(const CRect& handle) const {
  int shift = 0;
  // The upward move is applied first and the downward check sees it, so a handle taller than the
  // plot ends with its top on the plot's top. Example: with the plot on rows 10 to 170, a handle
  // on 160 to 180 moves by -10 to 150 to 170, and a handle on 5 to 25 moves by 5 to 10 to 30.
  if (handle.bottom > m_plot.bottom) shift = m_plot.bottom - handle.bottom;
  if (handle.top + shift < m_plot.top) shift = m_plot.top - handle.top;
  return CRect(handle.left, handle.top + shift, handle.right, handle.bottom + shift);
}

int CEqGraphLayout::OutputBandCount(int outIndex) {
  // Output indices count from 0, so 4 and 5 are outputs 5 and 6.
  return outIndex == 4 || outIndex == 5 ? kNarrowOutputBands : kOutputBands;
}

std::vector<int> CEqGraphLayout::NumberedElements(int drawMode, int appMode, int outIndex, int count) {
  std::vector<int> indices;
  if (drawMode == DRAW_MODE_MUSIC) {
    // Application mode 1 numbers only the first 15 bands; the min keeps a count below 15 in range.
    const int top = appMode == 1 ? MUSIC_PICK_COUNT : count;
    for (int i = std::min(top, count) - 1; i >= 0; --i) indices.push_back(i);
  } else if (drawMode == DRAW_MODE_OUTPUT) {
    const int bands = OutputBandCount(outIndex);
    for (int i = count - 1; i >= 0; --i) {
      // Skips the bands the output does not use but keeps the cut filters above LAST_BAND. With
      // output index 4 and 33 elements this gives 32, 31, then 7 down to 0.
      if (i >= bands && i <= LAST_BAND) continue;
      indices.push_back(i);
    }
  } else if (drawMode == DRAW_MODE_EFFECT || drawMode == DRAW_MODE_MIC) {
    for (int i = count - 1; i >= 0; --i) indices.push_back(i);
  }
  // Any other draw mode, the flagged outputs among them, returns an empty list.
  return indices;
}

std::string CEqGraphLayout::NumberText(int index, int type) {
  // Types 3 and 4 label the cut filters; any other type shows the one-based index.
  if (type == 3) return "H";
  if (type == 4) return "L";
  return std::to_string(index + 1);
}

int CEqGraphLayout::PickCount(int drawMode, int count) {
  return drawMode == DRAW_MODE_MUSIC ? std::min(MUSIC_PICK_COUNT, count) : count;
}

bool CEqGraphLayout::IsPickable(int drawMode, int outIndex, int index) {
  if (drawMode == DRAW_MODE_MUSIC) return index >= 0 && index < MUSIC_PICK_COUNT;
  // An output may pick its used bands plus everything past LAST_BAND. Every other draw mode
  // accepts any non-negative index, and PickCount bounds the walk.
  if (drawMode == DRAW_MODE_OUTPUT) return (index >= 0 && index < OutputBandCount(outIndex)) || index > LAST_BAND;
  return index >= 0;
}
