// One of the eight output channels: name, switch, polarity, gain, delay,
// EQ mode, speaker role, compressor, limiter, an EQ of 31 bands with a
// high-pass and a low-pass, and the response curve the EQ graph draws.
// Setters never send: they stamp the changed item with g_bOnlineEdit and the
// sync pass packs and sends stamped items later. Gain, EQ mode, compressor,
// limiter, band and cut-filter edits reach every other output of the same
// link group; a load and the role's crossover set each output alone.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/SendData.h"
#include "model/ChannelCurveState.h"
#include "model/ChannelName.h"
#include "model/DataDefine.h"
#include "model/IBandEdits.h"
#include "model/KTVEQ.h"
#include "platform/WinTypes.h"

class CFilter;

// The 8-byte compressor item as the output keeps and sends it.
struct CompressorBlock {
  short nThreshold = 300;
  short nAttack = 56;
  short nRelease = 100;
  BYTE byRatio = 1;
  BYTE byReserved = 0;

  static CompressorBlock FromBytes(const BYTE* p);
  void ToBytes(BYTE* p) const;
  bool operator==(const CompressorBlock&) const = default;
};

class CKTV_OutData : public IBandEdits {
public:
  static constexpr int BYPASS_BAND_COUNT = 10;
  static constexpr int BAND_COUNT = 31;
  static constexpr int MAX_ROLE = 24;
  // The limiter and compressor pages show release codes as code + 50 ms.
  static constexpr int RELEASE_MS_OFFSET = 50;
  static int ReleaseCodeToMs(int code) { return code + RELEASE_MS_OFFSET; }
  static int ReleaseMsToCode(int ms) { return ms - RELEASE_MS_OFFSET; }

  CKTV_OutData();
  CKTV_OutData(const CKTV_OutData&) = delete;
  CKTV_OutData& operator=(const CKTV_OutData&) = delete;

  // Set-up by the output list: the EQ, then role and index.
  void BuildEQ(int lastBand, int cutItem, int hpRange, int hpFreq, int lpFreq);
  void SetColor(COLORREF color) { m_color = color; }
  void SetCurveColor(ARGB color) { m_curveColor = color; }
  COLORREF GetColor() const { return m_color; }
  ARGB GetCurveColor() const { return m_curveColor; }
  void SetChannelIndex(BYTE index);
  int GetChannelIndex() const { return m_byChannelIndex; }

  // EQ access: bands 0-30, 31 high-pass, 32 low-pass.
  CKTVEQ& GetEQ() { return m_EQ; }
  const CKTVEQ& GetEQ() const { return m_EQ; }
  CFilter* GetEQBand(int i);
  CFilter* GetHighPass();
  CFilter* GetLowPass();
  int GetHighPassIndex() const;
  int GetLowPassIndex() const;
  int GetBypassBandCount() const { return BYPASS_BAND_COUNT; }

  // Values.
  const std::string& GetName() const { return m_name.GetText(); }
  short GetGain() const { return m_bGainOff ? short{0} : m_nGain; }
  BOOL IsGainOff() const { return m_bGainOff; }
  short GetDelay() const { return m_nDelay; }
  BYTE GetOn() const { return m_byOn; }
  BYTE GetPhase() const { return m_byPhase; }
  BYTE GetEQMode() const { return m_byEQMode; }
  BYTE GetSpeakerType() const { return m_bySpeakerType; }
  short GetCompThreshold() const { return m_comp.nThreshold; }
  short GetCompAttack() const { return m_comp.nAttack; }
  short GetCompRelease() const { return m_comp.nRelease; }
  BYTE GetCompRatio() const { return m_comp.byRatio; }
  short GetLimThreshold() const { return m_nLimThreshold; }
  short GetLimAttack() const { return m_nLimAttack; }
  short GetLimRelease() const { return m_nLimRelease; }
  void GetLimiter(short out[3]) const;
  void GetCompressor(BYTE out[8]) const;
  const CompressorBlock& GetCompressorBlock() const { return m_comp; }
  BYTE GetSourceL() const { return m_bySourceL; }
  BYTE GetSourceR() const { return m_bySourceR; }
  BOOL IsSourceLOff() const { return m_bLeftOff; }
  BOOL IsSourceROff() const { return m_bRightOff; }

