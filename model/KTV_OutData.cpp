/*
 * Keeps one output channel's state and moves it between three forms: the fields the pages edit,
 * the channel's record bytes inside g_CurPreset, and send frames built from single items or from
 * the whole record. Setters lock g_csModel, store the value and stamp the item with g_bOnlineEdit.
 * The gain, phase, EQ mode, compressor and limiter setters also call a Propagate method, whose
 * ForEachLinked walk hands this output to every other output in the same g_nOutLinkGroup. Load
 * methods unpack bytes without stamping or propagating. Pack methods write fields back into the
 * record and can then build a frame for that item.
 */
#include "model/KTV_OutData.h"

#include <algorithm>

#include "model/FrameBuilders.h"
#include "protocol/SendData.h"
#include "model/ChannelCurveState.h"
#include "model/ChannelTexts.h"
#include "model/CutCrossover.h"
#include "model/Filter.h"
#include "model/Units.h"

namespace {

// Record offsets (item 31 basic, 32 crossover, 34 compressor, 35 limiter, 36 name).
constexpr int BASIC_OFFSET = ITEM_BASIC * ITEM_SIZE;
// Items follow one another at ITEM_SIZE bytes, so an item's offset is its number times ITEM_SIZE;
// the band items start at offset 0.
constexpr int XOVER_OFFSET = ITEM_CROSSOVER * ITEM_SIZE;
constexpr int COMP_OFFSET = OUT_ITEM_COMPRESSOR * ITEM_SIZE;
constexpr int LIMITER_OFFSET = OUT_ITEM_LIMITER * ITEM_SIZE;
constexpr int NAME_OFFSET = OUT_ITEM_NAME * ITEM_SIZE;

// Cut ranges handed to the high-pass SetCutRange: a tweeter role gets CUT_RANGE_TWEETER and every
// other role gets CUT_RANGE_DEFAULT.
constexpr int CUT_RANGE_TWEETER = 11;
constexpr int CUT_RANGE_DEFAULT = 12;
// Cut types stored in RoleCrossover; SetDefaultCrossover applies the same type to both cut
// filters.
constexpr int CUT_LINKWITZ_RILEY = 0;
constexpr int CUT_BESSEL = 1;

// The default high-pass and low-pass frequencies in Hz, plus the cut type both filters share.
struct RoleCrossover {
  int hpHz;
  int lpHz;
  int cutType;
};

// Default crossover of a speaker role (roles 0-24); the slope is 1 (12 dB/Oct) for all.
RoleCrossover DefaultCrossoverOf(int role) {
  // Example: role 8 takes the midrange case, so the high-pass sits at 600 Hz and the low-pass at
  // 1500 Hz, both Bessel; roles 0, 6, 12, 15, 18 and 21 fall to the full-range default.
  switch (role) {
    case 1:
    case 7:
    case 13:
    case 16:
    case 19: return {2200, 20000, CUT_BESSEL};  // tweeters
    case 2:
    case 8: return {600, 1500, CUT_BESSEL};  // midrange
    case 3:
    case 9:
    case 14:
    case 17:
    case 20: return {20, 500, CUT_BESSEL};  // woofers
    case 4:
    case 10: return {600, 20000, CUT_BESSEL};  // midrange tweeter
    case 5:
    case 11: return {20, 1600, CUT_BESSEL};  // midrange woofer
    case 22:
    case 23:
    case 24: return {20, 150, CUT_LINKWITZ_RILEY};    // subwoofers
    default: return {20, 20000, CUT_LINKWITZ_RILEY};  // none, full range
  }
}

// Accepts roles 0 to MAX_ROLE; the role setters return early for anything else and leave the
// stored role and the filters unchanged.
bool IsOutputRole(int role) { return role >= 0 && role <= CKTV_OutData::MAX_ROLE; }

// A tweeter's high-pass is dragged within the tweeter's range only.
int HighPassCutRangeOf(int role) { return IsTweeterRole(role) ? CUT_RANGE_TWEETER : CUT_RANGE_DEFAULT; }

// Shows 0% while the side is off, whatever value is held; otherwise the value with a percent sign,
// so 50 gives 50%.
std::string PercentText(BOOL off, BYTE value) { return off ? std::string("0%") : std::to_string(value) + "%"; }

}  // namespace

