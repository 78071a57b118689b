// How popup menus reach the user. The program tracks them with Qt; tests
// install their own presenter that picks an item (or none) at once, so no
// test waits on a menu.
#pragma once

#include "platform/WinTypes.h"

#include <QPoint>

class QMenu;
class QWidget;

// Where the menu goes relative to the point, which button chooses, and
// whether the choice is returned rather than sent to the owner.
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

struct PopupMenuRequest {
  QMenu* menu = nullptr;
  QPoint screenPos;  // the point the flags align the menu to, in screen coordinates
  QWidget* owner = nullptr;
  UINT flags = TPM_RETURNCMD;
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

// Tracks `menu` at `screenPos` through the presenter in use, in the
// program's look (ProgramLook.h). Only an
// enabled item can be chosen (a presenter's answer of a greyed, disabled or
// unknown id counts as no choice). With TPM_RETURNCMD the command id is
// returned (0 for none); without it the choice is posted to `owner` (one of
// our windows) as WM_COMMAND (id, 0), as a menu's choice arrives after the
// menu has closed, and 1 is returned when an item was chosen.
int TrackPopupMenu(QMenu& menu, QPoint screenPos, QWidget* owner = nullptr, UINT flags = TPM_RETURNCMD);
