// The soak's message boxes: each box is answered at once with one of the
// answers its type offers, chosen by the step's generator, unless an action
// under way has set the answer it needs (the exit question answered so the
// program stays). Installed for its life; the rig's presenter comes back after.
#pragma once

#include "platform/qt/MessageBoxPresenter.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CSoakSession;

class CSoakMessageBoxes : public CMessageBoxPresenter {
public:
  using Policy = std::function<std::optional<int>(const MessageBoxRequest&)>;

  CSoakMessageBoxes(CSoakSession& session, CMessageBoxPresenter* restore);
  ~CSoakMessageBoxes() override;
  int Show(const MessageBoxRequest& request) override;

  // The answers a box of `type` offers.
  static std::vector<int> AnswersOf(UINT type);
  static const char* AnswerName(int answer);

  // Answers chosen by `policy` while the returned guard lives.
  class CScopedPolicy {
  public:
    CScopedPolicy(CSoakMessageBoxes& boxes, Policy policy);
    ~CScopedPolicy();

  private:
    CSoakMessageBoxes& m_boxes;
    Policy m_previous;
  };

  // Boxes shown so far, and the text of the last one.
  long Shown() const;
  std::string LastText() const;
  // Texts of boxes raised on another thread than the window thread's since
  // the last call (the program raises every box on the window thread).
  std::vector<std::string> TakeOffThreadBoxes();

private:
  CSoakSession& m_session;
  CMessageBoxPresenter* m_restore;
  mutable std::mutex m_mutex;
  Policy m_policy;
  long m_shown = 0;
  std::string m_lastText;
  std::vector<std::string> m_offThread;
};
