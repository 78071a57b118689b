// The soak's popup menus: each is answered at once with one of its enabled
// items (sub-menus included) or with no choice, chosen by the step's
// generator, never with an item the run leaves out (the firmware update,
// the help file). An action under way may ask for a given item.
#pragma once

#include "platform/qt/PopupMenuPresenter.h"

#include <functional>
#include <set>
#include <string>

class CSoakSession;
class QMenu;
class QWidget;

class CSoakMenus : public CPopupMenuPresenter {
public:
  // The command an action wants chosen in the menu shown (0: none; a
  // negative value lets the generator choose).
  using Policy = std::function<int(QMenu& menu)>;

  CSoakMenus(CSoakSession& session, std::set<int> leftOut);
  ~CSoakMenus() override;
  int Track(const PopupMenuRequest& request) override;

  // Commands of the enabled items of `menu` and its sub-menus, in menu order.
  static std::vector<int> EnabledCommands(QMenu& menu);
  static std::string TextOf(QMenu& menu, int command);

  class CScopedPolicy {
  public:
    CScopedPolicy(CSoakMenus& menus, Policy policy);
    ~CScopedPolicy();

  private:
    CSoakMenus& m_menus;
    Policy m_previous;
  };

  // Clicks `button` (a popup button of the main window) and chooses
  // `command` in the popup it opens (no choice when it is not offered);
  // the menus that follow from the command are the generator's. False when
  // the button was out of reach.
  bool ChooseFromPopup(QWidget* button, int command);

  long Shown() const { return m_shown; }

private:
  int ChooseFrom(QMenu& menu);

  CSoakSession& m_session;
  std::set<int> m_leftOut;
  Policy m_policy;
  long m_shown = 0;
};
