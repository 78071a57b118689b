#include "WindowHooks.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Follows QApplication::focusChanged, which Qt emits after the focus-out and
// focus-in events: while those run, this still names the old focus.
QPointer<QWidget>& KnownFocus() {
  static QPointer<QWidget> focus;
  return focus;
}

QCoreApplication*& HookedApplication() {
  static QCoreApplication* app = nullptr;
  return app;
}

}  // namespace

void CWindowHooks::Install() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || HookedApplication() == app) return;
  HookedApplication() = app;
  KnownFocus() = QApplication::focusWidget();
  QObject::connect(app, &QApplication::focusChanged, app, [](QWidget*, QWidget* now) { KnownFocus() = now; });
  QObject::connect(app, &QObject::destroyed, [] { HookedApplication() = nullptr; });
}

QWidget* CWindowHooks::FocusBefore() { return KnownFocus().data(); }
