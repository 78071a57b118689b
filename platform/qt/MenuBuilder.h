// Menus of the resource script as Qt menus. Each item's action carries its
// command id (QAction::data), so a chosen item maps back to the id the
// handlers know.
#pragma once

#include "ResourceTypes.h"

class QMenu;
class QWidget;

// The menu `id` in the language asked; null when the script has no such menu.
// The caller owns the menu (or its parent does).
QMenu* CreateMenuFromTemplate(int id, bool chinese, QWidget* parent = nullptr);
void FillMenu(QMenu& menu, const std::vector<MenuItemTemplate>& items, bool chinese);
// Removes the item with the command id (searching sub-menus); false when absent.
bool RemoveMenuItem(QMenu& menu, int commandId);