// ---- Compressor block -------------------------------------------------------

CompressorBlock CompressorBlock::FromBytes(const BYTE* p) {
  // Reads three signed 16-bit fields at offsets 0, 2 and 4, then the ratio and reserved bytes at 6
  // and 7; p must point at 8 readable bytes.
  CompressorBlock b;
  b.nThreshold = ReadS16(p);
  b.nAttack = ReadS16(p + 2);
  b.nRelease = ReadS16(p + 4);
  b.byRatio = p[6];
  b.byReserved = p[7];
  return b;
}

void CompressorBlock::ToBytes(BYTE* p) const {
  // Signed codes are written through a WORD cast, which keeps their 16-bit pattern for ReadS16 to
  // read back.
  WriteU16(p, static_cast<WORD>(nThreshold));
  WriteU16(p + 2, static_cast<WORD>(nAttack));
  WriteU16(p + 4, static_cast<WORD>(nRelease));
  p[6] = byRatio;
  p[7] = byReserved;
}

// ---- Construction and access ------------------------------------------------

CKTV_OutData::CKTV_OutData() = default;

void CKTV_OutData::BuildEQ(int lastBand, int cutItem, int hpRange, int hpFreq, int lpFreq) {
  // The cut filters must come out as the last two entries, because GetHighPassIndex and
  // GetLowPassIndex count from the end of the list.
  CCriticalSectionGuard lock(g_csModel);
  m_EQ.BuildOutBands(lastBand, cutItem, hpRange, hpFreq, lpFreq);
}

void CKTV_OutData::SetChannelIndex(BYTE index) {
  // An index of OUT_CHANNEL_COUNT or above is ignored, because the index later picks the record in
  // g_CurPreset.abyOut and the slot ForEachLinked compares.
  if (index >= OUT_CHANNEL_COUNT) return;
  CCriticalSectionGuard lock(g_csModel);
  m_byChannelIndex = index;
  // Indexes 0, 2 and 4 switch on the left source at 1, and indexes 1, 3 and 5 switch on the right;
  // any other index, and the other side, keep the default off state.
  if (index == 0 || index == 2 || index == 4) {
    m_bLeftOff = FALSE;
    m_bySourceL = 1;
  } else if (index == 1 || index == 3 || index == 5) {
    m_bRightOff = FALSE;
    m_bySourceR = 1;
  }
}

CFilter* CKTV_OutData::GetEQBand(int i) {
  // Returns null outside the EQ list, so GetHighPass and GetLowPass give null for an EQ with fewer
  // than two entries.
  if (i < 0 || i >= m_EQ.GetSize()) return nullptr;
  return m_EQ.GetAt(i);
}

// Counted from the end of the list: 31 bands plus two cut filters give size 33, so the high-pass
// is 31 and the low-pass is 32.
int CKTV_OutData::GetHighPassIndex() const { return m_EQ.GetSize() - 2; }
int CKTV_OutData::GetLowPassIndex() const { return m_EQ.GetSize() - 1; }
CFilter* CKTV_OutData::GetHighPass() { return GetEQBand(GetHighPassIndex()); }
CFilter* CKTV_OutData::GetLowPass() { return GetEQBand(GetLowPassIndex()); }

// out must hold three shorts: threshold, attack and release, in that order.
void CKTV_OutData::GetLimiter(short out[3]) const {
  out[0] = m_nLimThreshold;
  out[1] = m_nLimAttack;
  out[2] = m_nLimRelease;
}

// Fills the 8 bytes in the layout of CompressorBlock::ToBytes.
void CKTV_OutData::GetCompressor(BYTE out[8]) const { m_comp.ToBytes(out); }

// ---- Setters ----------------------------------------------------------------

BOOL CKTV_OutData::SetName(const std::string& name) {
  CCriticalSectionGuard lock(g_csModel);
  // A refused name returns FALSE before the stamp, so nothing is marked for sending.
  if (!m_name.Set(name)) return FALSE;
  m_nNameStamp = g_bOnlineEdit;
  return TRUE;
}

