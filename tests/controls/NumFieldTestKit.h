// Shared by the numeric-field, spin and small-edit suites: the notices a
// page receives, recorded in order with their posted or sent way. (Typing
// and double clicks are QtTestApp.h's TypeText and DoubleClick.)
#pragma once

#include "support/QtTestApp.h"

#include "controls/ChangeNotice.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "platform/qt/Window.h"

#include <QApplication>

#include <string>
#include <vector>

namespace numkit {

// A notice as the page receives it.
struct Notice {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool sent;
  bool operator==(const Notice& o) const {
    return msg == o.msg && wParam == o.wParam && lParam == o.lParam && sent == o.sent;
  }
};

inline std::vector<Notice> NoticesOf(const CRecordingTarget& target) {
  std::vector<Notice> out;
  for (const auto& m : target.Messages()) out.push_back({m.msg, m.wParam, m.lParam, m.sent});
  return out;
}

inline void PrintTo(const Notice& n, std::ostream* os) {
  *os << (n.sent ? "sent " : "posted ") << "0x" << std::hex << n.msg << std::dec << " (" << n.wParam << ", " << n.lParam
      << ")";
}

// The change notice a control sends: WM_COMMAND (id, 0) with its handle bits.
inline Notice ChangeNoticeOf(const CWindow& control, int id) {
  return {WM_COMMAND, static_cast<WPARAM>(id), LowHandleBits(control), true};
}
inline Notice EditMove(int id, UINT vk) {
  return {WM_EDIT_MOVE, static_cast<WPARAM>(id), static_cast<LPARAM>(vk), false};
}
inline Notice LinkedSpin(int id, int step) {
  return {WM_LINKED_SPIN, static_cast<WPARAM>(id), static_cast<LPARAM>(step), false};
}

}  // namespace numkit
