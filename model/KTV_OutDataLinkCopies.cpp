// An EQ edit of one output reaches the same band or cut filter of every
// other output of its link group, as the gain, compressor and limiter
// setters do for theirs: the edit goes into this output's element, then each
// linked output takes the part it changed, as this output now holds it,
// through its own element's setter (stamped, so the sync pass sends it).
// The edit and its copies are made under g_csModel, so the sync pass sends
// them in one pass.
#include "model/KTV_OutData.h"

#include "model/Filter.h"

#include <algorithm>

namespace {

constexpr int kFlatGain = 200;

}  // namespace

CFilter* CKTV_OutData::EditedBand(int band) { return band >= 0 && band < BAND_COUNT ? GetEQBand(band) : nullptr; }

CFilter* CKTV_OutData::CutFilter(bool highPass) { return highPass ? GetHighPass() : GetLowPass(); }

// ---- Edits -----------------------------------------------------------------------------

void CKTV_OutData::EditBand(int band, BandPart part, const std::function<void(CFilter&)>& edit) {
  CCriticalSectionGuard lock(g_csModel);
  if (CFilter* f = EditedBand(band)) {
    edit(*f);
    CopyBandToLinked(band, part);
  }
}

void CKTV_OutData::EditCutFilter(bool highPass, CutPart part, const std::function<void(CFilter&)>& edit) {
  CCriticalSectionGuard lock(g_csModel);
  if (CFilter* f = CutFilter(highPass)) {
    edit(*f);
    CopyCutFilterToLinked(highPass, part);
  }
}

void CKTV_OutData::SetBandFreq(int band, int hz) {
  EditBand(band, BandPart::Freq, [hz](CFilter& f) { f.SetFreq(hz, TRUE); });
}

void CKTV_OutData::SetBandBwCode(int band, int code) {
  EditBand(band, BandPart::Q, [code](CFilter& f) { f.SetBwCode(code); });
}

void CKTV_OutData::SetBandGainCode(int band, int code) {
  EditBand(band, BandPart::Gain, [code](CFilter& f) { f.SetGainCode(code); });
}

// The linked bands take the off state this band ends in, not the request.
void CKTV_OutData::SetBandFlat(int band, BOOL flat) {
  EditBand(band, BandPart::Bypass, [flat](CFilter& f) { f.SetFlat(flat); });
}

void CKTV_OutData::SetBandShape(int band, int type) {
  EditBand(band, BandPart::Shape, [type](CFilter& f) { f.SetPeqShelfType(type); });
}

void CKTV_OutData::SetBandSlope(int band, int slope) {
  EditBand(band, BandPart::Slope, [slope](CFilter& f) { f.SetSlope(slope, TRUE); });
}

void CKTV_OutData::SetCutFreq(bool highPass, int hz) {
  EditCutFilter(highPass, CutPart::Freq, [hz](CFilter& f) { f.SetFreq(hz, TRUE); });
}

void CKTV_OutData::SetCutType(bool highPass, int type) {
  EditCutFilter(highPass, CutPart::Type, [type](CFilter& f) { f.SetCutType(type, TRUE); });
}

void CKTV_OutData::SetCutSlope(bool highPass, int slope) {
  EditCutFilter(highPass, CutPart::Slope, [slope](CFilter& f) { f.SetSlope(slope, TRUE); });
}

// ---- Graph drags ------------------------------------------------------------------------

// A step that changed nothing copies nothing.
BOOL CKTV_OutData::DragBand(int band, const std::function<BOOL(CFilter&)>& step) {
  CCriticalSectionGuard lock(g_csModel);
  CFilter* f = EditedBand(band);
  if (!f || !step(*f)) return FALSE;
  CopyBandToLinked(band, BandPart::Whole);
  return TRUE;
}

BOOL CKTV_OutData::DragBandCentre(int band, CPoint point) {
  return DragBand(band, [point](CFilter& f) { return f.DragPoint(point); });
}

BOOL CKTV_OutData::DragBandEdge(int band, int x) {
  return DragBand(band, [x](CFilter& f) { return f.DragBandwidth(x); });
}

BOOL CKTV_OutData::DragCutMarker(bool highPass, CPoint point, int otherFreq) {
  CCriticalSectionGuard lock(g_csModel);
  CFilter* f = CutFilter(highPass);
  if (!f || !f->DragCutFreq(point, otherFreq)) return FALSE;
  CopyCutFilterToLinked(highPass, CutPart::Freq);
  return TRUE;
}

// ---- Copies -----------------------------------------------------------------------------

void CKTV_OutData::CopyBandToLinked(int band, BandPart part) {
  const CFilter* source = EditedBand(band);
  if (!source) return;
  const int freq = source->GetFreq();
  const int bw = source->GetBwCode();
  const int gain = source->GetGainCode();
  const BOOL off = source->IsOff();
  const int type = source->GetType();
  const int slope = source->GetSlope();
  ForEachLinked([&](CKTV_OutData& other) {
    CFilter* same = other.EditedBand(band);
    if (!same) return;
    switch (part) {
      case BandPart::Freq: same->SetFreq(freq, TRUE); break;
      case BandPart::Q: same->SetBwCode(bw); break;
      case BandPart::Gain: same->SetGainCode(gain); break;
      case BandPart::Bypass: same->SetFlat(off); break;
      case BandPart::Shape: same->SetPeqShelfType(type); break;
      case BandPart::Slope: same->SetSlope(slope, TRUE); break;
      // A band turned off goes over flat.
      case BandPart::Whole:
        same->SetFreq(freq, TRUE);
        same->SetBwCode(bw);
        same->SetGainCode(off ? kFlatGain : gain);
        break;
    }
  });
}

// The linked outputs take the cut filter as it is: their own limits are not applied.
void CKTV_OutData::CopyCutFilterToLinked(bool highPass, CutPart part) {
  const CFilter* source = CutFilter(highPass);
  if (!source) return;
  const int freq = source->GetFreq();
  const int type = source->GetCutType();
  const int slope = source->GetSlope();
  ForEachLinked([&](CKTV_OutData& other) {
    CFilter* same = other.CutFilter(highPass);
    if (!same) return;
    switch (part) {
      case CutPart::Freq: same->SetFreq(freq, TRUE); break;
      case CutPart::Type: same->SetCutType(type, TRUE); break;
      case CutPart::Slope: same->SetSlope(slope, TRUE); break;
    }
  });
}

std::vector<int> CKTV_OutData::CopyAllBypassToLinked(BOOL on) {
  std::vector<int> group{m_byChannelIndex};
  ForEachLinked([&](CKTV_OutData& other) {
    other.SetAllBypass(on);
    group.push_back(other.GetChannelIndex());
  });
  std::sort(group.begin(), group.end());
  return group;
}
