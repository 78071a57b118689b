// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "QtShowingMenuPresenter.h"

#include "platform/qt/MenuBuilder.h"
#include "support/QtTestApp.h"

#include <QAction>
#include <QMenu>

CShowingMenuPresenter::CShowingMenuPresenter(std::function<int(QMenu&)> c) : choose(std::move(c)) {
  SetPopupMenuPresenter(this);
}

CShowingMenuPresenter::~CShowingMenuPresenter() { SetPopupMenuPresenter(nullptr); }

// An action's data gives its id; 0 is skipped and a later match overrides an earlier one, so for
// ids 732, 0, 733, all choosable, it returns 733.
int CShowingMenuPresenter::LastChoosableItem(QMenu& menu) {
  int last = 0;
  for (const QAction* action : menu.actions()) {
    const int id = action->data().toInt();
    if (id != 0 && IsMenuItemChoosable(menu, id)) last = id;
  }
  return last;
}

int CShowingMenuPresenter::Track(const PopupMenuRequest& request) {
  QMenu& menu = *request.menu;
  menu.popup(request.screenPos);
  if (whileOpen) whileOpen(menu);
  // What the program asked of the menu meanwhile (its close) has run.
  PumpEvents();
  const bool open = menu.isVisible();
  openAfter.push_back(open);
  // A menu the program already closed answers 0 without calling choose.
  if (!open) return 0;
  const int chosen = choose ? choose(menu) : 0;
  // The menu is closed only after choose has looked at it.
  menu.close();
  return chosen;
}

#endif
