// Message boxes in a test: each one recorded and answered from a queue, so
// no test waits on a person.
#pragma once

#include "platform/qt/MessageBoxPresenter.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Records every box; answers from the queue, else the box's negative answer.
class CRecordingMessageBoxPresenter : public CMessageBoxPresenter {
public:
  int Show(const MessageBoxRequest& request) override;
  std::vector<MessageBoxRequest> Seen() const;
  std::vector<std::string> Texts() const;
  void Answer(int answer);
  void Clear();
  // The most boxes that were open at once (2: one was shown over another).
  int DeepestNesting() const;

  // Runs inside Show while the box is open, before it answers: what happens
  // while a person looks at the box (events pumped, the device lost, ...).
  std::function<void(const MessageBoxRequest&)> whileOpen;

private:
  mutable std::mutex m_mutex;
  std::vector<MessageBoxRequest> m_seen;
  std::deque<int> m_answers;
  int m_open = 0;
  int m_deepest = 0;
};

// Installs the presenter for its life.
class CScopedPresenter {
public:
  explicit CScopedPresenter(CMessageBoxPresenter* presenter) { SetMessageBoxPresenter(presenter); }
  ~CScopedPresenter() { SetMessageBoxPresenter(nullptr); }
};