void CKTV_OutData::SetGain(short code) {
  CCriticalSectionGuard lock(g_csModel);
  // A code of 0 marks the gain off; GetGain then reports 0 and GetGainText shows -60.0dB.
  m_nGain = code;
  m_bGainOff = (code == 0);
  m_nBasicStamp = g_bOnlineEdit;
  // Linked outputs copy the gain and the EQ mode through ApplyLinkedBasic.
  PropagateBasic();
}

void CKTV_OutData::SetDelay(short code) {
  // Delay and the on switch are stamped but not propagated, so linked outputs keep their own
  // values.
  CCriticalSectionGuard lock(g_csModel);
  m_nDelay = code;
  m_nBasicStamp = g_bOnlineEdit;
}

void CKTV_OutData::SetOn(BYTE on) {
  CCriticalSectionGuard lock(g_csModel);
  m_byOn = on;
  m_nBasicStamp = g_bOnlineEdit;
}

void CKTV_OutData::SetPhase(BYTE phase) {
  CCriticalSectionGuard lock(g_csModel);
  m_byPhase = phase;
  m_nBasicStamp = g_bOnlineEdit;
  // Propagation copies only gain and EQ mode, so linked outputs keep their own phase even though
  // their basic item gets stamped.
  PropagateBasic();
}

void CKTV_OutData::SetEQMode(BYTE mode) {
  CCriticalSectionGuard lock(g_csModel);
  m_byEQMode = mode;
  // The mode reaches this output's bands before the linked outputs copy it.
  PushEQModeToBands();
  m_nBasicStamp = g_bOnlineEdit;
  PropagateBasic();
}

void CKTV_OutData::SetCompThreshold(short code) {
  CCriticalSectionGuard lock(g_csModel);
  // An unchanged threshold returns before the stamp, so repeating a value neither marks a send nor
  // propagates; attack, release and ratio stamp on every call.
  if (m_comp.nThreshold == code) return;
  m_comp.nThreshold = code;
  m_nCompStamp = g_bOnlineEdit;
  PropagateCompressor();
}

void CKTV_OutData::SetCompAttack(short code) {
  CCriticalSectionGuard lock(g_csModel);
  m_comp.nAttack = code;
  m_nCompStamp = g_bOnlineEdit;
  PropagateCompressor();
}

void CKTV_OutData::SetCompRelease(short code) {
  CCriticalSectionGuard lock(g_csModel);
  m_comp.nRelease = code;
  m_nCompStamp = g_bOnlineEdit;
  PropagateCompressor();
}

void CKTV_OutData::SetCompRatio(BYTE ratio) {
  CCriticalSectionGuard lock(g_csModel);
  m_comp.byRatio = ratio;
  m_nCompStamp = g_bOnlineEdit;
  PropagateCompressor();
}

void CKTV_OutData::SetLimThreshold(short code) {
  CCriticalSectionGuard lock(g_csModel);
  // Each limiter setter skips an unchanged value, so only a real change stamps and propagates.
  if (m_nLimThreshold == code) return;
  m_nLimThreshold = code;
  m_nLimiterStamp = g_bOnlineEdit;
  PropagateLimiter();
}

void CKTV_OutData::SetLimAttack(short code) {
  CCriticalSectionGuard lock(g_csModel);
  if (m_nLimAttack == code) return;
  m_nLimAttack = code;
  m_nLimiterStamp = g_bOnlineEdit;
  PropagateLimiter();
}

void CKTV_OutData::SetLimRelease(short code) {
  CCriticalSectionGuard lock(g_csModel);
  if (m_nLimRelease == code) return;
  m_nLimRelease = code;
  m_nLimiterStamp = g_bOnlineEdit;
  PropagateLimiter();
}

void CKTV_OutData::SetSourceLOff(int off) {
  CCriticalSectionGuard lock(g_csModel);
  // Switching a side off zeroes its level; switching it on sets the level to 1, not to any earlier
  // value.
  m_bLeftOff = off;
  m_bySourceL = off ? 0 : 1;
  m_nSourceStamp = g_bOnlineEdit;
  PropagateSource();
}

void CKTV_OutData::SetSourceROff(int off) {
  CCriticalSectionGuard lock(g_csModel);
  m_bRightOff = off;
  m_bySourceR = off ? 0 : 1;
  m_nSourceStamp = g_bOnlineEdit;
  PropagateSource();
}

