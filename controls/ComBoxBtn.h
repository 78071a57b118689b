// The bitmap button that works like a drop-down list (the output page's
// cut-filter types and slopes): its caption is the current item, a press
// opens the popup list under it (above it near the bottom of the screen),
// the wheel steps through the items, and each choice and wheel step is
// posted to the parent as WM_DROPLIST_SELECT (notify id, index) after the
// caption has changed. While disabled itself with the show-NULL flag it
// reads "NULL" (a list disabled only with its window, while the device is
// read, keeps showing its item). Space, F4 and Alt+Down open the list from
// the keyboard.
#pragma once

#include "HoverTracker.h"
#include "MoveNotifier.h"

#include "platform/qt/Window.h"

#include <QFont>

class CDropListBox;
class CDropListWnd;

// Where the popup goes for a button at `button` (screen rectangle): under
// it, overlapping its last row, as tall as the rows (at most `maxHeight`);
// above it when that would pass the bottom of the work area.
QRect DropListRect(const QRect& button, int listWidth, int count, int itemHeight, int maxHeight, const QRect& workArea);

class CComBoxBtn : public CWindow {
public:
  static constexpr int kMaxListHeight = 130;

  explicit CComBoxBtn(QWidget* parent = nullptr, int id = 0);
  ~CComBoxBtn() override;

  // Kind and caption alignment from the template style; a push button becomes owner-drawn.
  void PreSubclassWindow() override;
  int GetKind() const { return m_kind; }

  // The button takes the normal bitmap's size.
  void SetBitmaps(UINT normal, UINT hover);
  void SetDisabledBitmap(UINT id) { m_disabledBitmap = id; }
  void SetTextLayout(int leftMargin, int rightMargin, UINT alignFlags);
  void SetTextColors(COLORREF normal, COLORREF hover);
  void SetHighlightLook(UINT bitmap, COLORREF colour);
  void SetHighlight(BOOL on);
  // The owner's fonts (first: caption and list; second: hover caption).
  void SetFonts(const QFont* first, const QFont* second);
  void SetSyncTextOnEnable(BOOL on) { m_showNull = on != FALSE; }

  // Creates the (hidden) popup; choices go to `notifyWindow` (else the
  // parent) with `notifyId` as wParam.
  BOOL CreateDropList(CMessageTarget* notifyWindow, UINT notifyId);
  void AddItem(const std::string& text);
  void InsertItem(int index, const std::string& text);
  void ResetItems();
  // Selects the item and shows it ("NULL" while disabled itself); posts nothing.
  void SetCurSel(int index);
  int GetCurSel() const;
  // With the show-NULL flag, enabling shows the current item again.
  BOOL EnableWindow(BOOL enable);
  void EnableMoveNotify(BOOL on) { m_moveNotice.Enable(on != FALSE); }

  CDropListWnd* GetDropList() const { return m_popup; }
  CDropListBox* GetListBox() const;
  bool IsDropListShown() const;
  bool IsHovered() const { return m_hover.IsHovered(); }
  bool IsHighlighted() const { return m_highlighted; }
  // Opens the popup at its place (as a press does).
  void OpenDropList();

  // What the current state paints.
  struct Face {
    UINT bitmap = 0;
    const QFont* font = nullptr;
    COLORREF textColor = 0;
    std::string caption;
    bool disabled = false;
  };
  Face CurrentFace() const;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void OnMouseLeave() override;
  void changeEvent(QEvent* event) override;
  void OnWindowTextChanged() override { update(); }

private:
  LRESULT OnDropListSelect(int index);
  void WheelStep(int delta);
  void PostSelection(int index);
  void ShowItemText();
  bool DisabledItself() const;

  int m_kind = 0;
  int m_captionAlign = 1;
  UINT m_normalBitmap = 0, m_hoverBitmap = 0, m_highlightBitmap = 0, m_disabledBitmap = 0;
  COLORREF m_textColor = RGB(255, 255, 255);
  COLORREF m_hoverTextColor = RGB(255, 255, 255);
  COLORREF m_highlightTextColor = RGB(255, 0, 0);
  COLORREF m_disabledTextColor = RGB(0xCC, 0xCC, 0xCC);
  QFont m_ownFirst, m_ownSecond;
  const QFont* m_firstFont = &m_ownFirst;
  const QFont* m_secondFont = &m_ownSecond;
  bool m_highlighted = false;
  CHoverTracker m_hover{CHoverTracker::Mode::OnMove};
  CDropListWnd* m_popup = nullptr;
  int m_listWidth = 0;
  CMessageTarget* m_notifyWindow = nullptr;
  UINT m_notifyId = 0;
  int m_wheelSum = 0;
  CMoveNotifier m_moveNotice;
  int m_leftMargin = 5, m_rightMargin = 20;
  UINT m_alignFlags = 1;  // DT_CENTER
  bool m_showNull = false;
};
