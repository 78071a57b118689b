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

bool MovedByItsOwnCode(const QWidget& dialog) {
  if (!dialog.testAttribute(Qt::WA_Moved)) return false;
  const QVariant placed = dialog.property(kPlacedAt);
  return !placed.isValid() || placed.toPoint() != dialog.pos();
}

}  // namespace

QPoint DialogPositionOver(const QSize& size, const QRect& owner, const QRect& screen) {
  const QRect over = owner.isEmpty() ? screen : owner;
  const int x = over.left() + (over.width() - size.width()) / 2;
  const int y = over.top() + (over.height() - size.height()) / 2;
  return {KeepWithin(x, size.width(), screen.left(), screen.left() + screen.width()),
          KeepWithin(y, size.height(), screen.top(), screen.top() + screen.height())};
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
