// Random but valid use of a window's controls through real input events:
// typing into fields (numbers near and far from what they hold, text a
// field must refuse), arrows of spins, drags and clicks and the wheel on
// faders, choices in drop-down lists, button clicks, drags on graphs, cells
// of grids and rows of lists, and keys to the field that has the focus.
// Only controls a person could reach are used: shown, enabled, inside the
// window acted on, and not left out by the caller.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CBitmapSlider;
class CComBoxBtn;
class CDialogWindow;
class CEdit;
class CGridCtrl;
class CListCtrl;
class CNumSpin;
class CSoakSession;
class CWindow;
class QWidget;

class CSoakWidgets {
public:
  // False for a control the caller leaves out.
  using Filter = std::function<bool(CWindow& control)>;

  // Every window of the program's own classes inside `root`, at any depth,
  // in creation order (found by their class, since they have no meta-object).
  static std::vector<CWindow*> WindowsIn(QWidget& root);
  // The controls of `surface` a person can reach now, in a stable order.
  static std::vector<CWindow*> Reachable(QWidget& surface, const Filter& allowed = {});
  // One action on one of them, chosen by the step's generator; false when
  // there was none to act on.
  static bool ActOnOne(CSoakSession& session, QWidget& surface, const Filter& allowed = {});
  // The same on one given control.
  static void ActOn(CSoakSession& session, CWindow& control);

  // The single actions.
  static void TypeInto(CSoakSession& session, CEdit& edit);
  static void ClickSpin(CSoakSession& session, CNumSpin& spin);
  static void UseFader(CSoakSession& session, CBitmapSlider& fader);
  static void Wheel(CSoakSession& session, QWidget& w);
  static void ChooseInList(CSoakSession& session, CComBoxBtn& list);
  static void ClickButton(CSoakSession& session, QWidget& button);
  static void DragInside(CSoakSession& session, QWidget& area);
  static void UseGrid(CSoakSession& session, CGridCtrl& grid);
  static void UseList(CSoakSession& session, CListCtrl& list);
  // A few navigation and editing keys to whatever holds the focus.
  static void PressKeys(CSoakSession& session);
  // The dialog's close box, as the window manager's: only once the dialog
  // takes input again (a transfer it started disables it meanwhile).
  static void CloseByCloseBox(CSoakSession& session, CDialogWindow& dialog);
  // What a person was in the middle of is done, as moving on to something
  // else does it: a drop list left open closes unchosen, the field being
  // typed into loses the focus (a typed edit commits, as a click elsewhere or
  // a popup taking the focus commits it), and an EQ graph tells its page of
  // a drag it has not told yet (a problem when it never does).
  static void FinishPendingInput(CSoakSession& session);

  // A text a person might type into `edit` now.
  static std::string TextToType(CSoakSession& session, CEdit& edit);
  // "COutputDlg 5203" style name of a control, for the journal.
  static std::string Describe(const QWidget& w);
};
