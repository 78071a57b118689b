// The device's effect block: name, eleven one-byte parameters in two groups,
// a three-band EQ with a high-pass and a low-pass, and its curve. No page
// edits it and nothing sends it; it lives in the current image and the
// preset files. A preset file's effect record survives a load and a save:
// a pack never overwrites an image record that changed since the block last
// matched it (a file brought it) unless the block itself was edited since.
#pragma once

#include <array>
#include <string>

#include "model/ChannelCurveState.h"
#include "model/ChannelName.h"
#include "model/DataDefine.h"
#include "model/KTVEQ.h"
#include "platform/WinTypes.h"

class CFilter;

class CEffect_Data {
public:
  static constexpr int BAND_COUNT = 3;

  CEffect_Data();
  CEffect_Data(const CEffect_Data&) = delete;
  CEffect_Data& operator=(const CEffect_Data&) = delete;

  // Record (152 bytes).
  void LoadFromDevice(const BYTE* record);
  // Files keep the displayed frequencies (bDisplayedFreqs).
  void StoreToDevice(BOOL bDisplayedFreqs = FALSE);
  void ResetStamps(int value);

  // EQ access: bands 0-2, 3 high-pass, 4 low-pass.
  CKTVEQ& GetEQ() { return m_EQ; }
  const CKTVEQ& GetEQ() const { return m_EQ; }
  int GetFilterCount() const { return m_EQ.GetSize(); }
  CFilter* GetFilter(int i);
  CFilter* GetHighPass() { return GetFilter(3); }
  CFilter* GetLowPass() { return GetFilter(4); }

  COLORREF GetLineColor() const { return m_lineColor; }
  ARGB GetCurveColor() const { return m_curveColor; }

  // Curve.
  void UpdateResponse();
  void SetGraphSize(const CRect& plot);
  const std::array<CPoint, FREQ_TABLE_SIZE>& GetCurvePoints() const { return m_curve.GetPoints(); }
  const std::array<PointF, FREQ_TABLE_SIZE>& GetCurvePointsF() const { return m_curve.GetPointsF(); }

  // Parameters; each setter stamps its group (or the name) with g_bOnlineEdit.
  const std::string& GetName() const { return m_name.GetText(); }
  BOOL SetName(const std::string& name);  // refused (FALSE) when it does not fit 8 bytes
  int GetBalance() const { return m_nBalance; }
  int GetDelayA() const { return m_nDelayA; }
  int GetLevelA1() const { return m_nLevelA1; }
  int GetLevelA2() const { return m_nLevelA2; }
  int GetValueA() const { return m_nValueA; }
  int GetTimeB() const { return m_nTimeB; }
  int GetLevelB1() const { return m_nLevelB1; }
  int GetValueB() const { return m_nValueB; }
  int GetLevelB2() const { return m_nLevelB2; }
  int GetLevelB3() const { return m_nLevelB3; }
  int GetDelayB() const { return m_nDelayB; }
  void SetBalance(int v) { SetGroupA(m_nBalance, v); }
  void SetDelayA(int v) { SetGroupA(m_nDelayA, v); }
  void SetLevelA1(int v) { SetGroupA(m_nLevelA1, v); }
  void SetLevelA2(int v) { SetGroupA(m_nLevelA2, v); }
  void SetValueA(int v) { SetGroupA(m_nValueA, v); }
  void SetTimeB(int v) { SetGroupB(m_nTimeB, v); }
  void SetLevelB1(int v) { SetGroupB(m_nLevelB1, v); }
  void SetValueB(int v) { SetGroupB(m_nValueB, v); }
  void SetLevelB2(int v) { SetGroupB(m_nLevelB2, v); }
  void SetLevelB3(int v) { SetGroupB(m_nLevelB3, v); }
  void SetDelayB(int v) { SetGroupB(m_nDelayB, v); }

  int GetNameStamp() const { return m_nNameStamp; }
  int GetGroupAStamp() const { return m_nGroupAStamp; }
  int GetGroupBStamp() const { return m_nGroupBStamp; }

  // Texts of the parameter table.
  std::string GetBalanceText() const;
  std::string GetDelayAText() const;
  std::string GetLevelA1Text() const;
  std::string GetLevelA2Text() const;
  std::string GetLevelB1Text() const;
  std::string GetLevelB2Text() const;
  std::string GetLevelB3Text() const;
  std::string GetValueAText() const;
  std::string GetValueBText() const;
  std::string GetTimeBText() const;
  std::string GetDelayBText() const;

private:
  void SetGroupA(int& field, int v);
  void SetGroupB(int& field, int v);
  void LoadCutFilters(const BYTE* item);
  void StoreCutFilters(BYTE* item, BOOL bDisplayedFreqs);
  void WriteRecord(BYTE* record, BOOL bDisplayedFreqs);
  void RememberImage();
  bool ImageChangedSinceSync() const;

  CChannelName m_name{"Effect"};
  int m_nBalance = 20;
  int m_nDelayA = 84;
  int m_nLevelA2 = 68;
  int m_nValueA = 0;
  int m_nLevelA1 = 50;
  int m_nLevelB3 = 50;
  int m_nTimeB = 18;
  int m_nLevelB1 = 50;
  int m_nValueB = 0;
  int m_nLevelB2 = 40;
  int m_nDelayB = 0;
  CKTVEQ m_EQ;
  CChannelCurveState m_curve;
  COLORREF m_lineColor = 255;
  ARGB m_curveColor = g_clrEffect;
  int m_nNameStamp = 0;
  int m_nGroupAStamp = 0;
  int m_nGroupBStamp = 0;

  // The image's effect record as the block last matched it, and whether the
  // block was edited since.
  std::array<BYTE, EFFECT_RECORD_SIZE> m_abySynced{};
  bool m_bEditedSinceSync = false;
};
