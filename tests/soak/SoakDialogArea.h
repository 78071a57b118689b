// An area whose actions happen in a modal window: the window is opened by
// its button or command, used for a while through its controls (with link
// faults between the actions, as in the main window), checked against the
// model once the link is quiet, and closed as a person closes it.
#pragma once

#include "SoakArea.h"
#include "SoakWidgets.h"

#include <functional>
#include <set>

class QWidget;

class CDialogWindow;

class CSoakDialogArea : public CSoakArea {
public:
  using CSoakArea::CSoakArea;

protected:
  // `actions` random actions on the controls `allowed` lets through, each
  // one now and then followed by a link fault; stops early when the dialog ended.
  void UseWhileOpen(CDialogWindow& dialog, int actions, const CSoakWidgets::Filter& allowed = {});
  // The controls that hold, at the moment asked, an edit the dialog takes
  // only when one of its buttons applies it: what was typed there is not the
  // model's yet, and a reload rightly puts the model's back.
  using Unapplied = std::function<std::set<const QWidget*>()>;
  // With the faults cleared and the link up and quiet, the dialog loaded
  // again from the model (`reload`) must show what it showed, the controls
  // `unapplied` names left out; false when the link did not come back, so
  // nothing could be checked.
  bool CheckShowsModel(CDialogWindow& dialog, const char* name, const std::function<void()>& reload,
                       const std::set<const QWidget*>& enablingLeftOut = {}, const Unapplied& unapplied = {});
  // The dialog's close box, as the window manager's.
  void CloseByCloseBox(CDialogWindow& dialog);
};
