// The edits a page's band rows make to a channel's bands, for a channel whose
// band edits do more than the band's own setters: an output copies each one
// to the same band of its linked outputs. Implemented by the channel.
#pragma once

#include "platform/WinTypes.h"

class IBandEdits {
public:
  virtual ~IBandEdits() = default;
  virtual void SetBandFreq(int band, int hz) = 0;
  virtual void SetBandBwCode(int band, int code) = 0;
  virtual void SetBandGainCode(int band, int code) = 0;
  // The bypass button: a band at 0 dB stays off whatever is asked.
  virtual void SetBandFlat(int band, BOOL flat) = 0;
};