void CKTV_OutData::PushEQModeToBands() {
  // Walks GetBandCount entries; any nonzero mode locks the frequency of each of them.
  const int bands = m_EQ.GetBandCount();
  for (int i = 0; i < bands; ++i) m_EQ.GetAt(i)->SetFreqLocked(m_byEQMode != 0);
}

// ---- Link groups ------------------------------------------------------------

void CKTV_OutData::ForEachLinked(const std::function<void(CKTV_OutData&)>& fn) {
  // Group membership comes from the global tables: every slot whose g_nOutLinkGroup entry equals
  // this output's own is visited, except its own slot, empty slots and this object held under
  // another index.
  const int self = m_byChannelIndex;
  for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
    CKTV_OutData* other = g_pOutChannel[j];
    if (j == self || other == nullptr || other == this) continue;
    if (g_nOutLinkGroup[j] != g_nOutLinkGroup[self]) continue;
    fn(*other);
  }
}

void CKTV_OutData::PropagateBasic() {
  // The lambda captures this output as the source, so each linked output copies from the one that
  // was edited.
  ForEachLinked([this](CKTV_OutData& other) { other.ApplyLinkedBasic(*this); });
}

void CKTV_OutData::PropagateCompressor() {
  ForEachLinked([this](CKTV_OutData& other) { other.ApplyLinkedCompressor(*this); });
}

void CKTV_OutData::PropagateLimiter() {
  ForEachLinked([this](CKTV_OutData& other) { other.ApplyLinkedLimiter(*this); });
}

// The source flags are the output's own; linked outputs keep theirs.
void CKTV_OutData::PropagateSource() {
  ForEachLinked([](CKTV_OutData&) {});
}

void CKTV_OutData::ApplyLinkedBasic(const CKTV_OutData& source) {
  CCriticalSectionGuard lock(g_csModel);
  // Gain is copied raw and its off flag worked out again; the EQ mode is pushed to the bands only
  // when it differs, and the basic item is stamped either way.
  m_nGain = source.m_nGain;
  m_bGainOff = (m_nGain == 0);
  if (m_byEQMode != source.m_byEQMode) {
    m_byEQMode = source.m_byEQMode;
    PushEQModeToBands();
  }
  m_nBasicStamp = g_bOnlineEdit;
}

void CKTV_OutData::ApplyLinkedCompressor(const CKTV_OutData& source) {
  CCriticalSectionGuard lock(g_csModel);
  // Copies all eight compressor bytes, the reserved byte included.
  m_comp = source.m_comp;
  m_nCompStamp = g_bOnlineEdit;
}

void CKTV_OutData::ApplyLinkedLimiter(const CKTV_OutData& source) {
  CCriticalSectionGuard lock(g_csModel);
  m_nLimThreshold = source.m_nLimThreshold;
  m_nLimAttack = source.m_nLimAttack;
  m_nLimRelease = source.m_nLimRelease;
  m_nLimiterStamp = g_bOnlineEdit;
}

// ---- Speaker role -----------------------------------------------------------

void CKTV_OutData::ApplyCutFilter(CFilter* filter, int hz, int cutType, int slope, BOOL bEdit) {
  // bEdit goes to each of the three setters: TRUE from the role setters, FALSE from LoadCrossover.
  filter->SetFreq(hz, bEdit);
  filter->SetCutType(cutType, bEdit);
  filter->SetSlope(slope, bEdit);
}

void CKTV_OutData::SetDefaultCrossover(int role) {
  CFilter* hp = GetHighPass();
  CFilter* lp = GetLowPass();
  if (hp == nullptr || lp == nullptr) return;
  // The cut range is reset before the role check, so a role outside 0 to MAX_ROLE still leaves the
  // default range.
  hp->SetCutRange(CUT_RANGE_DEFAULT);
  if (!IsOutputRole(role)) return;
  const RoleCrossover x = DefaultCrossoverOf(role);
  // Example: role 7 is a tweeter, so the high-pass takes CUT_RANGE_TWEETER, and the filters are
  // set to 2200 Hz and 20000 Hz, Bessel, CUT_SLOPE_12DB.
  hp->SetCutRange(HighPassCutRangeOf(role));
  ApplyCutFilter(hp, x.hpHz, x.cutType, CUT_SLOPE_12DB, TRUE);
  ApplyCutFilter(lp, x.lpHz, x.cutType, CUT_SLOPE_12DB, TRUE);
}

