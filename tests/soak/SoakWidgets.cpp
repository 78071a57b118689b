// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakWidgets.h"

#include "SoakSession.h"

#include "controls/BitmapSlider.h"
#include "controls/CFStatic.h"
#include "controls/ComBoxBtn.h"
#include "controls/DropListBox.h"
#include "controls/DropListWnd.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "grid/GridCtrl.h"
#include "grid/ListCtrl.h"
#include "pages/PageTestKit.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Window.h"
#include "shell/QRB517View.h"
#include "support/QtTestApp.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace {

// A bound only for a hang: a transfer on a busy machine takes seconds.
constexpr int kInputBackBoundMs = 120000;
// A bound only for a hang: a graph's notice waits for its timer's next tick.
constexpr int kNoticeBoundMs = 60000;

QPoint Centre(const QWidget& w) { return QPoint(w.width() / 2, w.height() / 2); }

// The max with 1 keeps each bound at least 1 when the width or height is zero.
QPoint RandomPointIn(CSoakRandom& random, const QWidget& w) {
  return QPoint(random.Below(std::max(1, w.width())), random.Below(std::max(1, w.height())));
}

// The window `w` sits in is the one acted on and is active, so its fields take the focus.
bool MakeActive(QWidget& w) {
  // ShowActive runs only when another window is active, and its result tells whether the window
  // could be brought to the front.
  if (QApplication::activeWindow() == w.window()) return true;
  return ShowActive(w.window());
}

std::string FormatNumber(double v, int decimals) {
  char text[64];
  // The decimals are taken from the argument: for example, 2.5 with 1 gives "2.5" and 640 with 0
  // gives "640".
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A number near the one shown, one far from it, or text the field must refuse.
std::string NumberToType(CSoakRandom& random, const std::string& shown) {
  char* end = nullptr;
  // A field that starts with no number, such as "OFF" or an empty one, leaves end at the start.
  // That makes it unreadable, and its "near" choice gets weight 0.
  const double now = std::strtod(shown.c_str(), &end);
  const bool readable = end && end != shown.c_str();
  static const char* const kOdd[] = {"", "-", ".", "abc", "1.2.3", "99999", "-99999", "0", "-0", "1e3", "OFF", " 7 "};
  // The four choices are a value near the current one, a small integer, a large integer, or one of
  // the odd texts.
  switch (random.Weighted({readable ? 45 : 0, 30, 15, 10})) {
    case 0: {
      const double step = random.Pick(std::vector<double>{0.1, 0.5, 1, 2, 5, 10, 100});
      // For example, shown "640" with step 10 and a factor of 3 gives 670, printed "670". With
      // step 0.5 and a factor of -2 it gives 639, printed with one decimal as "639.0".
      const double v = now + step * random.Between(-6, 6);
      return FormatNumber(v, step < 1 ? 1 : 0);
    }
    case 1: return std::to_string(random.Between(-40, 40));
    case 2: return std::to_string(random.Between(20, 20000));
    default: return kOdd[random.Below(static_cast<int>(std::size(kOdd)))];
  }
}

std::string WordToType(CSoakRandom& random) {
  static const char* const kWords[] = {"Rock", "Pop",  "x", "  ", "Jazz 2", "Hall-B", "ABCDEFGHIJKLMNOPQ",
                                       "a.b",  "中文", "Ö"};
  std::string word = kWords[random.Below(static_cast<int>(std::size(kWords)))];
  // Adding a number some of the time makes repeated words still give different names.
  if (random.Chance(30)) word += std::to_string(random.Below(100));
  return word;
}

}  // namespace

// The type name that typeid gives starts with the length digits of the mangled name, as in
// "7CNumEdit", and these are stripped. A CWindow also gets its dialog id, as in "CNumEdit 5203".
std::string CSoakWidgets::Describe(const QWidget& w) {
  const auto* window = dynamic_cast<const CWindow*>(&w);
  std::string name = typeid(w).name();
  // The mangled name's digits lead; the class name is what the journal reads.
  while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))) name.erase(0, 1);
  return name + (window ? " " + std::to_string(window->GetDlgCtrlID()) : std::string());
}

std::vector<CWindow*> CSoakWidgets::WindowsIn(QWidget& root) {
  std::vector<CWindow*> windows;
  // findChildren searches at any depth. Only widgets that cast to CWindow are kept, since only
  // those have a dialog id.
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (auto* window = dynamic_cast<CWindow*>(w)) windows.push_back(window);
  }
  return windows;
}

