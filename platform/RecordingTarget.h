// A message target for tests and headless runs: remembers every message it
// was given, in order, and lets a test wait for one to arrive.
#pragma once

#include "MessageTarget.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

struct RecordedMessage {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool sent;  // true for Send, false for Post
};

class CRecordingTarget : public CMessageTarget {
public:
  BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;

  std::vector<RecordedMessage> Messages() const;
  std::vector<RecordedMessage> MessagesOf(UINT msg) const;
  size_t Count(UINT msg) const;
  void Clear();
  // Waits until at least `count` messages `msg` have arrived; false on
  // time-out (the default bound only catches a hang on a busy machine).
  bool WaitFor(UINT msg, size_t count = 1, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

  // Value Send returns (tests may need a particular answer).
  LRESULT sendResult = 0;

private:
  void Record(const RecordedMessage& m);
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_arrived;
  std::vector<RecordedMessage> m_messages;
};