void CKTV_OutData::SetSpeakerType(int role) {
  if (!IsOutputRole(role)) return;
  CCriticalSectionGuard lock(g_csModel);
  // The role is stored first; if either cut filter is absent, the role still changes while both
  // filters stay as they were.
  m_bySpeakerType = static_cast<BYTE>(role);
  SetDefaultCrossover(role);
}

void CKTV_OutData::SetSpeakerTypeKeepCrossover(int role) {
  if (!IsOutputRole(role)) return;
  CCriticalSectionGuard lock(g_csModel);
  m_bySpeakerType = static_cast<BYTE>(role);
  // Only the role and the high-pass cut range change; frequencies, types and slopes stay as they
  // were.
  if (CFilter* hp = GetHighPass()) hp->SetCutRange(HighPassCutRangeOf(role));
}

void CKTV_OutData::SetSpeakerTypeCrossover(int role, const CrossoverRecord& xover) {
  if (!IsOutputRole(role)) return;
  CCriticalSectionGuard lock(g_csModel);
  m_bySpeakerType = static_cast<BYTE>(role);
  CFilter* hp = GetHighPass();
  CFilter* lp = GetLowPass();
  if (hp == nullptr || lp == nullptr) return;
  // A tweeter takes the raised crossover: the page shows and the device gets no lower one.
  CrossoverRecord safe = xover;
  // Works on a copy, so the caller's record is never changed.
  if (IsTweeterRole(role)) RaiseTweeterCrossover(safe);
  hp->SetCutRange(HighPassCutRangeOf(role));
  ApplyCutFilter(hp, safe.wHighFreq, safe.byHighType, safe.byHighSlope, TRUE);
  ApplyCutFilter(lp, safe.wLowFreq, safe.byLowType, safe.byLowSlope, TRUE);
}

// ---- Stamps and EQ-wide operations --------------------------------------------

void CKTV_OutData::SetNameStamp(int v) {
  // Writes the stamp alone, with no propagation and no other change.
  CCriticalSectionGuard lock(g_csModel);
  m_nNameStamp = v;
}

void CKTV_OutData::SetBasicStamp(int v) {
  CCriticalSectionGuard lock(g_csModel);
  m_nBasicStamp = v;
}

void CKTV_OutData::SetLimiterStamp(int v) {
  CCriticalSectionGuard lock(g_csModel);
  m_nLimiterStamp = v;
}

void CKTV_OutData::SetCompStamp(int v) {
  CCriticalSectionGuard lock(g_csModel);
  m_nCompStamp = v;
}

void CKTV_OutData::ResetStamps(int value) {
  CCriticalSectionGuard lock(g_csModel);
  // Every item stamp takes the same value, and every EQ entry, the cut filters included, passes it
  // to GlideDevFreq.
  m_nNameStamp = value;
  m_nSourceStamp = value;
  m_nBasicStamp = value;
  m_nLimiterStamp = value;
  m_nCompStamp = value;
  for (int i = 0; i < m_EQ.GetSize(); ++i) m_EQ.GetAt(i)->GlideDevFreq(value);
}

void CKTV_OutData::SetAllBypass(int on) {
  CCriticalSectionGuard lock(g_csModel);
  // Only the first BYPASS_BAND_COUNT bands take the bypass, or fewer if the EQ has fewer; the
  // remaining entries keep their state.
  const int count = std::min(BYPASS_BAND_COUNT, m_EQ.GetBandCount());
  for (int i = 0; i < count; ++i) m_EQ.GetAt(i)->SetBypass(on);
}

BOOL CKTV_OutData::UpdateAllBypass() {
  CCriticalSectionGuard lock(g_csModel);
  const int count = std::min(BYPASS_BAND_COUNT, m_EQ.GetBandCount());
  // Starts TRUE, so zero checked bands read as all bypassed, and any band that is not off makes it
  // FALSE; the result is kept for IsAllBypassed.
  BOOL all = TRUE;
  for (int i = 0; i < count; ++i) {
    if (!m_EQ.GetAt(i)->IsOff()) all = FALSE;
  }
  m_bAllBypassed = all;
  return all;
}

