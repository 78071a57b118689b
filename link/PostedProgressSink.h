// The link's view of a window's progress bar: the bar keeps its numbers in a
// CPostedProgress that any thread may move, and this sink hands the link
// that state. A position the bar already shows posts nothing, so a reply
// that repeats the position (every idle poll) never wakes the UI thread.
#pragma once

#include "link/ProgressSink.h"
#include "platform/PostedProgress.h"

#include <memory>

class CPostedProgressSink : public IProgressSink {
public:
  explicit CPostedProgressSink(std::shared_ptr<CPostedProgress> state) : m_state(std::move(state)) {}

  void SetRange(int lower, int upper) override { m_state->SetRange(lower, upper); }
  void SetPos(int pos) override;
  int GetPos() const override { return m_state->GetPos(); }
  int GetUpper() const override { return m_state->GetUpper(); }

private:
  std::shared_ptr<CPostedProgress> m_state;
};
