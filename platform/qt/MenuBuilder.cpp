#include "MenuBuilder.h"

#include "ResourceScript.h"

#include <QMenu>

void FillMenu(QMenu& menu, const std::vector<MenuItemTemplate>& items, bool chinese) {
  for (const auto& item : items) {
    const std::string& text = chinese && !item.textZh.empty() ? item.textZh : item.text;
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

bool RemoveMenuItem(QMenu& menu, int commandId) {
  for (QAction* action : menu.actions()) {
    if (QMenu* sub = action->menu()) {
      if (RemoveMenuItem(*sub, commandId)) return true;
    } else if (!action->isSeparator() && action->data().toInt() == commandId) {
      menu.removeAction(action);
      delete action;
      return true;
    }
  }
  return false;
}