  // Setters; each stamps its item with g_bOnlineEdit.
  // A name of 8 or more GBK bytes is refused: FALSE, nothing changes.
  BOOL SetName(const std::string& name);
  void SetGain(short code);
  void SetDelay(short code);
  void SetOn(BYTE on);
  void SetPhase(BYTE phase);
  void SetEQMode(BYTE mode);
  void SetCompThreshold(short code);
  void SetCompAttack(short code);
  void SetCompRelease(short code);
  void SetCompRatio(BYTE ratio);
  void SetLimThreshold(short code);
  void SetLimAttack(short code);
  void SetLimRelease(short code);
  void SetSourceLOff(int off);
  void SetSourceROff(int off);

  // Speaker role.
  void SetSpeakerType(int role);               // role's default crossover, stamped
  void SetSpeakerTypeKeepCrossover(int role);  // only the high-pass cut range
  // The given crossover, stamped; a tweeter's raised as a device read raises it (RaiseTweeterCrossover).
  void SetSpeakerTypeCrossover(int role, const CrossoverRecord& xover);

  // Stamps.
  int GetNameStamp() const { return m_nNameStamp; }
  int GetSourceStamp() const { return m_nSourceStamp; }
  int GetBasicStamp() const { return m_nBasicStamp; }
  int GetLimiterStamp() const { return m_nLimiterStamp; }
  int GetCompStamp() const { return m_nCompStamp; }
  void SetNameStamp(int v);
  void SetBasicStamp(int v);
  void SetLimiterStamp(int v);
  void SetCompStamp(int v);
  void ResetStamps(int value);

  // EQ-wide operations.
  void SetAllBypass(int on);
  BOOL UpdateAllBypass();
  BOOL IsAllBypassed() const { return m_bAllBypassed; }
  // What UpdateAllBypass would say after SetAllBypass(FALSE), nothing changed.
  BOOL AllOffOnceRestored() const;
  void CopyLinkedSettings(const CKTV_OutData& source);
  BOOL GlideCrossover();

  // Calls `fn` on every other output of this output's link group, in output order.
  void ForEachLinked(const std::function<void(CKTV_OutData&)>& fn);
  // Link-group propagation (applied to the other members of the group).
  void PropagateBasic();
  void PropagateCompressor();
  void PropagateLimiter();
  void PropagateSource();
  void ApplyLinkedBasic(const CKTV_OutData& source);
  void ApplyLinkedCompressor(const CKTV_OutData& source);
  void ApplyLinkedLimiter(const CKTV_OutData& source);

  // EQ edits (KTV_OutDataLinkCopies.cpp): each goes into this output's band
  // (0-30) or cut filter through the element's own setter, stamped, and the
  // same element of every other output of the link group takes the part it
  // changed through its own setter, stamped too. The element's setters
  // alone copy nothing: a load and the role's crossover use them.
  void SetBandFreq(int band, int hz) override;
  void SetBandBwCode(int band, int code) override;
  void SetBandGainCode(int band, int code) override;
  void SetBandFlat(int band, BOOL flat) override;
  void SetBandShape(int band, int type);  // peaking or shelf (CFilter::SetPeqShelfType)
  void SetBandSlope(int band, int slope);
  // Taken as given: the page applies the current output's own limits, the
  // linked outputs get the result without theirs.
  void SetCutFreq(bool highPass, int hz);
  void SetCutType(bool highPass, int type);
  void SetCutSlope(bool highPass, int slope);
  // The EQ graph's drag steps (the element's own drags); a step that changed
  // the element (TRUE) copies it: a band's frequency, Q and gain (0 dB while
  // off), a cut filter's frequency.
  BOOL DragBandCentre(int band, CPoint point);
  BOOL DragBandEdge(int band, int x);
  BOOL DragCutMarker(bool highPass, CPoint point, int otherFreq);
  // ALL BYPASS set on the linked outputs; the group's outputs, this one
  // included, in output order.
  std::vector<int> CopyAllBypassToLinked(BOOL on);

  // Curve.
  void SetCurveRect(const CRect& rect);
  void RecalcCurve();
  const std::array<CPoint, FREQ_TABLE_SIZE>& GetCurvePoints() const { return m_curve.GetPoints(); }
  const std::array<PointF, FREQ_TABLE_SIZE>& GetCurvePointsF() const { return m_curve.GetPointsF(); }
  int GetBaseline() const { return m_curve.GetBaseline(); }

