// The microphone input ("Mic 1"): carried, not edited. It is unpacked from
// the current image and packed back into it before a preset file is written;
// no page edits it and the sync pass never sends it.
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

class CMIC_InData {
public:
  static constexpr int BAND_COUNT = 9;

  CMIC_InData();
  CMIC_InData(const CMIC_InData&) = delete;
  CMIC_InData& operator=(const CMIC_InData&) = delete;

  // Set-up by the microphone list.
  void BuildEQ(int lastBand, int cutItem);
  // A name of 8 or more GBK bytes is refused: FALSE, nothing changes.
  BOOL SetName(const std::string& name);
  const std::string& GetName() const { return m_name.GetText(); }
  void SetChannelIndex(int index);
  int GetChannelIndex() const { return m_nChannelIndex; }
  void SetColor(COLORREF color) { m_color = color; }
  COLORREF GetColor() const { return m_color; }
  void SetCurveColor(ARGB color) { m_curveColor = color; }
  ARGB GetCurveColor() const { return m_curveColor; }

  // Parameters; each setter stamps its item with g_bOnlineEdit.
  void SetLevel(int level);
  int GetLevel() const { return m_nLevel; }
  void SetOn(int on);
  int GetOn() const { return m_nOn; }
  void SetMode(int mode);
  int GetMode() const { return m_nMode; }
  void SetPolarity(int polarity);
  int GetPolarity() const { return m_nPolarity; }
  void SetDelay(int code);
  int GetDelay() const { return m_nDelay; }
  void SetGain(int code);  // gain-off = (code is 0)
  int GetGain() const { return m_bGainOff ? 0 : m_nGain; }
  void SetGainOff(BOOL off);
  BOOL IsGainOff() const { return m_bGainOff; }
  void SetNoiseGate(int value);
  int GetNoiseGate() const { return m_nNoiseGate; }
  void SetExtraValue(short value);
  short GetExtraValue() const { return m_nExtraValue; }
  void SetExtraByte1(int value);
  int GetExtraByte1() const { return m_nExtraByte1; }
  void SetExtraByte2(int value);
  int GetExtraByte2() const { return m_nExtraByte2; }
  void SetBasicItem(int item) { m_nBasicItem = item; }
  void SetNoiseGateItem(int item) { m_nNoiseGateItem = item; }
  void SetExtraItem(int item) { m_nExtraItem = item; }
  void SetNameItem(int item) { m_nNameItem = item; }
  BOOL UpdateAllBypass();
  BOOL IsAllBypassed() const { return m_bAllBypass; }

  // EQ access: bands 0-8, 9 high-pass, 10 low-pass.
  CKTVEQ& GetEQ() { return m_EQ; }
  const CKTVEQ& GetEQ() const { return m_EQ; }
  CFilter* GetEQBand(int i);
  CFilter* GetHighPass();
  CFilter* GetLowPass();

  // Stamps.
  int GetBasicStamp() const { return m_nBasicStamp; }
  int GetNameStamp() const { return m_nNameStamp; }
  int GetNoiseGateStamp() const { return m_nNoiseGateStamp; }
  int GetExtraStamp() const { return m_nExtraStamp; }
  void ResetStamps(int value);

  // Record (112 bytes) and item frames (the caller's queue owns a record).
  std::unique_ptr<CSendData> PackBasic(BOOL bFrame);
  std::unique_ptr<CSendData> PackCrossover(BOOL bFrame);
  std::unique_ptr<CSendData> PackNoiseGate(BOOL bFrame);
  std::unique_ptr<CSendData> PackExtra(BOOL bFrame);
  // Files keep the displayed frequencies (bDisplayedFreqs); the device and
  // the sends get the device ones (a glide step).
  void PackRecord(BOOL bDisplayedFreqs = FALSE);
  void LoadRecord(const BYTE* record);

  // Curve.
  void SetCurveRect(const CRect& rect);
  void RecalcCurve();
  const std::array<CPoint, FREQ_TABLE_SIZE>& GetCurvePoints() const { return m_curve.GetPoints(); }
  const std::array<PointF, FREQ_TABLE_SIZE>& GetCurvePointsF() const { return m_curve.GetPointsF(); }
  int GetBaseline() const { return m_curve.GetBaseline(); }

  // Texts of the parameter table.
  std::string GetLevelText() const;
  std::string GetGainText() const;
  std::string GetOnText() const;
  std::string GetNoiseGateText() const;
  std::string GetPolarityText() const;
  std::string GetDelayText() const;
  std::string GetExtraText() const;

private:
  BYTE* Record();
  std::unique_ptr<CSendData> ItemFrame(int item);
  void WriteCrossover(BYTE* item, BOOL bDisplayedFreqs);

  CChannelCurveState m_curve;

  CKTVEQ m_EQ;
  CChannelName m_name;
  int m_nNameItem = 13;
  int m_nLevel = 0;
  int m_nOn = 1;
  int m_nMode = 1;
  int m_nPolarity = 0;
  int m_nDelay = 0;
  int m_nGain = 400;
  BOOL m_bGainOff = FALSE;
  int m_nBasicItem = 9;
  int m_nNoiseGate = 40;
  int m_nNoiseGateItem = 11;
  short m_nExtraValue = 500;
  int m_nExtraByte1 = 0;
  int m_nExtraByte2 = 0;
  int m_nExtraItem = 12;
  int m_nChannelIndex = 0;
  COLORREF m_color = 0x3380FF;
  ARGB m_curveColor = g_clrMic1;
  int m_nBasicStamp = 0;
  int m_nNameStamp = 0;
  int m_nNoiseGateStamp = 0;
  int m_nExtraStamp = 0;
  BOOL m_bAllBypass = FALSE;
};
