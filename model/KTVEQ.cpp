/*
 * Builds and holds one channel's EQ elements: bands taken from one of three frequency tables,
 * followed by a high-pass and a low-pass. The builders only append, so on an empty EQ the two cut
 * filters land at the last two indices, where GetHighPass and GetLowPass look for them.
 * SetGraphSize lays out the curve columns and passes the plot to every element; the Recalc methods
 * then sum the element responses into that curve. Band records are made from an element with
 * either its device or its displayed frequency, and loaded back by SetBandRecord.
 */
#include "model/KTVEQ.h"

#include <algorithm>

#include "model/FilterResponse.h"
#include "model/Units.h"

const int CKTVEQ::s_anTableA[TABLE_A_SIZE] = {20,   32,   53,   87,   143,  235,   386,  632,
                                              1035, 1696, 2778, 4551, 7455, 12210, 20000};
const int CKTVEQ::s_anTableB[TABLE_B_SIZE] = {31,   65,   125,  250,  500,  1000,  2000,  4000,  8000, 16000, 200,
                                              250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000,  2500,
                                              3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
const int CKTVEQ::s_anTableC[TABLE_C_SIZE] = {100, 1000, 10000};

namespace {

// Clamps the index into the table, so a band past its end repeats the last entry: effect bands
// with last = 4 get 100, 1000, 10000, 10000, 10000 Hz.
int TableEntry(const int* table, int size, int i) { return table[std::clamp(i, 0, size - 1)]; }

}  // namespace

// ---- Builders ----------------------------------------------------------------

CFilter* CKTVEQ::AppendBand(int hz, int item) {
  m_apFilters.push_back(std::make_unique<CFilter>());
  CFilter* f = m_apFilters.back().get();
  f->SetItemId(item);
  f->SetFreq(hz, TRUE);
  return f;
}

CFilter* CKTVEQ::AppendCut(int type, int cutItem) {
  m_apFilters.push_back(std::make_unique<CFilter>());
  CFilter* f = m_apFilters.back().get();
  f->SetItemId(cutItem);
  f->SetHandleKind(CFilter::HANDLE_KIND_CUT);
  f->SetType(type);
  return f;
}

// Microphone and music inputs: Butterworth cut filters at their end
// frequencies, with the short slope list.
void CKTVEQ::BuildInputCutFilters(int cutItem, int lpFreq) {
  const int types[2] = {CFilter::TYPE_HIGH_PASS, CFilter::TYPE_LOW_PASS};
  const int freqs[2] = {FREQ_MIN_HZ, lpFreq};
  for (int k = 0; k < 2; ++k) {
    CFilter* f = AppendCut(types[k], cutItem);
    f->SetSlope(0, TRUE);
    f->SetCutType(CFilter::CUT_BUTTERWORTH, TRUE);
    f->SetFreq(freqs[k], TRUE);
    f->SetSlopeListMode(1);
  }
}

void CKTVEQ::BuildMicBands(int last, int cutItem, int lpFreq) {
  for (int i = 0; i <= last; ++i) {
    CFilter* f = AppendBand(TableEntry(s_anTableA, TABLE_A_SIZE, i), i);
    // The first band becomes the low shelf and the last the high shelf; with last = 0 the single
    // band is tested for index 0 first and becomes a low shelf.
    if (i == 0 || i == last) {
      f->SetSlope(0, TRUE);
      f->SetType(i == 0 ? CFilter::TYPE_LOW_SHELF : CFilter::TYPE_HIGH_SHELF);
      f->CalcBandHandle();
    }
  }
  BuildInputCutFilters(cutItem, lpFreq);
}

void CKTVEQ::BuildMusicBands(int last, int cutItem, int lpFreq) {
  for (int i = 0; i <= last; ++i) {
    // Bands 0-14 come from table A, and from 15 on the same index of table B is used, so band 15
    // takes s_anTableB[15] = 630 Hz.
    int hz = i < TABLE_A_SIZE ? s_anTableA[i] : TableEntry(s_anTableB, TABLE_B_SIZE, i);
    AppendBand(hz, i);
  }
  BuildInputCutFilters(cutItem, lpFreq);
}

void CKTVEQ::BuildEffectBands(int last, int cutItem, int lpFreq) {
  for (int i = 0; i <= last; ++i) AppendBand(TableEntry(s_anTableC, TABLE_C_SIZE, i), i);
  const int types[2] = {CFilter::TYPE_HIGH_PASS, CFilter::TYPE_LOW_PASS};
  const int freqs[2] = {FREQ_MIN_HZ, lpFreq};
  for (int k = 0; k < 2; ++k) {
    // Unlike the input cut filters, these set no slope and take a cut range of 8.
    CFilter* f = AppendCut(types[k], cutItem);
    f->SetCutType(CFilter::CUT_BUTTERWORTH, TRUE);
    f->SetFreq(freqs[k], TRUE);
    f->SetSlopeListMode(1);
    f->SetCutRange(8);
  }
}

void CKTVEQ::BuildOutBands(int last, int cutItem, int hpRange, int hpFreq, int lpFreq) {
  constexpr int kLowPassRange = 12;
  // Output bands index table B directly; any band past index 30 repeats its 20000 Hz.
  for (int i = 0; i <= last; ++i) AppendBand(TableEntry(s_anTableB, TABLE_B_SIZE, i), i);
  CFilter* hp = AppendCut(CFilter::TYPE_HIGH_PASS, cutItem);
  // The output cut filters take the caller's frequencies with FALSE and set no cut type, unlike
  // the input and effect ones.
  hp->SetFreq(hpFreq, FALSE);
  hp->SetCutRange(hpRange);
  CFilter* lp = AppendCut(CFilter::TYPE_LOW_PASS, cutItem);
  lp->SetFreq(lpFreq, FALSE);
  lp->SetCutRange(kLowPassRange);
}

// ---- Elements ----------------------------------------------------------------

CFilter* CKTVEQ::GetAt(int index) { return index >= 0 && index < GetSize() ? m_apFilters[index].get() : nullptr; }

const CFilter* CKTVEQ::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_apFilters[index].get() : nullptr;
}

