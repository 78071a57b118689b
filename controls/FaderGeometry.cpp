/*
 * Maps between fader positions, thumb rows and shown values with plain arithmetic on a
 * CFaderGeometry's public fields. Rows scale linearly over Track, truncated in both directions.
 * The plain and gain kinds reverse the range, so a larger value gets a smaller position, nearer
 * the top. Frequency kinds go through the grid table by index.
 */
#include "FaderGeometry.h"

#include "model/Units.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEqGainShift = 80;
constexpr int kFreqFrom192Offset = 192;

int GridIndexOffset(int kind) { return kind == FADER_KIND_FREQ_FROM_192 ? kFreqFrom192Offset : 0; }

}  // namespace

// Example: height 200, margins 10 and 10 and thumb 20 give 160.
int CFaderGeometry::Track() const { return std::max(0, channelHeight - marginTop - marginBottom - thumbHeight); }

int CFaderGeometry::Pos2Pixel(int pos) const {
  if (IsSinglePlace()) return FirstRow();
  const double share = static_cast<double>(pos) / maximum;
  // Continuing the example, maximum 100 and position 50 give row 20 + trunc(0.5 * 160) = 100.
  return FirstRow() + static_cast<int>(std::trunc(share * Track()));
}

int CFaderGeometry::Pixel2Pos(int y) const {
  if (IsSinglePlace()) return 0;
  const double share = static_cast<double>(y - FirstRow()) / Track();
  return ClampPos(static_cast<int>(std::trunc(share * maximum)));
}

int CFaderGeometry::ClampPointer(int y) const {
  const int first = FirstRow();
  // last - first equals Track plus one when the thumb height is odd, which is why Pixel2Pos
  // clamps.
  const int last = channelHeight - marginBottom - thumbHeight / 2;
  if (last <= first) return first;
  return std::clamp(y, first, last);
}

int CFaderGeometry::ClampPos(int pos) const { return std::clamp(pos, LowestPos(), HighestPos()); }

int FaderPosFromValue(int kind, int value, int maximum) {
  switch (kind) {
    case FADER_KIND_EQ_GAIN: return maximum - value + kEqGainShift;
    case FADER_KIND_FREQ:
    case FADER_KIND_FREQ_FROM_192: return maximum - FreqToIndex(value) + GridIndexOffset(kind);
    // Example: maximum 100 and value 30 give position 70.
    default: return maximum - value;
  }
}

int FaderGridFreq(int kind, int pos, int maximum) {
  // The inverse of FaderPosFromValue: a position of maximum - index + offset gives the index back.
  // The clamp lets any position read a table entry.
  const int index = std::clamp(maximum - pos + GridIndexOffset(kind), 0, FREQ_TABLE_SIZE - 1);
  return static_cast<int>(std::lround(g_adFreqTable[index]));
}

int FaderValueFromPos(int kind, int pos, int maximum) {
  switch (kind) {
    case FADER_KIND_EQ_GAIN: return maximum - pos + kEqGainShift;
    case FADER_KIND_FREQ:
    case FADER_KIND_FREQ_FROM_192: return FaderGridFreq(kind, pos, maximum);
    default: return maximum - pos;
  }
}
