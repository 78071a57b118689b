/*
 * Pure layout decisions for a band row, with no widgets touched: which controls show, where the
 * gain field and fader stand in PEQ or GEQ mode, and which fader channel image a row gets.
 */
#include "pages/BandRowLayout.h"

BandRowShown CBandRowLayout::Shown(int row, int shownRows, bool geq, bool qHidden) {
  const bool shown = row >= 0 && row < shownRows;
  BandRowShown s;
  s.label = s.bypass = s.gain = s.fader = shown;
  s.freq = shown && !geq;
  s.q = shown && !geq && !qHidden;
  return s;
}

QRect CBandRowLayout::GainRect(const BandRowRects& peq, bool geq) { return geq ? peq.freq : peq.gain; }

QPoint CBandRowLayout::FaderTopLeft(const BandRowRects& peq, bool geq) {
  return geq ? QPoint(peq.fader.left(), peq.q.top()) : peq.fader.topLeft();
}

// With 3 rows shown, row 0 gets first, row 1 middle and row 2 last. With one row shown, row 0 gets
// first, since that test comes before the last-row test.
UINT CBandRowLayout::Channel(const BandFaderChannels& channels, int row, int shownRows) {
  if (row == 0) return channels.first;
  return row == shownRows - 1 ? channels.last : channels.middle;
}
