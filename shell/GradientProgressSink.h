// A gradient progress bar as the link sees it (g_pUpdateProgress,
// g_pProgressCtrl): range and position go to the bar's thread-safe state,
// which tells the bar's window by a posted message; a position the bar
// already shows posts nothing, so replies that repeat it never wake the
// window thread. The sink may outlive
// the bar (a link thread may still hold it); while no bar is bound it keeps
// nothing.
#pragma once

#include <memory>
#include <mutex>

#include "link/ProgressSink.h"
#include "platform/PostedProgress.h"

class CGradientProgressSink : public IProgressSink {
public:
  CGradientProgressSink() = default;
  explicit CGradientProgressSink(std::shared_ptr<CPostedProgress> state) : m_state(std::move(state)) {}

  // The bar's state from now on (null: none).
  void Bind(std::shared_ptr<CPostedProgress> state);

  void SetRange(int lower, int upper) override;
  void SetPos(int pos) override;
  int GetPos() const override;
  int GetUpper() const override;

private:
  std::shared_ptr<CPostedProgress> State() const;

  mutable std::mutex m_mutex;
  std::shared_ptr<CPostedProgress> m_state;
};
