// Shared by the page suites: typing into a field as a person does, clicking
// a control or a spin's arrow, stepping a delay field, dragging a fader's
// thumb or an EQ graph's handle, choosing in a drop-down list, walking the fields with the keys,
// and a delay put into the simulator's image.
#pragma once

#include "controls/BitmapSlider.h"
#include "controls/CFStatic.h"
#include "controls/ComBoxBtn.h"
#include "controls/DropListBox.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/Filter.h"
#include "protocol/PresetImage.h"
#include "tools/devsim/DevsimState.h"

#include <QLineEdit>
#include "support/QtInputExtras.h"

#include <QApplication>
#include <QClipboard>

#include <stdexcept>
#include <string>
#include <vector>

namespace pagekit {

// The control of `page` with id `id`, as the class the template makes it (a
// missing control, or one of another class, ends the test).
template <class T>
T& Control(CWindow& page, int id) {
  auto* control = dynamic_cast<T*>(page.GetDlgItem(id));
  if (!control) throw std::logic_error("the page has no such control " + std::to_string(id));
  return *control;
}

// Clicks the field, types the text over its selection and ends with `end`
// (Return or Tab), as a person does; the field commits when the page moves
// the focus on.
inline void TypeInto(CNumEdit& edit, const QString& text, Qt::Key end = Qt::Key_Return) {
  // A busy machine can take the activation away between steps: get it back first.
  ASSERT_TRUE(ShowActive(edit.window()));
  ASSERT_TRUE(GiveFocus(edit.LineEdit()));
  QWidget* w = QApplication::focusWidget();
  ASSERT_NE(w, nullptr);
  SendKey(w, Qt::Key_A, Qt::ControlModifier);
  TypeText(w, text);
  SendKeyStroke(w, end);
  PumpEvents();
}

// A press and release in the middle of `w`, its notices pumped.
inline void ClickOn(QWidget& w) {
  SendClick(&w, QPoint(w.width() / 2, w.height() / 2));
  PumpEvents();
}

// Clicks into the field, selects all of it and types the text over it, or
// pastes it (double-byte text gets into a numeric field no other way); the
// field keeps the focus.
inline void ClickAndEnter(CNumEdit& edit, const QString& text, bool paste = false) {
  ASSERT_TRUE(ShowActive(edit.window()));
  ClickOn(*edit.LineEdit());
  ASSERT_TRUE(PumpUntil([&] { return edit.HasFocus() != FALSE; }));
  QWidget* w = QApplication::focusWidget();
  SendKey(w, Qt::Key_A, Qt::ControlModifier);
  if (paste) {
    QApplication::clipboard()->setText(text);
    SendKeyStroke(w, Qt::Key_V, Qt::ControlModifier);
  } else {
    TypeText(w, text);
  }
}

// How a person leaves a field: Return, Tab, or a click into another field.
enum class LeaveBy { Return, Tab, Click };

inline const char* NameOf(LeaveBy by) {
  return by == LeaveBy::Return ? "Return" : by == LeaveBy::Tab ? "Tab" : "click";
}

// The focus leaves `edit` as `by` says (a click goes into `other`); returns
// once the field has let it go.
inline void Leave(CNumEdit& edit, LeaveBy by, CNumEdit& other) {
  ASSERT_TRUE(edit.HasFocus());
  if (by == LeaveBy::Click) {
    ClickOn(*other.LineEdit());
  } else {
    SendKeyStroke(QApplication::focusWidget(), by == LeaveBy::Return ? Qt::Key_Return : Qt::Key_Tab);
  }
  ASSERT_TRUE(PumpUntil([&] { return edit.HasFocus() == FALSE; }));
}

// Presses the thumb where it is, drags it to the position of `value` and lets go.
inline void DragFaderTo(CBitmapSlider& fader, int value) {
  const CFaderGeometry g = fader.Geometry();
  const int x = fader.width() / 2;
  const int start = fader.GetPos();
  fader.SetValue(value);  // the position the value takes on this fader
  const int target = fader.GetPos();
  fader.SetPos(start);
  const QPoint from(x, g.Pos2Pixel(start));
  const QPoint to(x, g.Pos2Pixel(target));
  SendMouseMove(&fader, from);
  SendMousePress(&fader, from);
  SendMouseMove(&fader, to, Qt::LeftButton);
  SendMouseRelease(&fader, to);
  PumpEvents();
}

// Presses the centre handle of a band or cut filter on the graph, drags it
// by `by` and lets go (the page hears of it at the graph's next tick).
inline void DragOnGraph(CFStatic& graph, const CFilter& element, QPoint by) {
  const CPoint c = element.GetCenterHandle().CenterPoint();
  const QPoint from(c.x, c.y);
  SendMouseMove(&graph, from);
  SendMousePress(&graph, from);
  SendMouseMove(&graph, from + by, Qt::LeftButton);
  SendMouseRelease(&graph, from + by);
}

// One press and release on a spin's upper (+1) or lower (-1) arrow.
inline void ClickSpinArrow(CNumSpin& spin, int arrow) {
  const QPoint at(spin.width() / 2, arrow > 0 ? 2 : spin.height() - 3);
  SendMousePress(&spin, at);
  SendMouseRelease(&spin, at);
  PumpEvents();
}

// Opens the list's popup with a press on its button and clicks row `row`;
// the page hears of the choice once the posted notice is pumped.
inline void ChooseInList(CComBoxBtn& list, int row) {
  SendClick(&list, QPoint(5, 5));
  ASSERT_TRUE(list.IsDropListShown());
  CDropListBox* items = list.GetListBox();
  const QPoint at = items->GetItemRect(row).center();
  SendMouseMove(items, at);
  SendClick(items, at);
  PumpEvents();
}

// Gives field `from` of `page` the focus, presses `key` there and returns
// the id of the page's control that holds the focus afterwards (0: none).
inline int FieldAfterKey(CWindow& page, int from, Qt::Key key) {
  CWindow* field = page.GetDlgItem(from);
  auto* edit = dynamic_cast<CEdit*>(field);
  EXPECT_TRUE(field && GiveFocus(edit ? static_cast<QWidget*>(edit->LineEdit()) : field)) << from;
  if (!QApplication::focusWidget()) return 0;
  SendKeyStroke(QApplication::focusWidget(), key);
  PumpEvents();
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (auto* window = dynamic_cast<CWindow*>(w); window && window->parentWidget() == &page) {
      return window->GetDlgCtrlID();
    }
  }
  return 0;
}

