// The firmware-update dialog's progress bar as the link sees it
// (g_pUpdateProgress): range and position go to the bar's thread-safe state,
// which tells the bar's window by a posted message. Like the status line it
// outlives every dialog; while no bar is bound it keeps nothing.
#pragma once

#include <memory>
#include <mutex>

#include "link/ProgressSink.h"
#include "platform/PostedProgress.h"

class CGradientProgressSink : public IProgressSink {
public:
  static CGradientProgressSink& Instance();

  // The bar's state from now on (null: none).
  void Bind(std::shared_ptr<CPostedProgress> state);

  void SetRange(int lower, int upper) override;
  void SetPos(int pos) override;
  int GetPos() const override;
  int GetUpper() const override;

private:
  CGradientProgressSink() = default;
  std::shared_ptr<CPostedProgress> State() const;

  mutable std::mutex m_mutex;
  std::shared_ptr<CPostedProgress> m_state;
};
