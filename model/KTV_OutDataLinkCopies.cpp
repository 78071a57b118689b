// An EQ edit of one output reaches the same band or cut filter of every
// other output of its link group, as the gain, compressor and limiter
// setters do for theirs: each linked output takes the value this output
// holds now through its own setter (stamped, so the sync pass sends it).
#include "model/KTV_OutData.h"

#include "model/Filter.h"

#include <algorithm>

namespace {

constexpr int kFlatGain = 200;

}  // namespace

void CKTV_OutData::CopyBandToLinked(int band, BandPart part) {
  const CFilter* source = (band >= 0 && band < BAND_COUNT) ? GetEQBand(band) : nullptr;
  if (!source) return;
  const int freq = source->GetFreq();
  const int bw = source->GetBwCode();
  const int gain = source->GetGainCode();
  const BOOL off = source->IsOff();
  const int type = source->GetType();
  const int slope = source->GetSlope();
  ForEachLinked([&](CKTV_OutData& other) {
    CFilter* same = other.GetEQBand(band);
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
  const CFilter* source = highPass ? GetHighPass() : GetLowPass();
  const int freq = source->GetFreq();
  const int type = source->GetCutType();
  const int slope = source->GetSlope();
  ForEachLinked([&](CKTV_OutData& other) {
    CFilter* same = highPass ? other.GetHighPass() : other.GetLowPass();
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