BOOL CKTV_OutData::AllOffOnceRestored() const {
  CCriticalSectionGuard lock(g_csModel);
  // Asks the EQ over the same band count as UpdateAllBypass and changes no band.
  return m_EQ.AllOffOnceRestored(std::min(BYPASS_BAND_COUNT, m_EQ.GetBandCount()));
}

void CKTV_OutData::CopyLinkedSettings(const CKTV_OutData& source) {
  CCriticalSectionGuard lock(g_csModel);
  if (&source == this) return;
  // Copies the EQ, gain, EQ mode, compressor and limiter, but not the name, delay, phase, switch,
  // role, sources or stamps; the mode is pushed to the copied bands and the curve is worked out
  // last.
  m_EQ.CopyFrom(source.m_EQ);
  m_nGain = source.m_nGain;
  m_bGainOff = source.m_bGainOff;
  m_byEQMode = source.m_byEQMode;
  PushEQModeToBands();
  m_comp = source.m_comp;
  m_nLimThreshold = source.m_nLimThreshold;
  m_nLimAttack = source.m_nLimAttack;
  m_nLimRelease = source.m_nLimRelease;
  RecalcCurve();
}

BOOL CKTV_OutData::GlideCrossover() {
  CCriticalSectionGuard lock(g_csModel);
  BOOL stamped = FALSE;
  // Only a cut filter with a stamp glides; the result tells the caller whether either one did.
  for (CFilter* f : {GetHighPass(), GetLowPass()}) {
    if (f != nullptr && f->GetStamp()) {
      f->GlideDevFreq(0);
      stamped = TRUE;
    }
  }
  return stamped;
}

// ---- Curve ------------------------------------------------------------------

void CKTV_OutData::SetCurveRect(const CRect& rect) {
  CCriticalSectionGuard lock(g_csModel);
  // The graph size is set from the EQ before the curve is worked out, so the points fit the new
  // rectangle.
  m_curve.SetGraphSize(rect, m_EQ);
  RecalcCurve();
}

void CKTV_OutData::RecalcCurve() {
  CCriticalSectionGuard lock(g_csModel);
  // The baseline is updated before the response is taken from the EQ.
  m_curve.UpdateBaseline();
  m_curve.TakeResponseF(m_EQ);
}

// ---- Record -----------------------------------------------------------------

BYTE* CKTV_OutData::Record() { return g_CurPreset.abyOut[m_byChannelIndex]; }
// Item n starts n * ITEM_SIZE bytes into this output's record in g_CurPreset.abyOut, which the
// channel index selects.
BYTE* CKTV_OutData::Item(int item) { return Record() + item * ITEM_SIZE; }

void CKTV_OutData::LoadRecord(const BYTE* record) {
  CCriticalSectionGuard lock(g_csModel);
  // record must cover the whole record: the bands from offset 0, then the basic, crossover,
  // compressor, limiter and name items at their fixed offsets; nothing is stamped or propagated.
  const int bands = m_EQ.GetBandCount();
  for (int b = 0; b < bands; ++b) m_EQ.SetBandRecord(BandRecord::FromBytes(record + b * ITEM_SIZE), b);
  m_name.LoadAll(record + NAME_OFFSET);
  LoadBasic(record + BASIC_OFFSET);
  LoadCrossover(CrossoverRecord::FromBytes(record + XOVER_OFFSET));
  m_comp = CompressorBlock::FromBytes(record + COMP_OFFSET);
  LoadLimiter(record + LIMITER_OFFSET);
}

void CKTV_OutData::LoadBasic(const BYTE* item) {
  CCriticalSectionGuard lock(g_csModel);
  m_byOn = item[0];
  m_byPhase = item[1];
  m_nGain = ReadS16(item + 2);
  m_bGainOff = (m_nGain == 0);
  m_nDelay = ReadS16(item + 4);
  // The loaded mode is pushed to the bands at once, so their frequency lock matches it.
  m_byEQMode = item[6];
  PushEQModeToBands();
  // The role is taken as stored, without the 0 to MAX_ROLE check the role setters make, and no
  // default crossover is applied.
  m_bySpeakerType = item[7];
}

