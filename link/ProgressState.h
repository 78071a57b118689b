// A thread-safe progress value: the bar's state without a window. The window
// layer's bars wrap one; headless runs and tests use it as it is.
#pragma once

#include <atomic>

#include "link/ProgressSink.h"

class CProgressState : public IProgressSink {
public:
  CProgressState(int lower = 0, int upper = 100) : m_nLower(lower), m_nUpper(upper) {}
  void SetRange(int lower, int upper) override;
  void SetPos(int pos) override;
  int GetPos() const override { return m_nPos.load(); }
  int GetUpper() const override { return m_nUpper.load(); }
  int GetLower() const { return m_nLower.load(); }

private:
  std::atomic<int> m_nLower;
  std::atomic<int> m_nUpper;
  std::atomic<int> m_nPos{0};
};