std::vector<CWindow*> CSoakWidgets::Reachable(QWidget& surface, const Filter& allowed) {
  std::vector<CWindow*> reachable;
  for (CWindow* w : WindowsIn(surface)) {
    // Controls inside another top-level window (a child dialog or popup) are skipped, as are
    // hidden, disabled or zero-sized ones, so a click never lands where a person could not click.
    if (w->window() != surface.window() || !w->isVisible() || !w->isEnabled() || w->width() <= 0 || w->height() <= 0)
      continue;
    // The list inside a drop list is reached through its button.
    if (dynamic_cast<CDropListBox*>(w) || dynamic_cast<CDropListWnd*>(w)) continue;
    if (allowed && !allowed(*w)) continue;
    reachable.push_back(w);
  }
  return reachable;
}

bool CSoakWidgets::ActOnOne(CSoakSession& session, QWidget& surface, const Filter& allowed) {
  // The list is rebuilt on each call, so controls that were hidden or disabled by the previous
  // action are not picked.
  const std::vector<CWindow*> reachable = Reachable(surface, allowed);
  if (reachable.empty()) return false;
  ActOn(session, *session.Random().Pick(reachable));
  return true;
}

void CSoakWidgets::ActOn(CSoakSession& session, CWindow& control) {
  CSoakRandom& random = session.Random();
  session.Journal().Note(Describe(control) + ":");
  // The casts are tried in this order, and the first that matches decides. An edit is typed into
  // 80% of the time; otherwise it gets a wheel or a click, with equal chance.
  if (auto* edit = dynamic_cast<CEdit*>(&control)) {
    if (random.Chance(80)) return TypeInto(session, *edit);
    return random.Chance(50) ? Wheel(session, control) : ClickButton(session, control);
  }
  if (auto* spin = dynamic_cast<CNumSpin*>(&control)) return ClickSpin(session, *spin);
  if (auto* fader = dynamic_cast<CBitmapSlider*>(&control)) return UseFader(session, *fader);
  if (auto* list = dynamic_cast<CComBoxBtn*>(&control)) return ChooseInList(session, *list);
  if (auto* grid = dynamic_cast<CGridCtrl*>(&control)) return UseGrid(session, *grid);
  if (auto* rows = dynamic_cast<CListCtrl*>(&control)) return UseList(session, *rows);
  if (dynamic_cast<CFStatic*>(&control)) return DragInside(session, control);
  // Any other control (buttons and the like) gets a few keys 8% of the time and a click otherwise.
  if (random.Chance(8)) return PressKeys(session);
  ClickButton(session, control);
}

std::string CSoakWidgets::TextToType(CSoakSession& session, CEdit& edit) {
  if (dynamic_cast<CNumEdit*>(&edit)) return NumberToType(session.Random(), edit.GetWindowText());
  return WordToType(session.Random());
}

void CSoakWidgets::TypeInto(CSoakSession& session, CEdit& edit) {
  CSoakRandom& random = session.Random();
  QLineEdit* line = edit.LineEdit();
  // The typing needs a line edit, an active window and the focus. Without any of these the keys
  // would go elsewhere, so the step only notes that it had no focus.
  if (!line || !MakeActive(edit) || !GiveFocus(line)) {
    session.Journal().Note("(no focus)");
    return;
  }
  const std::string text = TextToType(session, edit);
  // Ctrl+A selects the current text so that the typed text replaces it instead of being added to
  // it.
  SendKey(line, Qt::Key_A, Qt::ControlModifier);
  TypeText(line, QString::fromStdString(text));
  static const int kEnds[] = {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Escape, 0};
  // An end key of 0 sends no key at all, leaving the edit uncommitted until FinishPendingInput or
  // a later click takes the focus. The key goes to whatever holds the focus after typing.
  const int end = kEnds[random.Weighted({55, 20, 5, 20})];
  if (end != 0 && QApplication::focusWidget()) SendKeyStroke(QApplication::focusWidget(), end);
  session.Journal().Note("typed \"" + text + "\"" +
                         (end == Qt::Key_Return   ? " Return"
                          : end == Qt::Key_Tab    ? " Tab"
                          : end == Qt::Key_Escape ? " Escape"
                                                  : ""));
  PumpEvents();
}

void CSoakWidgets::ClickSpin(CSoakSession& session, CNumSpin& spin) {
  const int arrow = session.Random().Chance(50) ? 1 : -1;
  const int times = session.Random().Between(1, 3);
  for (int i = 0; i < times; ++i) pagekit::ClickSpinArrow(spin, arrow);
  session.Journal().Note("arrow " + std::string(arrow > 0 ? "up" : "down") + " x" + std::to_string(times));
}

