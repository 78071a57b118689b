// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakMenus.h"

#include "SoakSession.h"

#include "support/QtTestApp.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <utility>

// Installs itself as the popup presenter for its lifetime. The destructor installs nullptr rather
// than any earlier presenter.
CSoakMenus::CSoakMenus(CSoakSession& session, std::set<int> leftOut)
    : m_session(session), m_leftOut(std::move(leftOut)) {
  SetPopupMenuPresenter(this);
}

CSoakMenus::~CSoakMenus() { SetPopupMenuPresenter(nullptr); }

// A request without a menu gets 0 (no choice) and is neither counted nor journaled.
int CSoakMenus::Track(const PopupMenuRequest& request) { return request.menu ? ChooseFrom(*request.menu) : 0; }

// Depth first, in menu order. A disabled or hidden sub-menu hides all its items. Items whose data
// is 0 are never listed, which keeps 0 free to mean "no choice".
std::vector<int> CSoakMenus::EnabledCommands(QMenu& menu) {
  std::vector<int> commands;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator() || !action->isEnabled() || !action->isVisible()) continue;
    if (QMenu* sub = action->menu()) {
      const std::vector<int> inner = EnabledCommands(*sub);
      commands.insert(commands.end(), inner.begin(), inner.end());
    } else if (action->data().toInt() != 0) {
      commands.push_back(action->data().toInt());
    }
  }
  return commands;
}

// Unlike EnabledCommands, this also searches disabled and hidden items and returns the first match
// in depth-first order. It returns an empty string when no item carries `command`.
std::string CSoakMenus::TextOf(QMenu& menu, int command) {
  for (QAction* action : menu.actions()) {
    if (QMenu* sub = action->menu()) {
      const std::string inner = TextOf(*sub, command);
      if (!inner.empty()) return inner;
    } else if (!action->isSeparator() && action->data().toInt() == command) {
      return action->text().toStdString();
    }
  }
  return {};
}

int CSoakMenus::ChooseFrom(QMenu& menu) {
  ++m_shown;
  m_session.Journal().Count("menus");
  // A negative result hands the choice to the generator. A value of 0 or more is returned as it
  // is, without checking that the menu offers it.
  int chosen = m_policy ? m_policy(menu) : -1;
  if (chosen < 0) {
    std::vector<int> offered;
    for (int command : EnabledCommands(menu)) {
      if (!m_leftOut.count(command)) offered.push_back(command);
    }
    CSoakRandom& random = m_session.Random();
    // When nothing is offered, the short-circuit skips the 15% draw. Otherwise 15% of menus are
    // left without a choice.
    chosen = offered.empty() || random.Chance(15) ? 0 : random.Pick(offered);
  }
  m_session.Journal().Note(chosen == 0 ? std::string("[menu: no choice]")
                                       : "[menu: " + std::to_string(chosen) + " \"" + TextOf(menu, chosen) + "\"]");
  return chosen;
}

bool CSoakMenus::ChooseFromPopup(QWidget* button, int command) {
  if (!button || !button->isVisible() || !button->isEnabled()) {
    m_session.Journal().Note("(popup button out of reach)");
    return false;
  }
  bool asked = false;
  // Only the first menu shown while the guard lives is steered: it gets `command` if enabled, else
  // 0. Menus after it get -1, leaving them to the generator. The guard ends after the pump
  // returns.
  const CScopedPolicy choose(*this, [command, &asked](QMenu& menu) {
    if (std::exchange(asked, true)) return -1;
    for (int offered : EnabledCommands(menu))
      if (offered == command) return command;
    return 0;
  });
  SendClick(button, QPoint(button->width() / 2, button->height() / 2));
  PumpEvents();
  return true;
}

// Guards chain: each one keeps the policy it replaced and puts it back, so nested guards must end
// in reverse order of creation.
CSoakMenus::CScopedPolicy::CScopedPolicy(CSoakMenus& menus, Policy policy) : m_menus(menus) {
  m_previous = std::move(menus.m_policy);
  menus.m_policy = std::move(policy);
}

CSoakMenus::CScopedPolicy::~CScopedPolicy() { m_menus.m_policy = std::move(m_previous); }

#endif
