#include "WindowHooks.h"

#include "GestureGuard.h"
#include "InputMessage.h"
#include "Window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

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

bool IsPreTranslated(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: return true;
    default: return false;
  }
}

bool IsKey(QEvent::Type type) { return type == QEvent::KeyPress || type == QEvent::KeyRelease; }

bool InsideOurWindows(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (dynamic_cast<CWindow*>(w)) return true;
    if (w->isWindow()) return false;
  }
  return false;
}

bool IsStrictAncestor(const QWidget* ancestor, const QWidget* w) {
  for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
    if (p == ancestor) return true;
  }
  return false;
}

// An event the hooks have let through and are delivering themselves. While
// it is delivered Qt may hand the same event (keys) or a copy of it (mouse)
// on to the target's parents; those are part of it, not new input.
struct Delivery {
  const QEvent* event;
  QEvent::Type type;
  QPointer<QWidget> target;
};
std::vector<Delivery>& Deliveries() {
  static std::vector<Delivery> deliveries;
  return deliveries;
}

bool PartOfADelivery(const QEvent* event, const QWidget* receiver) {
  for (const Delivery& d : Deliveries()) {
    if (d.event == event) return true;
    if (d.type == event->type() && IsStrictAncestor(receiver, d.target)) return true;
  }
  return false;
}

// Qt gives the click focus before any hook runs; a hook may have moved it
// since, so the pressed Qt widget (or the nearest one above it that takes
// focus on clicks) gets it back, as its own press would take it. Our
// windows take the focus only in their own handling, as the classic
// windows do.
void GiveClickFocus(QWidget* target, const QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return;
  if (static_cast<const QMouseEvent*>(event)->button() != Qt::LeftButton) return;
  for (QWidget* w = target; w; w = w->parentWidget()) {
    if (dynamic_cast<CWindow*>(w)) return;
    if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
      if (!w->hasFocus()) w->setFocus(Qt::MouseFocusReason);
      return;
    }
    if (w->isWindow()) return;
  }
}

class CInputFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!receiver->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(receiver);
    if (CGestureGuard::Filter(target, event)) return true;
    // A disabled window (a transfer covers it) takes no key, as it takes no
    // click: neither its own key handling nor its dialog's (Return, Escape,
    // Tab) may act for a window nobody can use. Qt sends a window's keys
    // to the window itself once its focus has gone with its input.
    if (IsKey(event->type()) && !target->isEnabled()) return true;
    if (!IsPreTranslated(event->type())) return false;
    if (PartOfADelivery(event, target) || !InsideOurWindows(target)) return false;

    QPointer<QWidget> alive(target);
    if (CWindowHooks::PreTranslate(target, event) || !alive) return true;
    GiveClickFocus(target, event);
    if (!alive) return true;

    // Deliver it now, marked, so its passage to the parents is not taken
    // for new input; the original delivery then stops here.
    Deliveries().push_back({event, event->type(), alive});
    CCurrentModifiers modifiers(static_cast<QInputEvent*>(event)->modifiers());
    QCoreApplication::instance()->notify(target, event);
    Deliveries().pop_back();
    return true;
  }
};

}  // namespace

void CWindowHooks::Install() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || HookedApplication() == app) return;
  HookedApplication() = app;
  KnownFocus() = QApplication::focusWidget();
  QObject::connect(app, &QApplication::focusChanged, app, [](QWidget*, QWidget* now) {
    KnownFocus() = now;
    CGestureGuard::FocusMoved();
  });
  app->installEventFilter(new CInputFilter(app));
  QObject::connect(app, &QObject::destroyed, [] { HookedApplication() = nullptr; });
}

QWidget* CWindowHooks::FocusBefore() { return KnownFocus().data(); }

bool CWindowHooks::PreTranslate(QWidget* target, QEvent* event) {
  MSG msg;
  if (!MessageFromEvent(target, event, &msg)) return false;
  CCurrentModifiers modifiers(msg.modifiers);
  QPointer<QWidget> alive(target);
  for (QPointer<QWidget> w = target; w;) {
    QWidget* next = w->isWindow() ? nullptr : w->parentWidget();
    if (auto* window = dynamic_cast<CWindow*>(w.data())) {
      if (window->PreTranslateMessage(&msg)) return true;
      // A hook that destroyed the target has ended the input.
      if (!alive) return true;
    }
    if (!w) break;
    w = next;
  }
  return false;
}
