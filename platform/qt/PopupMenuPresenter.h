// How popup menus reach the user. The program tracks them with Qt; tests
// install their own presenter that picks an item (or none) at once, so no
// test waits on a menu.
#pragma once

#include <QPoint>

class QMenu;
class QWidget;

struct PopupMenuRequest {
  QMenu* menu = nullptr;
  QPoint screenPos;  // the menu's top-left corner, in screen coordinates
  QWidget* owner = nullptr;
};

class CPopupMenuPresenter {
public:
  virtual ~CPopupMenuPresenter() = default;
  // Shows the menu and returns the command id of the item chosen (the
  // action's data), 0 when the menu closed without a choice.
  virtual int Track(const PopupMenuRequest& request) = 0;
};

// The presenter in use: the Qt one unless another was installed. The caller
// keeps ownership of what it installs; null restores the Qt presenter.
CPopupMenuPresenter& GetPopupMenuPresenter();
void SetPopupMenuPresenter(CPopupMenuPresenter* presenter);
// Shorthand through the presenter in use.
int TrackPopupMenu(QMenu& menu, QPoint screenPos, QWidget* owner = nullptr);
