#include "DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// Where PlaceDialogOverOwner last put a dialog: a position it still holds
// is ours, not the dialog's own, so the next run places it again.
constexpr char kPlacedAt[] = "ktvPlacedAt";

// `start` moved so that [start, start + length) lies within [low, high];
// the low edge wins when it cannot.
int KeepWithin(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

// The gap left between a window and a box it keeps clear of.
constexpr int kClearance = 8;

QPoint KeptWithin(QPoint at, const QSize& size, const QRect& screen) {
  return {KeepWithin(at.x(), size.width(), screen.left(), screen.left() + screen.width()),
          KeepWithin(at.y(), size.height(), screen.top(), screen.top() + screen.height())};
}

// Below, above, right and left of `box`, centred on it the other way.
std::vector<QPoint> PlacesBeside(const QRect& box, const QSize& size) {
  const int x = box.left() + (box.width() - size.width()) / 2;
  const int y = box.top() + (box.height() - size.height()) / 2;
  return {{x, box.top() + box.height() + kClearance},
          {x, box.top() - kClearance - size.height()},
          {box.left() + box.width() + kClearance, y},
          {box.left() - kClearance - size.width(), y}};
}

// How many pixels of the boxes a window at `place` hides.
long long HiddenArea(const QRect& place, const std::vector<QRect>& boxes) {
  long long hidden = 0;
  for (const QRect& box : boxes) {
    const QRect both = place.intersected(box);
    hidden += static_cast<long long>(both.width()) * both.height();
  }
  return hidden;
}

bool MovedByItsOwnCode(const QWidget& dialog) {
  if (!dialog.testAttribute(Qt::WA_Moved)) return false;
  const QVariant placed = dialog.property(kPlacedAt);
  return !placed.isValid() || placed.toPoint() != dialog.pos();
}

}  // namespace

QPoint DialogPositionOver(const QSize& size, const QRect& owner, const QRect& screen) {
  const QRect over = owner.isEmpty() ? screen : owner;
  const QPoint centred(over.left() + (over.width() - size.width()) / 2,
                       over.top() + (over.height() - size.height()) / 2);
  return KeptWithin(centred, size, screen);
}

QPoint DialogPositionClearOf(const QSize& size, const QRect& owner, const std::vector<QRect>& keepClear,
                             const QRect& screen) {
  std::vector<QPoint> places{DialogPositionOver(size, owner, screen)};
  for (const QRect& box : keepClear) {
    for (const QPoint& beside : PlacesBeside(box, size)) places.push_back(KeptWithin(beside, size, screen));
  }
  const QRect over = owner.isEmpty() ? screen : owner;
  const auto hidden = [&](const QPoint& place) { return HiddenArea(QRect(place, size), keepClear); };
  const auto overOwner = [&](const QPoint& place) { return QRect(place, size).intersects(over); };
  for (const bool mustBeOverOwner : {true, false}) {
    for (const QPoint& place : places) {
      if (hidden(place) == 0 && (overOwner(place) || !mustBeOverOwner)) return place;
    }
  }
  QPoint best = places.front();
  for (const QPoint& place : places) {
    if (overOwner(place) && hidden(place) < hidden(best)) best = place;
  }
  return best;
}

// The move stays marked as one made on purpose (Qt::WA_Moved): only then
// does the window ask for its position when it maps, and an X server, with
// or without a window manager, puts it there instead of at the corner.
void PlaceDialogOverOwner(QWidget& dialog) {
  if (MovedByItsOwnCode(dialog)) return;
  QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  const bool overOwner = owner && owner->isVisible();
  QScreen* screen = overOwner ? owner->screen() : dialog.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QPoint at =
      DialogPositionOver(dialog.size(), overOwner ? owner->frameGeometry() : QRect(), screen->availableGeometry());
  dialog.move(at);
  dialog.setProperty(kPlacedAt, at);
}