void CKTV_OutData::LoadLimiter(const BYTE* item) {
  CCriticalSectionGuard lock(g_csModel);
  m_nLimThreshold = ReadS16(item);
  m_nLimAttack = ReadS16(item + 2);
  m_nLimRelease = ReadS16(item + 4);
}

void CKTV_OutData::LoadCrossover(const CrossoverRecord& xover) {
  CCriticalSectionGuard lock(g_csModel);
  CFilter* hp = GetHighPass();
  CFilter* lp = GetLowPass();
  if (hp == nullptr || lp == nullptr) return;
  // Each cut filter is set with bEdit FALSE and then glided to step 0 right away.
  ApplyCutFilter(hp, xover.wHighFreq, xover.byHighType, xover.byHighSlope, FALSE);
  hp->GlideDevFreq(0);
  ApplyCutFilter(lp, xover.wLowFreq, xover.byLowType, xover.byLowSlope, FALSE);
  lp->GlideDevFreq(0);
}

void CKTV_OutData::GetCrossover(CrossoverRecord& out) { out = GetCrossover(); }

CrossoverRecord CKTV_OutData::GetCrossover() { return MakeCrossover(FALSE); }
CrossoverRecord CKTV_OutData::GetDisplayedCrossover() { return MakeCrossover(TRUE); }

// Both crossover getters lock and read the two cut filters through CrossoverOfCuts; only the
// source of the frequencies differs.
CrossoverRecord CKTV_OutData::MakeCrossover(BOOL bDisplayedFreqs) {
  CCriticalSectionGuard lock(g_csModel);
  return CrossoverOfCuts(GetHighPass(), GetLowPass(), bDisplayedFreqs);
}

void CKTV_OutData::PackCrossoverItem(BYTE* p) { GetCrossover().ToBytes(p); }

void CKTV_OutData::PackRecord(BOOL bDisplayedFreqs) {
  CCriticalSectionGuard lock(g_csModel);
  const int bands = m_EQ.GetBandCount();
  for (int b = 0; b < bands; ++b) {
    // Band b is written at b * ITEM_SIZE, using the displayed frequencies only when
    // bDisplayedFreqs is set.
    const BandRecord rec = bDisplayedFreqs ? m_EQ.GetDisplayedBandRecord(b) : m_EQ.GetBandRecord(b);
    rec.ToBytes(Item(b));
  }
  m_name.Pack(Item(OUT_ITEM_NAME));
  // With FALSE, the Pack methods only fill the record and build no frame; the crossover item
  // follows the same frequency choice as the bands.
  PackBasic(FALSE);
  MakeCrossover(bDisplayedFreqs).ToBytes(Item(ITEM_CROSSOVER));
  PackCompressor(FALSE);
  PackLimiter(FALSE);
}

// ---- Item frames --------------------------------------------------------------

std::unique_ptr<CSendData> CKTV_OutData::ItemFrame(int item) {
  // Every item frame names the output record type and this channel's index.
  return BuildItemWriteFrame(RECORD_TYPE_OUTPUT, m_byChannelIndex, item);
}

std::unique_ptr<CSendData> CKTV_OutData::SendName() {
  CCriticalSectionGuard lock(g_csModel);
  // A name that cannot be written leaves item 36 as it was; the frame
  // then carries what the device already has.
  m_name.Pack(Item(OUT_ITEM_NAME));
  return ItemFrame(OUT_ITEM_NAME);
}

std::unique_ptr<CSendData> CKTV_OutData::PackBasic(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  BYTE* p = Item(ITEM_BASIC);
  p[0] = m_byOn;
  p[1] = m_byPhase;
  // GetGain writes 0 while the gain is off, whatever code m_nGain still holds.
  WriteU16(p + 2, static_cast<WORD>(GetGain()));
  WriteU16(p + 4, static_cast<WORD>(m_nDelay));
  p[6] = m_byEQMode;
  p[7] = m_bySpeakerType;
  // With bFrame FALSE the item is only written into the record, and null comes back.
  return bFrame ? ItemFrame(ITEM_BASIC) : nullptr;
}

std::unique_ptr<CSendData> CKTV_OutData::PackCrossover(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  PackCrossoverItem(Item(ITEM_CROSSOVER));
  return bFrame ? ItemFrame(ITEM_CROSSOVER) : nullptr;
}

