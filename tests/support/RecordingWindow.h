// A parent window for control suites that records every message it gets,
// posted or sent, in order.
#pragma once

#include "platform/Messages.h"
#include "platform/qt/Window.h"

#include <utility>
#include <vector>

class CRecordingWindow : public CWindow {
public:
  struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  using CWindow::CWindow;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    messages.push_back({msg, wParam, lParam});
    return CWindow::OnMessage(msg, wParam, lParam);
  }
  bool OnCommand(int, UINT) override { return true; }

  std::vector<Message> Of(UINT msg) const {
    std::vector<Message> out;
    for (const auto& m : messages)
      if (m.msg == msg) out.push_back(m);
    return out;
  }
  size_t Count(UINT msg) const { return Of(msg).size(); }
  // WM_COMMAND notices as (control id, notification code).
  std::vector<std::pair<int, UINT>> Commands() const {
    std::vector<std::pair<int, UINT>> out;
    for (const auto& m : Of(WM_COMMAND)) out.push_back({LOWORD(m.wParam), HIWORD(m.wParam)});
    return out;
  }

  std::vector<Message> messages;
};
