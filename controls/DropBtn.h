// A drop-down button of the older design: a flat face in one of two fill
// colours (the second while the pointer is over it), its caption on the
// left and a small arrow on the right, both in one colour (green unless
// given). A press opens the same popup list as CComBoxBtn; a choice is
// posted to the parent as WM_DROPLIST_SELECT (notify id, index), after the
// caption has taken the item's text when the auto-text flag is set.
#pragma once

#include "DropBtnLayout.h"
#include "HoverTracker.h"

#include "platform/qt/Window.h"

#include <QFont>

#include <string>

class CDropListBox;
class CDropListWnd;

// What a drop-down button is made from.
struct DropBtnParams {
  COLORREF fill = RGB(0x2a, 0x30, 0x3a);
  COLORREF hoverFill = RGB(0x3a, 0x43, 0x52);
  COLORREF textColour = RGB(0, 255, 0);
  const QFont* font = nullptr;  // null: Arial 15
  UINT notifyId = 0;
  bool autoText = true;  // the chosen item's text becomes the caption
};

class CDropBtn : public CWindow {
public:
  static constexpr int MAX_LIST_HEIGHT = 130;

  explicit CDropBtn(QWidget* parent = nullptr, int id = 0);
  ~CDropBtn() override;

  // Takes the parameters and makes the (hidden) popup; FALSE when it cannot be made.
  BOOL CreateDropList(const DropBtnParams& params);
  const DropBtnParams& Params() const { return m_params; }
  const QFont& CaptionFont() const;

  void AddItem(const std::string& text);
  void ResetItems();
  // Selects the item and shows it as the caption; posts nothing.
  void SetCurSel(int index);
  int GetCurSel() const;

  CDropListWnd* GetDropList() const { return m_popup; }
  CDropListBox* GetListBox() const;
  bool IsDropListShown() const;
  bool IsHovered() const { return m_hover.IsHovered(); }
  // Opens the popup under the button (above it near the bottom of the screen).
  void OpenDropList();
  CDropBtnLayout Layout() const;
  COLORREF CurrentFill() const { return IsHovered() ? m_params.hoverFill : m_params.fill; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void OnMouseLeave() override;
  void OnSetFocus(QWidget* oldFocus) override;
  void OnWindowTextChanged() override { update(); }

private:
  LRESULT OnDropListSelect(int index);

  DropBtnParams m_params;
  QFont m_ownFont;
  CDropListWnd* m_popup = nullptr;
  CHoverTracker m_hover{CHoverTracker::Mode::OnMove};
};