  // Record (296 bytes): unpack without stamping; pack into g_CurPreset.
  void LoadRecord(const BYTE* record);
  void LoadBasic(const BYTE* item);
  void LoadLimiter(const BYTE* item);
  void LoadCrossover(const CrossoverRecord& xover);
  void GetCrossover(CrossoverRecord& out);
  CrossoverRecord GetCrossover();
  CrossoverRecord GetDisplayedCrossover();
  // Files keep the displayed frequencies (bDisplayedFreqs); the device and
  // the sends get the device ones (a glide step).
  void PackRecord(BOOL bDisplayedFreqs = FALSE);

  // Item frames (the caller's send queue owns the returned record).
  std::unique_ptr<CSendData> SendName();
  std::unique_ptr<CSendData> PackBasic(BOOL bFrame);
  std::unique_ptr<CSendData> PackCrossover(BOOL bFrame);
  std::unique_ptr<CSendData> PackCompressor(BOOL bFrame);
  std::unique_ptr<CSendData> PackLimiter(BOOL bFrame);
  std::unique_ptr<CSendData> SendBand(int band, int item);
  std::unique_ptr<CSendData> SendCrossover();
  std::unique_ptr<CSendData> SendWholeChannel(int preset);

  // Texts of the parameter table.
  std::string GetGainText() const;
  std::string GetPhaseText() const;
  std::string GetOnText() const;
  std::string GetDelayText() const;
  std::string GetLimThresholdText() const;
  std::string GetLimAttackText() const;
  std::string GetLimReleaseText() const;
  std::string GetSourceLText() const;
  std::string GetSourceRText() const;
  // The output record holds no third level, so the table shows it switched off.
  std::string GetLevel3Text() const { return "0%"; }
  std::string GetEmptyText1() const { return std::string(); }
  std::string GetEmptyText2() const { return std::string(); }

private:
  // What an EQ edit changed, as the linked outputs take it.
  enum class BandPart { Freq, Q, Gain, Bypass, Whole, Shape, Slope };
  enum class CutPart { Freq, Type, Slope };
  CFilter* EditedBand(int band);
  CFilter* CutFilter(bool highPass);
  // The edit on this output's element, then its copy, under g_csModel.
  void EditBand(int band, BandPart part, const std::function<void(CFilter&)>& edit);
  void EditCutFilter(bool highPass, CutPart part, const std::function<void(CFilter&)>& edit);
  BOOL DragBand(int band, const std::function<BOOL(CFilter&)>& step);
  void CopyBandToLinked(int band, BandPart part);
  void CopyCutFilterToLinked(bool highPass, CutPart part);

  BYTE* Record();
  BYTE* Item(int item);
  std::unique_ptr<CSendData> ItemFrame(int item);
  void PushEQModeToBands();
  void SetDefaultCrossover(int role);
  void ApplyCutFilter(CFilter* filter, int hz, int cutType, int slope, BOOL bEdit);
  void PackCrossoverItem(BYTE* p);
  CrossoverRecord MakeCrossover(BOOL bDisplayedFreqs);

  CChannelCurveState m_curve;

  CChannelName m_name;
  CKTVEQ m_EQ;
  BYTE m_byPhase = 0;
  BYTE m_byOn = 1;
  short m_nGain = 600;
  BOOL m_bGainOff = FALSE;
  short m_nDelay = 0;
  BYTE m_byEQMode = 0;
  BYTE m_bySpeakerType = 0;
  short m_nLimThreshold = 420;
  short m_nLimAttack = 56;
  short m_nLimRelease = 100;
  CompressorBlock m_comp;
  BYTE m_bySourceL = 50;
  BYTE m_bySourceR = 50;
  BOOL m_bLeftOff = TRUE;
  BOOL m_bRightOff = TRUE;

  int m_nNameStamp = 0;
  int m_nSourceStamp = 0;
  int m_nBasicStamp = 0;
  int m_nLimiterStamp = 0;
  int m_nCompStamp = 0;

  BYTE m_byChannelIndex = 0;
  COLORREF m_color = 0;
  ARGB m_curveColor = 0;
  BOOL m_bAllBypassed = FALSE;
};