void CSoakWidgets::UseFader(CSoakSession& session, CBitmapSlider& fader) {
  CSoakRandom& random = session.Random();
  const CFaderGeometry g = fader.Geometry();
  const int x = fader.width() / 2;
  switch (random.Weighted({60, 20, 20})) {
    case 0: {
      // The drag runs along the middle line from the knob's present pixel to the target's, with
      // the left button held at the midpoint and at the end, as a person's drag moves.
      const int target = random.Between(g.LowestPos(), g.HighestPos());
      const QPoint from(x, g.Pos2Pixel(fader.GetPos()));
      const QPoint to(x, g.Pos2Pixel(target));
      SendMouseMove(&fader, from);
      SendMousePress(&fader, from);
      SendMouseMove(&fader, (from + to) / 2, Qt::LeftButton);
      SendMouseMove(&fader, to, Qt::LeftButton);
      SendMouseRelease(&fader, to);
      session.Journal().Note("dragged to " + std::to_string(target));
      break;
    }
    case 1: {
      const QPoint at = RandomPointIn(random, fader);
      SendClick(&fader, at);
      session.Journal().Note("clicked at y " + std::to_string(at.y()));
      break;
    }
    // Wheel pumps events itself, so this case returns and skips the pump below.
    default: Wheel(session, fader); return;
  }
  PumpEvents();
}

void CSoakWidgets::Wheel(CSoakSession& session, QWidget& w) {
  // Each notch is 120 units. A factor of 0 becomes one notch up, so the wheel always moves: for
  // example, a factor of -2 sends -240.
  const int delta = 120 * session.Random().Between(-3, 3);
  SendWheel(&w, Centre(w), delta == 0 ? 120 : delta);
  session.Journal().Note("wheel " + std::to_string(delta == 0 ? 120 : delta));
  PumpEvents();
}

void CSoakWidgets::ChooseInList(CSoakSession& session, CComBoxBtn& list) {
  CSoakRandom& random = session.Random();
  // A click near the top-left corner opens the drop list. The checks below handle the case where
  // it did not open.
  SendClick(&list, QPoint(5, 5));
  PumpEvents();
  CDropListBox* items = list.GetListBox();
  if (!list.IsDropListShown() || !items) {
    session.Journal().Note("list did not open");
    return;
  }
  // An empty list cannot take a choice, so it is closed with Escape, as is 10% of the other lists,
  // to test leaving without a choice.
  if (items->GetCount() == 0 || random.Chance(10)) {
    SendKeyStroke(list.GetDropList(), Qt::Key_Escape);
    session.Journal().Note("list closed without a choice");
  } else {
    const int row = random.Below(items->GetCount());
    // The click lands at the centre of the row's rectangle. The mouse move comes first, so the row
    // under the pointer is highlighted the way a person's pointer would highlight it.
    const QPoint at = items->GetItemRect(row).center();
    SendMouseMove(items, at);
    SendClick(items, at);
    session.Journal().Note("chose row " + std::to_string(row));
  }
  PumpEvents();
  // A header row keeps the list open: it goes as a click outside it would.
  if (list.IsDropListShown()) SendKeyStroke(list.GetDropList(), Qt::Key_Escape);
}

void CSoakWidgets::ClickButton(CSoakSession& session, QWidget& button) {
  CSoakRandom& random = session.Random();
  // The three actions are a click, a double click and a right click, weighted 85, 8 and 7.
  switch (random.Weighted({85, 8, 7})) {
    case 0:
      SendMouseMove(&button, Centre(button));
      SendClick(&button, Centre(button));
      session.Journal().Note("click");
      break;
    case 1:
      DoubleClick(&button, Centre(button));
      session.Journal().Note("double click");
      break;
    default:
      SendClick(&button, Centre(button), Qt::RightButton);
      session.Journal().Note("right click");
      break;
  }
  PumpEvents();
}

void CSoakWidgets::DragInside(CSoakSession& session, QWidget& area) {
  CSoakRandom& random = session.Random();
  const QPoint from = RandomPointIn(random, area);
  const QPoint to = RandomPointIn(random, area);
  SendMouseMove(&area, from);
  SendMousePress(&area, from);
  SendMouseMove(&area, (from + to) / 2, Qt::LeftButton);
  SendMouseMove(&area, to, Qt::LeftButton);
  SendMouseRelease(&area, to);
  session.Journal().Note("dragged " + std::to_string(from.x()) + "," + std::to_string(from.y()) + " to " +
                         std::to_string(to.x()) + "," + std::to_string(to.y()));
  PumpEvents();
}