// A count larger than the EQ stops at its size, and a count of 0 gives TRUE.
BOOL CKTVEQ::AllOffOnceRestored(int count) const {
  for (int i = 0; i < count && i < GetSize(); ++i) {
    if (!m_apFilters[i]->IsOffOnceRestored()) return FALSE;
  }
  return TRUE;
}

// ---- Curve -------------------------------------------------------------------

void CKTVEQ::SetGraphSize(const CRect& plot) {
  m_nGraphHeight = plot.Height();
  m_nGraphWidth = plot.Width();
  // Until the first recalculation the integer curve is a flat line at mid height across the plot.
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i)
    m_aCurve[i] = CPoint(FreqColumnToX(i, m_nGraphWidth) + CFilter::PLOT_LEFT, m_nGraphHeight / 2);
  for (auto& f : m_apFilters) f->SetGraphSize(plot);
}

CFilter::Response CKTVEQ::SumResponse() const {
  // Added in element order, a batch of elements per pass over the sum.
  CFilter::Response sum{};
  // Responses are added in batches of eight; 17 elements give passes of 8, 8, then 1, while 16
  // elements end with a final call of n = 0.
  std::array<const CFilter::Response*, 8> batch;
  int n = 0;
  for (const auto& f : m_apFilters) {
    batch[n++] = &f->GetResponse();
    if (n == static_cast<int>(batch.size())) {
      AddResponses(batch.data(), n, sum);
      n = 0;
    }
  }
  AddResponses(batch.data(), n, sum);
  return sum;
}

void CKTVEQ::RecalcCurve() {
  CFilter::Response sum = SumResponse();
  // The integer points and the float Y values are both shifted down by PLOT_TOP; the float X
  // values are never set here.
  DbToPointRows(sum, m_nGraphHeight, CFilter::PLOT_TOP, m_aCurve.data());
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) m_aCurveF[i].Y = DbToYExact(sum[i], m_nGraphHeight) + CFilter::PLOT_TOP;
}

void CKTVEQ::RecalcCurveF() {
  CFilter::Response sum = SumResponse();
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) m_aCurveF[i].Y = DbToYExact(sum[i], m_nGraphHeight) + CFilter::PLOT_TOP;
}

// This overwrites the shared integer curve with one element's response, so the channel sum is gone
// from m_aCurve until RecalcCurve runs again.
void CKTVEQ::RecalcElementCurve(int index) {
  const CFilter* f = GetAt(index);
  if (!f) return;
  DbToPointRows(f->GetResponse(), m_nGraphHeight, CFilter::PLOT_TOP, m_aCurve.data());
}

// ---- Copy and band records -------------------------------------------------------

void CKTVEQ::CopyFrom(const CKTVEQ& other) {
  // Only indices both EQs have are copied, so a longer EQ keeps its extra elements as they were.
  int n = std::min(GetSize(), other.GetSize());
  for (int i = 0; i < n; ++i) m_apFilters[i]->CopyParams(*other.m_apFilters[i]);
}

BandRecord CKTVEQ::MakeBandRecord(const CFilter& f, int freq) const {
  BandRecord r;
  r.wFreq = static_cast<WORD>(freq);
  // An off element is recorded at the 0 dB gain code, so a record never carries the gain of a
  // bypassed band.
  r.wGain = static_cast<WORD>((f.IsOff() ? EQ_GAIN_CODE_ZERO_DB : f.GetGainCode()) + BAND_GAIN_RECORD_OFFSET);
  r.wBandwidth = static_cast<WORD>(f.GetBwCode());
  r.bySlope = f.GetSlopeByte();
  r.byType = f.GetTypeByte();
  return r;
}

BandRecord CKTVEQ::GetBandRecord(int index) const {
  const CFilter* f = GetAt(index);
  // An index outside the EQ gives a default-constructed record.
  return f ? MakeBandRecord(*f, f->GetDevFreq()) : BandRecord{};
}

BandRecord CKTVEQ::GetDisplayedBandRecord(int index) const {
  const CFilter* f = GetAt(index);
  return f ? MakeBandRecord(*f, f->GetFreq()) : BandRecord{};
}

void CKTVEQ::SetBandRecord(const BandRecord& record, int index) {
  CFilter* f = GetAt(index);
  if (!f) return;
  // Undoes MakeBandRecord's offset; an element that was off when recorded therefore comes back at
  // 0 dB rather than as off.
  f->SetGainCode(static_cast<short>(record.wGain) - BAND_GAIN_RECORD_OFFSET);
  f->SetBwCode(record.wBandwidth);
  f->SetSlope(record.bySlope, TRUE);
  f->SetType(record.byType);
  f->SetFreq(record.wFreq, FALSE);
  f->GlideDevFreq(0);
}

void CKTVEQ::ClearStamps() {
  for (auto& f : m_apFilters) f->ClearStamp();
}
