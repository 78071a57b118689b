// The numbers behind a progress bar that other threads move: range, step and
// position are atomic, and every change is announced to the bar's window by
// a posted message, so the window itself repaints on its own thread only.
// Any thread may call every operation; a post to a window that is gone is
// dropped (the target is the window's handle).
#pragma once

#include "MessageTarget.h"
#include "WinTypes.h"

#include <atomic>
#include <memory>

// The progress control's messages (what the window hears of a change).
constexpr UINT PBM_SETRANGE = 0x0400 + 1;
constexpr UINT PBM_SETPOS = 0x0400 + 2;
constexpr UINT PBM_SETSTEP = 0x0400 + 4;
constexpr UINT PBM_STEPIT = 0x0400 + 5;

class CPostedProgress {
public:
  explicit CPostedProgress(std::shared_ptr<CMessageTarget> window = nullptr) : m_window(std::move(window)) {}

  // Stores both bounds and moves the position to the lower one; posts
  // PBM_SETRANGE (lower, upper).
  void SetRange(int lower, int upper);
  // Clamps the value to the upper bound (not to the lower), stores it and
  // posts PBM_SETPOS (position); returns the post's result.
  BOOL SetPos(int pos);
  // Stores the step; returns the previous one.
  int SetStep(int step);
  // Adds the step to the position (clamped as SetPos does); returns the
  // previous position.
  int StepIt();

  int GetPos() const { return m_pos.load(); }
  int GetLower() const { return m_lower.load(); }
  int GetUpper() const { return m_upper.load(); }
  int GetStep() const { return m_step.load(); }

private:
  BOOL Announce(UINT msg, WPARAM wParam, LPARAM lParam) const;

  std::shared_ptr<CMessageTarget> m_window;
  std::atomic<int> m_lower{0};
  std::atomic<int> m_upper{100};
  std::atomic<int> m_step{10};
  std::atomic<int> m_pos{0};
};
