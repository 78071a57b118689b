// One of the six music inputs: name, switch, polarity, gain, EQ mode, delay,
// noise gate, the three values of item 34 and an EQ of 31 bands with a
// high-pass and a low-pass. Setters only stamp; the packers write the
// channel's record of g_CurPreset and hand back item frames on request.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "protocol/SendData.h"
#include "model/ChannelCurveState.h"
#include "model/ChannelName.h"
#include "model/DataDefine.h"
#include "model/KTVEQ.h"
#include "platform/WinTypes.h"

class CFilter;

class CMusic_InData {
public:
  static constexpr int BAND_COUNT = 31;

  CMusic_InData();
  CMusic_InData(const CMusic_InData&) = delete;
  CMusic_InData& operator=(const CMusic_InData&) = delete;

  // Set-up by the music list.
  void BuildEQ(int lastBand, int cutItem);
  // A name of 8 or more GBK bytes is refused: FALSE, nothing changes.
  BOOL SetName(const std::string& name);
  const std::string& GetName() const { return m_name.GetText(); }
  void SetColor(COLORREF color) { m_color = color; }
  COLORREF GetColor() const { return m_color; }
  void SetCurveColor(ARGB color) { m_curveColor = color; }
  ARGB GetCurveColor() const { return m_curveColor; }
  void SetChannelIndex(int index);
  int GetChannelIndex() const { return m_nChannelIndex; }

  // Parameters; every setter stamps its item with g_bOnlineEdit.
  void SetGain(int code);
  int GetGain() const { return m_bGainOff ? 0 : m_nGain; }
  void SetOn(int on);
  int GetOn() const { return m_nOn; }
  void SetEQMode(int mode);
  int GetEQMode() const { return m_nEQMode; }
  void SetNoiseGate(int value);
  int GetNoiseGate() const { return m_nNoiseGate; }
  int GetPolarity() const { return m_nPolarity; }
  int GetDelay() const { return m_nDelay; }
  int GetExtraValue() const { return m_nExtraValue; }
  int GetExtraByte1() const { return m_nExtraByte1; }
  int GetExtraByte2() const { return m_nExtraByte2; }
  void SetAllBypass(int on);
  BOOL UpdateAllBypass();
  BOOL IsAllBypassed() const { return m_bAllBypass; }
  // What UpdateAllBypass would say after SetAllBypass(FALSE), nothing changed.
  BOOL AllOffOnceRestored() const;

  // EQ access: bands 0-30, 31 high-pass, 32 low-pass.
  CKTVEQ& GetEQ() { return m_EQ; }
  const CKTVEQ& GetEQ() const { return m_EQ; }
  int GetBandCount() const { return m_EQ.GetBandCount(); }
  CFilter* GetEQBand(int i);
  CFilter* GetHighPass();
  CFilter* GetLowPass();

  // Stamps.
  int GetBasicStamp() const { return m_nBasicStamp; }
  void SetBasicStamp(int v);
  int GetNoiseGateStamp() const { return m_nNoiseGateStamp; }
  void SetNoiseGateStamp(int v);
  int GetNameStamp() const { return m_nNameStamp; }
  int GetExtraStamp() const { return m_nExtraStamp; }
  void ResetStamps(int value);

  // Record (288 bytes) and item frames (the caller's queue owns a record).
  std::unique_ptr<CSendData> PackBasic(BOOL bFrame);
  std::unique_ptr<CSendData> PackCrossover(BOOL bFrame);
  std::unique_ptr<CSendData> PackNoiseGate(BOOL bFrame);
  std::unique_ptr<CSendData> PackExtra(BOOL bFrame);
  std::unique_ptr<CSendData> PackBand(int band, int item);
  // Files keep the displayed frequencies (bDisplayedFreqs); the device and
  // the sends get the device ones (a glide step).
  void PackRecord(BOOL bDisplayedFreqs = FALSE);
  void LoadRecord(const BYTE* record);
  void LoadBasic(const BYTE* item);
  void LoadCrossover(const BYTE* item);
  void LoadNoiseGate(const BYTE* item);
  void LoadExtra(const BYTE* item);

  // Curve.
  void SetCurveRect(const CRect& rect);
  void RecalcCurve();
  const std::array<CPoint, FREQ_TABLE_SIZE>& GetCurvePoints() const { return m_curve.GetPoints(); }
  const std::array<PointF, FREQ_TABLE_SIZE>& GetCurvePointsF() const { return m_curve.GetPointsF(); }
  int GetBaseline() const { return m_curve.GetBaseline(); }

  // Texts of the parameter table.
  std::string GetGainText() const;
  std::string GetOnText() const;
  std::string GetNoiseGateText() const;
  std::string GetPolarityText() const;
  std::string GetDelayText() const;
  std::string GetExtraText() const;

private:
  BYTE* Record();
  BYTE* Item(int item);
  std::unique_ptr<CSendData> ItemFrame(int item);
  void WriteCrossover(BYTE* item, BOOL bDisplayedFreqs);
  void PushEQModeToBands();

  CChannelCurveState m_curve;

  CKTVEQ m_EQ;
  CChannelName m_name;
  int m_nOn = 1;
  int m_nPolarity = 0;
  int m_nGain = 600;
  int m_nEQMode = 1;
  BOOL m_bGainOff = FALSE;
  int m_nDelay = 0;
  int m_nBasicItem = ITEM_BASIC;
  int m_nNoiseGate = 40;
  int m_nNoiseGateItem = 33;
  int m_nExtraValue = 500;
  int m_nExtraByte1 = 0;
  int m_nExtraByte2 = 0;
  int m_nExtraItem = 34;
  int m_nBasicStamp = 0;
  int m_nNameStamp = 0;
  int m_nNoiseGateStamp = 0;
  int m_nExtraStamp = 0;
  int m_nChannelIndex = 0;
  COLORREF m_color = 0;
  ARGB m_curveColor = 0;
  BOOL m_bAllBypass = FALSE;
};
