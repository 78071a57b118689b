// Helpers of the channel suites: channel objects built the way the model's
// channel lists build them, and generators of valid and hostile records.
#pragma once

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "model/DataDefine.h"
#include "model/Effect_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"

// Eight outputs as the output list makes them (EQ, role from g_SysData,
// channel index), registered in g_pOutChannel, each alone in its group.
class ChannelsOutputSet {
public:
  ChannelsOutputSet();
  ~ChannelsOutputSet();
  CKTV_OutData& operator[](int i) { return *m_outputs[i]; }
  // Puts the given outputs in one link group.
  void Link(std::initializer_list<int> outputs);

private:
  std::array<std::unique_ptr<CKTV_OutData>, OUT_CHANNEL_COUNT> m_outputs;
};

std::unique_ptr<CMusic_InData> ChannelsMakeMusic(int index);
std::unique_ptr<CMIC_InData> ChannelsMakeMic();

// The globals of the protocol, the shell and the model at their start values.
void ChannelsResetGlobals();

// Random records. Valid ones hold values the device sends (in-range bands,
// no Bessel cut filter with slope 0); hostile ones are random bytes.
class ChannelsRecordGen {
public:
  explicit ChannelsRecordGen(unsigned seed) : m_rng(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
  void ValidBand(BYTE* p);
  void ValidCrossover(BYTE* p);
  void RandomBytes(BYTE* p, int n);
  std::vector<BYTE> ValidOutRecord();
  std::vector<BYTE> ValidMusicRecord();
  std::vector<BYTE> ValidMicRecord();
  std::vector<BYTE> ValidEffectRecord();
  std::vector<BYTE> Hostile(int size);

private:
  std::mt19937 m_rng;
};
