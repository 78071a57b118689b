// The popup window of a drop-down list button: a borderless window above
// everything else, holding its list (id 1825) over its whole area. It is
// created hidden and opened by its button under (or above) itself. A choice
// in the list closes it and goes to the button with WM_DROPLIST_SELECT
// (index, 0); Escape, a click outside or a choice released outside close it
// without one, and the list's selection returns to the one last chosen.
#pragma once

#include "platform/qt/Window.h"

class CDropListBox;

class CDropListWnd : public CWindow {
public:
  static constexpr int kListId = 1825;

  // `owner` (the button) hears the choices and owns the popup.
  explicit CDropListWnd(CWindow* owner);

  CDropListBox* GetList() const { return m_list; }
  CWindow* GetOwner() const { return m_owner; }
  // Shows the popup over `screenRect` with the list focused.
  void Open(const QRect& screenRect);
  // Hides the popup without a choice.
  void Dismiss();

protected:
  bool OnCommand(int id, UINT code) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  CWindow* m_owner;
  CDropListBox* m_list;
  bool m_chosen = false;
};
