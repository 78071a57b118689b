// A popup menu shown for real, as the program's own presenter shows it, for
// a suite that looks at what happens while a menu is open: `whileOpen` runs
// with the menu on the screen; then, if the menu is still open, the item
// `choose` picks is chosen (0: none) and the menu closes. Installed for the
// life of the object.
#pragma once

#include "platform/qt/PopupMenuPresenter.h"

#include <functional>
#include <vector>

class CShowingMenuPresenter : public CPopupMenuPresenter {
public:
  explicit CShowingMenuPresenter(std::function<int(QMenu&)> choose = {});
  ~CShowingMenuPresenter() override;
  CShowingMenuPresenter(const CShowingMenuPresenter&) = delete;
  CShowingMenuPresenter& operator=(const CShowingMenuPresenter&) = delete;
  int Track(const PopupMenuRequest& request) override;

  // The last item of the menu that can be chosen now (0: none).
  static int LastChoosableItem(QMenu& menu);

  std::function<void(QMenu&)> whileOpen;
  std::function<int(QMenu&)> choose;
  // For each menu shown: whether it was still open once `whileOpen` had run.
  std::vector<bool> openAfter;
};
