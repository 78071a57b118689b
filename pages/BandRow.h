// The controls of one band row of an EQ page: label, frequency, Q and gain
// fields with their (hidden) spins, the gain fader and the bypass button,
// with the rectangles the template gave them and the fader images they show.
// CBandRows owns and drives the rows.
#pragma once

#include "controls/BitmapSlider.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "controls/XPButton.h"
#include "pages/BandRowLayout.h"

struct CBandRow {
  CFontStatic label;
  CNumEdit freq;
  CNumSpin freqSpin;
  CNumEdit q;
  CNumSpin qSpin;
  CNumEdit gain;
  CNumSpin gainSpin;
  CBitmapSlider fader;
  CXPButton bypass;

  // Noted at set-up, before any layout moves a control.
  BandRowRects peq;
  // The fader's channel and thumb images now (0: none given yet).
  UINT channel = 0;
  UINT thumb = 0;
};