std::unique_ptr<CSendData> CKTV_OutData::PackCompressor(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  m_comp.ToBytes(Item(OUT_ITEM_COMPRESSOR));
  return bFrame ? ItemFrame(OUT_ITEM_COMPRESSOR) : nullptr;
}

std::unique_ptr<CSendData> CKTV_OutData::PackLimiter(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  BYTE* p = Item(OUT_ITEM_LIMITER);
  WriteU16(p, static_cast<WORD>(m_nLimThreshold));
  WriteU16(p + 2, static_cast<WORD>(m_nLimAttack));
  WriteU16(p + 4, static_cast<WORD>(m_nLimRelease));
  return bFrame ? ItemFrame(OUT_ITEM_LIMITER) : nullptr;
}

std::unique_ptr<CSendData> CKTV_OutData::SendBand(int band, int item) {
  CCriticalSectionGuard lock(g_csModel);
  // A band outside the band count returns null with nothing packed; item goes to the frame as
  // given, apart from band.
  if (band < 0 || band >= m_EQ.GetBandCount()) return nullptr;
  m_EQ.GetBandRecord(band).ToBytes(Item(band));
  return ItemFrame(item);
}

std::unique_ptr<CSendData> CKTV_OutData::SendCrossover() {
  CCriticalSectionGuard lock(g_csModel);
  CFilter* hp = GetHighPass();
  CFilter* lp = GetLowPass();
  if (hp == nullptr || lp == nullptr) return nullptr;
  // The routing send makes the displayed frequencies the device ones.
  for (CFilter* f : {hp, lp}) {
    // The glide runs before packing, because PackCrossoverItem reads the device frequencies.
    f->SetDevFreq(f->GetFreq());
    f->GlideDevFreq(0);
  }
  PackCrossoverItem(Item(ITEM_CROSSOVER));
  return ItemFrame(ITEM_CROSSOVER);
}

std::unique_ptr<CSendData> CKTV_OutData::SendWholeChannel(int preset) {
  CCriticalSectionGuard lock(g_csModel);
  // The whole record is packed with device frequencies before the block frame is built for the
  // given preset.
  PackRecord();
  return BuildBlockWriteFrame(preset, RECORD_TYPE_OUTPUT, m_byChannelIndex, TRUE, FALSE);
}

// ---- Texts ------------------------------------------------------------------

std::string CKTV_OutData::GetGainText() const {
  // Example: code 450 gives (450 - 600) / 10 = -15.0dB, and the default 600 gives 0.0dB.
  if (m_bGainOff) return "-60.0dB";
  return FormatDecimal((m_nGain - 600) / 10.0, 1) + "dB";
}

std::string CKTV_OutData::GetPhaseText() const { return PolarityText(m_byPhase); }

std::string CKTV_OutData::GetOnText() const { return OnOffText(m_byOn); }

// The delay in ms as the delay fields show it (1/48 ms per code).
std::string CKTV_OutData::GetDelayText() const { return FormatDecimal(DelayCodeToMs(m_nDelay), 3) + "ms"; }

std::string CKTV_OutData::GetLimThresholdText() const {
  // Example: the default code 420 gives (420 - 300) / 10 = 12.0dBu.
  return FormatDecimal((m_nLimThreshold - 300) / 10.0, 1) + "dBu";
}

std::string CKTV_OutData::GetLimAttackText() const {
  // Codes up to 6 step in tenths, from 0.3ms at code 0 to 0.9ms at code 6; above that each code is
  // a whole millisecond, so 7 gives 1ms and the default 56 gives 50ms.
  if (m_nLimAttack <= 6) return FormatDecimal((m_nLimAttack + 3) / 10.0, 1) + "ms";
  return std::to_string(m_nLimAttack - 6) + "ms";
}

// The release in ms as the limiter page shows it.
std::string CKTV_OutData::GetLimReleaseText() const { return std::to_string(ReleaseCodeToMs(m_nLimRelease)) + "ms"; }

// Each side reads 0% while its off flag is set; a side switched on at level 1 shows 1%.
std::string CKTV_OutData::GetSourceLText() const { return PercentText(m_bLeftOff, m_bySourceL); }
std::string CKTV_OutData::GetSourceRText() const { return PercentText(m_bRightOff, m_bySourceR); }