void CSoakWidgets::UseGrid(CSoakSession& session, CGridCtrl& grid) {
  CSoakRandom& random = session.Random();
  // An empty grid, or a cell whose rectangle cannot be had, gets a plain click instead.
  if (grid.GetRowCount() == 0 || grid.GetColumnCount() == 0) return ClickButton(session, grid);
  const int row = random.Below(grid.GetRowCount());
  const int col = random.Below(grid.GetColumnCount());
  GridRect rect;
  if (!grid.GetCellRect(row, col, &rect)) return ClickButton(session, grid);
  // The point is the centre of the cell, from the halves of its left and right and of its top and
  // bottom.
  const QPoint at((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  switch (random.Weighted({45, 20, 15, 20})) {
    case 0: SendClick(&grid, at); break;
    case 1: DoubleClick(&grid, at); break;
    case 2: SendClick(&grid, at, Qt::RightButton); break;
    default:
      // The click moves the focus to the cell, so the keys that follow reach the grid.
      SendClick(&grid, at);
      PressKeys(session);
      break;
  }
  session.Journal().Note("cell " + std::to_string(row) + "," + std::to_string(col));
  PumpEvents();
}

void CSoakWidgets::UseList(CSoakSession& session, CListCtrl& list) {
  CSoakRandom& random = session.Random();
  if (list.GetItemCount() == 0) return ClickButton(session, list);
  const int row = random.Below(list.GetItemCount());
  QRect rect;
  if (!list.GetItemRect(row, &rect, LVIR_BOUNDS)) return ClickButton(session, list);
  // x is random across the row's width and y is at its middle, so clicks land on different columns
  // of the row.
  const QPoint at(rect.left() + random.Below(std::max(1, rect.width())), rect.center().y());
  if (random.Chance(80)) {
    SendClick(&list, at);
  } else {
    DoubleClick(&list, at);
  }
  session.Journal().Note("row " + std::to_string(row));
  PumpEvents();
}

void CSoakWidgets::CloseByCloseBox(CSoakSession& session, CDialogWindow& dialog) {
  if (dialog.IsEnded()) return;
  // The close waits until the dialog is enabled or has ended, for at most 120 s. When the wait
  // runs out, it is a problem, but the close is still tried unless the dialog has ended meanwhile.
  if (!PumpUntil([&dialog] { return dialog.isEnabled() || dialog.IsEnded(); }, kInputBackBoundMs)) {
    session.Problem("dialog " + std::to_string(dialog.GetDlgCtrlID()) + " stayed disabled");
  }
  if (dialog.IsEnded()) return;
  dialog.close();
  PumpEvents();
}

void CSoakWidgets::FinishPendingInput(CSoakSession& session) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // An open drop list is dismissed without a choice, before the focus is cleared.
    if (auto* list = dynamic_cast<CDropListWnd*>(top); list && list->isVisible()) list->Dismiss();
  }
  // Clearing the focus commits a typed edit that was left without an end key.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  // A graph tells its page of a drag on its next tick, as a person would see
  // the fields follow a moment later.
  for (CWindow* w : WindowsIn(*session.View().window())) {
    const auto* graph = dynamic_cast<CFStatic*>(w);
    // Each graph is given up to 60 s for the notice it still holds. Graphs with no notice pending
    // pass at once.
    if (graph && !PumpUntil([graph] { return !graph->IsNoticePending(); }, kNoticeBoundMs))
      session.Problem("a drag on EQ graph " + std::to_string(graph->GetDlgCtrlID()) + " never reached its page");
  }
  PumpEvents();
}

void CSoakWidgets::PressKeys(CSoakSession& session) {
  static const int kKeys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right,
                              Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Tab,  Qt::Key_Return,
                              Qt::Key_Escape, Qt::Key_Home,     Qt::Key_End,  Qt::Key_Delete};
  CSoakRandom& random = session.Random();
  // From one to four keys are pressed, with Shift 10% of the time. The sequence stops at the first
  // key with no focus, since the keys after it would reach nothing.
  const int count = random.Between(1, 4);
  std::string keys;
  for (int i = 0; i < count; ++i) {
    const int key = kKeys[random.Below(static_cast<int>(std::size(kKeys)))];
    const Qt::KeyboardModifiers modifiers = random.Chance(10) ? Qt::ShiftModifier : Qt::NoModifier;
    if (!TypeKey(key, modifiers)) {
      keys += " (no focus)";
      break;
    }
    // QKeySequence gives the key's readable name, for example "Shift+Tab", for the journal.
    keys += " " + QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key))).toString().toStdString();
    PumpEvents();
  }
  session.Journal().Note("keys" + keys);
}

#endif
