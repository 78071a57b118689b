// Menus of the resource script as Qt menus, and the classic operations on
// their items. Each item's action carries its command id (QAction::data), so
// a chosen item maps back to the id the handlers know. Items are addressed
// by command id (searching sub-menus) or by position in the menu itself.
#pragma once

#include "ResourceTypes.h"

#include <string>

class QMenu;
class QWidget;

// How an item is addressed, and its states.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;    // greyed and not choosable
constexpr UINT MF_DISABLED = 0x0002;  // not choosable, drawn as usual
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT kMenuItemMissing = 0xFFFFFFFF;

// The menu `id` in the language asked; null when the script has no such menu.
// The caller owns the menu (or its parent does).
QMenu* CreateMenuFromTemplate(int id, bool chinese, QWidget* parent = nullptr);
void FillMenu(QMenu& menu, const std::vector<MenuItemTemplate>& items, bool chinese);
// Removes the item with the command id (searching sub-menus); false when absent.
bool RemoveMenuItem(QMenu& menu, int commandId);

// The sub-menu at `position` (null when that item is no sub-menu).
QMenu* GetSubMenu(QMenu& menu, int position);
int GetMenuItemCount(const QMenu& menu);
// The command id at `position`: 0 for a separator, -1 for a sub-menu or no item.
int GetMenuItemID(const QMenu& menu, int position);

// Each returns the item's previous state (MF_ flags), kMenuItemMissing when
// there is no such item.
UINT EnableMenuItem(QMenu& menu, UINT item, UINT flags);
UINT CheckMenuItem(QMenu& menu, UINT item, UINT flags);
UINT GetMenuState(const QMenu& menu, UINT item, UINT flags);
bool SetMenuItemText(QMenu& menu, UINT item, UINT flags, const std::string& text);
// Removes the item (a sub-menu with its items); false when absent.
bool DeleteMenu(QMenu& menu, UINT item, UINT flags);
// Whether the command id names an item that can be chosen now.
bool IsMenuItemChoosable(const QMenu& menu, int commandId);
