// The EQ of one channel: its bands (item numbers 0..n-1), then its high-pass
// and low-pass (both carrying the channel's cut-filter item number), the
// channel curve summed from every element, and the 8-byte band records the
// device and the preset image use.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/GraphTypes.h"
#include "model/ValueTables.h"

class CKTVEQ {
public:
  // Element counts the channel lists build.
  static constexpr int TABLE_A_SIZE = 15;
  static constexpr int TABLE_B_SIZE = 31;
  static constexpr int TABLE_C_SIZE = 3;
  static const int s_anTableA[TABLE_A_SIZE];  // microphone and first music bands
  static const int s_anTableB[TABLE_B_SIZE];  // output bands, upper music bands
  static const int s_anTableC[TABLE_C_SIZE];  // effect bands

  using Curve = std::array<CPoint, FREQ_TABLE_SIZE>;
  using CurveF = std::array<PointF, FREQ_TABLE_SIZE>;

  CKTVEQ() = default;
  ~CKTVEQ() = default;
  CKTVEQ(const CKTVEQ&) = delete;
  CKTVEQ& operator=(const CKTVEQ&) = delete;

  // ---- Builders (append to an empty EQ; `last` is the last band index) ----
  void BuildMicBands(int last, int cutItem, int lpFreq);
  void BuildMusicBands(int last, int cutItem, int lpFreq);
  void BuildEffectBands(int last, int cutItem, int lpFreq);
  void BuildOutBands(int last, int cutItem, int hpRange, int hpFreq, int lpFreq);
  void DeleteAll() { m_apFilters.clear(); }

  // ---- Elements -----------------------------------------------------------
  int GetSize() const { return static_cast<int>(m_apFilters.size()); }
  int GetBandCount() const { return GetSize() >= 2 ? GetSize() - 2 : 0; }
  // Null for an index outside the EQ.
  CFilter* GetAt(int index);
  const CFilter* GetAt(int index) const;
  CFilter* GetHighPass() { return GetAt(GetSize() - 2); }
  CFilter* GetLowPass() { return GetAt(GetSize() - 1); }
  // Whether the first `count` bands would all be off once each had its own
  // bypass back (what switching a channel's bypass-all off would show).
  BOOL AllOffOnceRestored(int count) const;

  // ---- Curve --------------------------------------------------------------
  void SetGraphSize(const CRect& plot);
  void RecalcCurve();                  // integer and float points
  void RecalcCurveF();                 // float points only
  void RecalcElementCurve(int index);  // integer points of one element alone
  int GetGraphWidth() const { return m_nGraphWidth; }
  int GetGraphHeight() const { return m_nGraphHeight; }
  const Curve& GetCurvePoints() const { return m_aCurve; }
  const CurveF& GetCurvePointsF() const { return m_aCurveF; }
  // Sum of the element responses in dB at each grid point.
  CFilter::Response SumResponse() const;

  // ---- Copy and band records ----------------------------------------------
  // Copies the parameters of every element of this EQ from the same index of
  // `other`; elements `other` lacks are left alone.
  void CopyFrom(const CKTVEQ& other);
  // The record the device gets: the device frequency (a glide step).
  BandRecord GetBandRecord(int index) const;
  // The record a file keeps: the displayed frequency the user set.
  BandRecord GetDisplayedBandRecord(int index) const;
  // Loads a record into an element: both frequencies take the record's, the
  // stamp is cleared. Out-of-range values are clamped or refused by CFilter.
  void SetBandRecord(const BandRecord& record, int index);
  // Clears every element's stamp without a glide step.
  void ClearStamps();

private:
  CFilter* AppendBand(int hz, int item);
  CFilter* AppendCut(int type, int cutItem);
  void BuildInputCutFilters(int cutItem, int lpFreq);
  BandRecord MakeBandRecord(const CFilter& f, int freq) const;

  std::vector<std::unique_ptr<CFilter>> m_apFilters;
  Curve m_aCurve{};
  CurveF m_aCurveF{};
  int m_nGraphHeight = 0;
  int m_nGraphWidth = 0;
};
