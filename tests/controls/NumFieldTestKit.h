// Shared by the numeric-field, spin and small-edit suites: typing text at
// the focus widget, a whole double click, and the notices a page receives,
// recorded in order with their posted or sent way.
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

inline Qt::Key KeyOf(QChar c) {
  const char16_t u = c.toUpper().unicode();
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) return static_cast<Qt::Key>(u);
  switch (u) {
    case '.': return Qt::Key_Period;
    case '-': return Qt::Key_Minus;
    case ' ': return Qt::Key_Space;
    default: return Qt::Key_unknown;
  }
}

// Types each character as its own key at the widget that has the focus
// (characters without a key of their own come as text alone).
inline void TypeText(const QString& text) {
  for (QChar c : text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no widget has the focus";
    SendKey(w, KeyOf(c), Qt::NoModifier, QString(c));
    SendKeyRelease(w, KeyOf(c), Qt::NoModifier, QString(c));
  }
}

// The whole of a double click: both clicks, with the double-click event between.
inline void DoubleClick(QWidget* w, QPoint pos) {
  SendClick(w, pos);
  SendDoubleClick(w, pos);
  SendMouseRelease(w, pos);
}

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
