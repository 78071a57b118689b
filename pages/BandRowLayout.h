// Where a band row's controls stand and which of them show, as values a
// test checks without a display. In the PEQ layout every field stands where
// the template put it; in the GEQ layout the frequency and Q fields go, the
// gain field takes the frequency field's place and the fader starts at the
// Q row (its own size kept). Rows past the shown count hide whole; a row's
// Q field also hides where the page says (an edge band made a shelf, whose
// slope list takes its place).
#pragma once

#include "platform/WinTypes.h"

#include <QPoint>
#include <QRect>

// The rectangles the template gave a row (the PEQ layout).
struct BandRowRects {
  QRect freq;
  QRect q;
  QRect gain;
  QRect fader;
};

// A fader channel image by the row's place among the rows shown.
struct BandFaderChannels {
  UINT first = 0;
  UINT middle = 0;
  UINT last = 0;
};

// Which controls of a row show.
struct BandRowShown {
  bool label = false;
  bool bypass = false;
  bool freq = false;
  bool q = false;
  bool gain = false;
  bool fader = false;
  bool operator==(const BandRowShown&) const = default;
};

class CBandRowLayout {
public:
  static BandRowShown Shown(int row, int shownRows, bool geq, bool qHidden);
  static QRect GainRect(const BandRowRects& peq, bool geq);
  static QPoint FaderTopLeft(const BandRowRects& peq, bool geq);
  static UINT Channel(const BandFaderChannels& channels, int row, int shownRows);
};
