// A device filled with non-default values, each inside the range the
// device's editor shows and takes for it: EQ bands the pages can show
// (shelves only at an output's edge bands, GEQ bands at their fixed
// frequencies), cut filters with a slope the output offers and a tweeter's
// high-pass at 1000 Hz or above, levels, delays and dynamics inside their
// fields' ranges, speaker roles no two outputs share, and a mixer source
// the current input can take in its input mode. What no page or window
// shows or changes keeps the factory's value (DevsimFactoryImage): the
// bands no page shows, the music inputs' polarity, delay, cut filters and
// extra item, the channel names and the mode records. The same seed always
// gives the same state.
#pragma once

#include "DevsimState.h"

#include <cstdint>

class CDevsimFill {
public:
  explicit CDevsimFill(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}

  // The factory state, then the filled values in every preset image, the
  // system bytes, the current mode and the status block.
  void Fill(CDevsimState& state);

private:
  // A number from low to high, both included (xorshift32).
  int Range(int low, int high);
  bool Coin() { return Range(0, 1) != 0; }

  void FillSystem(CDevsimState& state);
  void FillInputChoice(CDevsimState& state);
  void FillMusic(BYTE* record);
  void FillOutput(BYTE* record, int channel, BYTE role);
  // The first `shown` bands as a page shows them; `edges`: the first may be
  // a low shelf and the last a high shelf (an output in PEQ).
  void FillBands(BYTE* record, int shown, bool geq, bool edges);
  void FillBand(BYTE* item, int type);
  void FillCuts(BYTE* item, int lowestHighPass, int slopes);
  void FillCutShape(BYTE* typeAndSlope, int slopes);
  void FillDynamics(BYTE* record);

  std::uint32_t m_state;
};
