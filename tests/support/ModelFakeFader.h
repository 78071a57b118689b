// A fader that only records what the filter pushes to it, in order.
#pragma once

#include <vector>

#include "model/IFilterFader.h"

class CModelFakeFader : public IFilterFader {
public:
  void SetFreq(int hz) override { freqs.push_back(hz); }
  void SetValue(int code) override { values.push_back(code); }
  std::vector<int> freqs;
  std::vector<int> values;
};
