/*
 * Builds Qt menus from resource-script menu templates and carries out the classic item operations
 * on them. Each QAction stores its command id as data. StateOf reads MF_ flags back from the
 * enabled, checked, sub-menu and separator state, plus the kNoChoice property that EnableMenuItem
 * sets for MF_DISABLED. Find resolves an item either by command id, searching sub-menus depth
 * first, or by position among the menu's own actions; the item operations all go through it or
 * ByCommand.
 */
#include "MenuBuilder.h"

#include "ResourceScript.h"

#include <QAction>
#include <QMenu>

namespace {

// Marks an item that cannot be chosen although it is drawn as usual.
constexpr const char* kNoChoice = "ktvNoChoice";

// Depth first: a sub-menu's entries are searched before its later siblings, and the action that
// shows a sub-menu is never matched itself, so the first item found with the id wins.
QAction* ByCommand(const QMenu& menu, int commandId) {
  for (QAction* action : menu.actions()) {
    if (QMenu* sub = action->menu()) {
      if (QAction* found = ByCommand(*sub, commandId)) return found;
    } else if (!action->isSeparator() && action->data().toInt() == commandId) {
      return action;
    }
  }
  return nullptr;
}

QAction* Find(const QMenu& menu, UINT item, UINT flags) {
  if (!(flags & MF_BYPOSITION)) return ByCommand(menu, static_cast<int>(item));
  const auto actions = menu.actions();
  // Positions count only this menu's own actions; a negative position becomes a huge UINT, e.g. -1
  // becomes 0xFFFFFFFF, which fails the bound and gives null.
  return item < static_cast<UINT>(actions.size()) ? actions[static_cast<int>(item)] : nullptr;
}

UINT StateOf(const QAction& action) {
  UINT state = 0;
  if (!action.isEnabled()) state |= MF_GRAYED;
  if (action.property(kNoChoice).toBool()) state |= MF_DISABLED;
  if (action.isChecked()) state |= MF_CHECKED;
  if (action.menu()) state |= MF_POPUP;
  if (action.isSeparator()) state |= MF_SEPARATOR;
  return state;
}

}  // namespace

void FillMenu(QMenu& menu, const std::vector<MenuItemTemplate>& items, bool chinese) {
  for (const auto& item : items) {
    const std::string& text = ScriptText(chinese, item.textZh, item.text);
    if (!item.items.empty()) {
      QMenu* sub = menu.addMenu(QString::fromStdString(text));
      FillMenu(*sub, item.items, chinese);
    } else if (item.id == 0 && text.empty()) {
      menu.addSeparator();
    } else {
      QAction* action = menu.addAction(QString::fromStdString(text));
      action->setData(item.id);
    }
  }
}

QMenu* CreateMenuFromTemplate(int id, bool chinese, QWidget* parent) {
  const MenuTemplate* t = CResourceScript::Instance().FindMenu(id);
  if (!t) return nullptr;
  auto* menu = new QMenu(parent);
  FillMenu(*menu, t->items, chinese);
  return menu;
}

bool RemoveMenuItem(QMenu& menu, int commandId) { return DeleteMenu(menu, static_cast<UINT>(commandId), MF_BYCOMMAND); }

QMenu* GetSubMenu(QMenu& menu, int position) {
  QAction* action = Find(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return action ? action->menu() : nullptr;
}

int GetMenuItemCount(const QMenu& menu) { return static_cast<int>(menu.actions().size()); }

int GetMenuItemID(const QMenu& menu, int position) {
  QAction* action = Find(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (!action || action->menu()) return -1;
  return action->isSeparator() ? 0 : action->data().toInt();
}

UINT EnableMenuItem(QMenu& menu, UINT item, UINT flags) {
  QAction* action = Find(menu, item, flags);
  if (!action) return kMenuItemMissing;
  const UINT previous = StateOf(*action) & (MF_GRAYED | MF_DISABLED);
  // MF_ENABLED is 0, so passing it clears both greying and kNoChoice; the two flags are set
  // independently of each other.
  action->setEnabled(!(flags & MF_GRAYED));
  action->setProperty(kNoChoice, (flags & MF_DISABLED) != 0);
  return previous;
}

UINT CheckMenuItem(QMenu& menu, UINT item, UINT flags) {
  QAction* action = Find(menu, item, flags);
  if (!action) return kMenuItemMissing;
  const UINT previous = StateOf(*action) & MF_CHECKED;
  // The item is made checkable even when unchecking, so its checked state can be read and shown
  // from then on.
  action->setCheckable(true);
  action->setChecked(flags & MF_CHECKED);
  return previous;
}

UINT GetMenuState(const QMenu& menu, UINT item, UINT flags) {
  QAction* action = Find(menu, item, flags);
  return action ? StateOf(*action) : kMenuItemMissing;
}

bool SetMenuItemText(QMenu& menu, UINT item, UINT flags, const std::string& text) {
  QAction* action = Find(menu, item, flags);
  if (!action) return false;
  action->setText(QString::fromStdString(text));
  return true;
}

bool DeleteMenu(QMenu& menu, UINT item, UINT flags) {
  QAction* action = Find(menu, item, flags);
  if (!action) return false;
  // A position lookup always finds a direct child here; only a command lookup can end in the
  // recursive pass below.
  for (QAction* a : menu.actions()) {
    if (a != action) continue;
    menu.removeAction(action);
    // A sub-menu owns the action that shows it: deleting the menu deletes both.
    if (QMenu* sub = action->menu()) {
      delete sub;
    } else {
      delete action;
    }
    return true;
  }
  // Found by command id in a sub-menu: remove it there.
  for (QAction* a : menu.actions()) {
    if (QMenu* sub = a->menu(); sub && DeleteMenu(*sub, item, flags)) return true;
  }
  return false;
}

bool IsMenuItemChoosable(const QMenu& menu, int commandId) {
  const QAction* action = ByCommand(menu, commandId);
  // Only the item's own flags count; a greyed or hidden parent sub-menu is not checked.
  return action && action->isEnabled() && action->isVisible() && !action->property(kNoChoice).toBool();
}
