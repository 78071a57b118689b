// The band edits of a channel whose bands take each edit alone (a music
// input): each goes into the band through its own setter, which stamps it
// for the sync pass. The band rows use it where the page gives no edits of
// its own.
#pragma once

#include <functional>

#include "model/Filter.h"
#include "model/IBandEdits.h"

class CBandSetters final : public IBandEdits {
public:
  // `band` gives the band of a row (null: none); it is read at each edit.
  explicit CBandSetters(const std::function<CFilter*(int)>& band) : m_band(band) {}

  void SetBandFreq(int band, int hz) override {
    if (CFilter* f = Band(band)) f->SetFreq(hz, TRUE);
  }
  void SetBandBwCode(int band, int code) override {
    if (CFilter* f = Band(band)) f->SetBwCode(code);
  }
  void SetBandGainCode(int band, int code) override {
    if (CFilter* f = Band(band)) f->SetGainCode(code);
  }
  void SetBandFlat(int band, BOOL flat) override {
    if (CFilter* f = Band(band)) f->SetFlat(flat);
  }

private:
  CFilter* Band(int band) const { return m_band ? m_band(band) : nullptr; }

  const std::function<CFilter*(int)>& m_band;
};