// Each band field of rows 0..rows-1 reports itself as a click into it does
// (WM_COMMAND with notification 0); `bases` are the fields' first ids.
inline void NoticeEveryBandField(CWindow& page, std::initializer_list<int> bases, int rows) {
  for (int row = 0; row < rows; ++row) {
    for (int base : bases) page.OnCommand(base + row, 0);
  }
}

// The 8 bytes a band item carries for the band as the model holds it now.
inline std::vector<BYTE> BandBytes(const CFilter& band) {
  const int gain = band.GetGainCode() + 400;
  const int bw = band.GetBwCode();
  return {static_cast<BYTE>(band.GetFreq() & 0xFF),
          static_cast<BYTE>(band.GetFreq() >> 8),
          static_cast<BYTE>(gain & 0xFF),
          static_cast<BYTE>(gain >> 8),
          static_cast<BYTE>(bw & 0xFF),
          static_cast<BYTE>(bw >> 8),
          band.GetSlopeByte(),
          band.GetTypeByte()};
}

// Puts an output's delay code into the device's current image.
inline void PutDelay(CDevsimState& s, int output, int code) {
  BYTE* at = s.current.data() + OutItemOffset(output, ITEM_BASIC);
  at[4] = static_cast<BYTE>(code & 0xFF);
  at[5] = static_cast<BYTE>(code >> 8);
}

// A person's step of a delay field: the field takes the focus and hears Up (+1) or Down (-1).
inline void StepField(CNumEdit& field, int step) {
  ASSERT_TRUE(ShowActive(field.window()));
  ASSERT_TRUE(GiveFocus(field.LineEdit()));
  SendKeyStroke(QApplication::focusWidget(), step > 0 ? Qt::Key_Up : Qt::Key_Down);
  PumpEvents();
}

// A band gain code other than the band's, as its fader and field offer it.
inline int OtherGain(const CFilter& band) { return band.GetGainCode() == 235 ? 165 : 235; }

// A gain code as the gain field is typed: "3.5" for code 235.
inline QString GainText(int code) { return QString::number((code - 200) / 10.0, 'f', 1); }

}  // namespace pagekit
