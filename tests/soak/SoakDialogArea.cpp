// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakDialogArea.h"

#include "SoakSession.h"
#include "SoakSnapshot.h"

#include "platform/qt/DialogWindow.h"
#include "support/QtTestApp.h"

#include <QApplication>

namespace {

// How long a device plugged in again takes to be read and online on a busy
// machine: a link not back by then is not coming back while the dialog is open.
constexpr int kDeviceBackBoundMs = 5000;

}  // namespace

void CSoakDialogArea::UseWhileOpen(CDialogWindow& dialog, int actions, const CSoakWidgets::Filter& allowed) {
  CSoakSession& s = Session();
  for (int i = 0; i < actions && !dialog.IsEnded(); ++i) {
    if (s.disturb && s.Random().Chance(8)) {
      s.disturb();
      continue;
    }
    if (!CSoakWidgets::ActOnOne(s, dialog, allowed)) break;
    s.Journal().Count(std::string("actions: ") + Name());
  }
}

bool CSoakDialogArea::CheckShowsModel(CDialogWindow& dialog, const char* name, const std::function<void()>& reload,
                                      const std::set<const QWidget*>& enablingLeftOut, const Unapplied& unapplied) {
  CSoakSession& s = Session();
  if (dialog.IsEnded()) return false;
  // A field being typed into is left as a person leaves it, by moving on.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  // The main window is out of reach while the dialog is open: the link comes
  // back by itself (a device plugged in again) or not at all.
  s.calmLink();
  if (!PumpUntil(s.online, kDeviceBackBoundMs) || !s.waitUntilQuiet()) {
    s.Journal().Count(std::string("checks skipped: ") + name);
    return false;
  }
  const std::set<const QWidget*> leftOut = unapplied ? unapplied() : std::set<const QWidget*>();
  const CSoakSnapshot shown = CSoakSnapshot::Of(dialog, enablingLeftOut, leftOut);
  reload();
  PumpEvents();
  for (const std::string& difference : shown.DifferencesTo(CSoakSnapshot::Of(dialog, enablingLeftOut, leftOut)))
    s.Problem(std::string(name) + " showed what the model does not hold: " + difference);
  s.Journal().Count(std::string("checks: ") + name);
  return true;
}

void CSoakDialogArea::CloseByCloseBox(CDialogWindow& dialog) { CSoakWidgets::CloseByCloseBox(Session(), dialog); }

#endif
