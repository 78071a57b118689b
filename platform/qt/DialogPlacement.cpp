#include "DialogPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// `start` moved so that [start, start + length) lies within [low, high];
// the low edge wins when it cannot.
int KeepWithin(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

}  // namespace

QPoint DialogPositionOver(const QSize& size, const QRect& owner, const QRect& screen) {
  const QRect over = owner.isEmpty() ? screen : owner;
  const int x = over.left() + (over.width() - size.width()) / 2;
  const int y = over.top() + (over.height() - size.height()) / 2;
  return {KeepWithin(x, size.width(), screen.left(), screen.left() + screen.width()),
          KeepWithin(y, size.height(), screen.top(), screen.top() + screen.height())};
}

void PlaceDialogOverOwner(QWidget& dialog) {
  if (dialog.testAttribute(Qt::WA_Moved)) return;
  QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  const bool overOwner = owner && owner->isVisible();
  QScreen* screen = overOwner ? owner->screen() : dialog.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  dialog.move(
      DialogPositionOver(dialog.size(), overOwner ? owner->frameGeometry() : QRect(), screen->availableGeometry()));
  // Our placement is not the dialog's own: the next run places it again.
  dialog.setAttribute(Qt::WA_Moved, false);
}
