#include "GestureGuard.h"

#include "GestureState.h"
#include "Window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

struct Gestures {
  CGestureState state;
  // The state's widgets, held so that one that goes is forgotten.
  QPointer<QWidget> mouseHolder;
  QPointer<QWidget> keyHolder;
  // Widgets whose mouse gesture lost its input, their end not yet delivered.
  std::vector<QPointer<QWidget>> ending;
};

Gestures& Current() {
  static Gestures gestures;
  return gestures;
}

// A widget that went is forgotten before any event is weighed, so another
// made at its address is never taken for it.
void ForgetWidgetsThatWent(Gestures& g) {
  if (g.state.MouseHolder() && !g.mouseHolder) g.state.Forget(g.state.MouseHolder());
  if (g.state.KeyHolder() && !g.keyHolder) g.state.Forget(g.state.KeyHolder());
  std::erase_if(g.ending, [](const QPointer<QWidget>& w) { return w.isNull(); });
}

void Follow(Gestures& g) {
  g.mouseHolder = static_cast<QWidget*>(const_cast<void*>(g.state.MouseHolder()));
  g.keyHolder = static_cast<QWidget*>(const_cast<void*>(g.state.KeyHolder()));
}

// `w` is the holder or contains it (Qt hands ignored input on to the parents).
bool OnOrAround(const QWidget* w, const QWidget* holder) { return holder && (w == holder || w->isAncestorOf(holder)); }

// The held button comes up away from the holder: each window from the
// holder outwards hears it until one takes it, as Qt passes on a release.
void EndMouseGesture(const QPointer<QWidget>& holder, Qt::MouseButton button) {
  for (QPointer<QWidget> w = holder; w;) {
    auto* window = dynamic_cast<CWindow*>(w.data());
    if (!window) return;
    const QPointF away(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, away, w->mapToGlobal(away), button, Qt::NoButton, Qt::NoModifier);
    release.setAccepted(true);
    window->OnCancelMode(release);
    if (release.isAccepted() || !w || w->isWindow()) return;
    w = w->parentWidget();
  }
}

void DeliverEnd(const QPointer<QWidget>& holder, Qt::MouseButton button) {
  Gestures& g = Current();
  std::erase_if(g.ending, [&](const QPointer<QWidget>& w) { return w.isNull() || w == holder; });
  EndMouseGesture(holder, button);
}

// From now on the holder hears nothing; its end comes from the event loop.
void EndLater(QWidget* holder, int button) {
  if (!holder) return;
  Gestures& g = Current();
  g.ending.emplace_back(holder);
  const QPointer<QWidget> target(holder);
  const auto held = static_cast<Qt::MouseButton>(button);
  QMetaObject::invokeMethod(
      holder, [target, held] { DeliverEnd(target, held); }, Qt::QueuedConnection);
}

QWidget* AsWidget(CGestureState::Widget w) { return static_cast<QWidget*>(const_cast<void*>(w)); }

void OnPress(Gestures& g, QWidget* receiver, const QMouseEvent* event) {
  // A disabled widget hears no press: Qt hands it to the parents.
  if (!receiver->isEnabled()) return;
  const int held = g.state.HeldButton();
  const CGestureState::Widget lost =
      g.state.Pressed(receiver, OnOrAround(receiver, g.mouseHolder), static_cast<int>(event->button()));
  EndLater(AsWidget(lost), held);
}

void OnRelease(Gestures& g, QWidget* receiver, const QMouseEvent* event) {
  const int held = g.state.HeldButton();
  const CGestureState::Widget lost =
      g.state.Released(OnOrAround(receiver, g.mouseHolder), event->buttons() == Qt::NoButton);
  EndLater(AsWidget(lost), held);
}

void OnInputLost(Gestures& g, QWidget* receiver) {
  const int held = g.state.HeldButton();
  if (g.state.InputLost(receiver)) EndLater(receiver, held);
}

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return true;
    default: return false;
  }
}

// The widget may be left unable to hear its gesture's end.
bool MayTakeInputAway(QEvent::Type type) {
  return type == QEvent::EnabledChange || type == QEvent::Hide || type == QEvent::WindowDeactivate;
}

// True when the key event is input (see CGestureState).
bool WeighKey(Gestures& g, QWidget* receiver, const QKeyEvent* key) {
  const bool onHolder = OnOrAround(receiver, g.keyHolder);
  if (key->type() == QEvent::KeyPress) return g.state.KeyPressed(receiver, key->key(), key->isAutoRepeat(), onHolder);
  return g.state.KeyReleased(key->key(), key->isAutoRepeat(), onHolder);
}

}  // namespace

bool CGestureGuard::Filter(QWidget* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (!IsInput(type) && !MayTakeInputAway(type)) return false;
  Gestures& g = Current();
  ForgetWidgetsThatWent(g);
  if (IsInput(type) && IsEnding(receiver)) return true;
  bool goesOn = true;
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: OnPress(g, receiver, static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonRelease: OnRelease(g, receiver, static_cast<QMouseEvent*>(event)); break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: goesOn = WeighKey(g, receiver, static_cast<QKeyEvent*>(event)); break;
    case QEvent::EnabledChange:
      if (!receiver->isEnabled()) OnInputLost(g, receiver);
      break;
    case QEvent::Hide:
    case QEvent::WindowDeactivate: OnInputLost(g, receiver); break;
    default: return false;  // a move or a wheel changes no gesture
  }
  Follow(g);
  return !goesOn;
}

void CGestureGuard::FocusMoved() {
  Gestures& g = Current();
  ForgetWidgetsThatWent(g);
  g.state.FocusMoved();
  Follow(g);
}

bool CGestureGuard::IsEnding(const QWidget* w) {
  const auto& ending = Current().ending;
  return w && std::any_of(ending.begin(), ending.end(), [w](const QPointer<QWidget>& e) { return e == w; });
}

QWidget* CGestureGuard::MouseHolder() { return Current().mouseHolder; }

QWidget* CGestureGuard::KeyHolder() { return Current().keyHolder; }
