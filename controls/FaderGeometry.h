// Where a fader's thumb sits for a position and which position a pointer row
// means, without a window. Positions grow downwards: position 0 is the top.
// The range runs from 0 to the maximum (a negative maximum gives a reversed
// range, still drawn from 0 at the top). A fader whose range or track is
// empty has a single place: every position draws at the top of the track and
// every row reads as position 0, so nothing ever divides by zero.
#pragma once

class CFaderGeometry {
public:
  int channelHeight = 0;
  int thumbHeight = 0;
  int marginTop = 0;
  int marginBottom = 0;
  int maximum = 100;  // the minimum is always 0

  // Pixels the thumb centre travels from position 0 to the maximum (never negative).
  int Track() const;
  // Row of the thumb centre for a position (positions outside the range
  // draw outside the track).
  int Pos2Pixel(int pos) const;
  // Position of a thumb-centre row, held inside the range (with an odd thumb
  // height the last row would read one step past the maximum).
  int Pixel2Pos(int y) const;
  // A pointer row held inside the rows the thumb centre can reach.
  int ClampPointer(int y) const;
  // A position held inside the range.
  int ClampPos(int pos) const;
  // Top row of the thumb drawn at a position.
  int ThumbTop(int pos) const { return Pos2Pixel(pos) - thumbHeight / 2; }

  int LowestPos() const { return maximum < 0 ? maximum : 0; }
  int HighestPos() const { return maximum < 0 ? 0 : maximum; }

private:
  bool IsSinglePlace() const { return maximum == 0 || Track() <= 0; }
  int FirstRow() const { return thumbHeight / 2 + marginTop; }
};

// Value kinds: how the value a page shows maps to a position.
constexpr int FADER_KIND_PLAIN = 0;
constexpr int FADER_KIND_FREQ = 1;           // frequency on the 241-point grid
constexpr int FADER_KIND_FREQ_FROM_192 = 2;  // that grid from entry 192
constexpr int FADER_KIND_EQ_GAIN = 10;       // band gain code, shifted by 80

// Position of a shown value (frequency kinds take Hz), not clamped.
int FaderPosFromValue(int kind, int value, int maximum);
// Shown value of a position (frequency kinds give the grid frequency in Hz).
int FaderValueFromPos(int kind, int pos, int maximum);
// The grid frequency a position of a frequency kind stands for, in Hz.
int FaderGridFreq(int kind, int pos, int maximum);
