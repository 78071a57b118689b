// The bitmap push button and check button: each visual state has its own
// bitmap, text colour and font; the caption is drawn over the bitmap. It can
// be checked (by its owner only), highlighted, and disabled with a bitmap
// pair of its own. Clicks reach the owner as WM_COMMAND (id, BN_CLICKED).
#pragma once

#include "BuddyPair.h"
#include "HoverTracker.h"
#include "MoveNotifier.h"

#include "platform/qt/Window.h"

#include <QFont>

class CBitButton : public CWindow {
public:
  explicit CBitButton(QWidget* parent = nullptr, int id = 0);

  // Kind and caption alignment from the template style; push buttons become owner-drawn.
  void PreSubclassWindow() override;
  // A push button is the one Return clicks while it has the focus.
  UINT OnGetDlgCode() const override;
  int GetKind() const { return m_kind; }
  int GetCaptionAlign() const { return m_captionAlign; }

  // Checked ids of 0 take the matching unchecked id.
  void SetBitmaps(UINT normal, UINT hover, UINT pressed, UINT checkedNormal = 0, UINT checkedHover = 0,
                  UINT checkedPressed = 0);
  void SetDisabledBitmaps(UINT unchecked, UINT checked);
  void SetHighlightBitmaps(UINT unchecked, UINT checked);
  void SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF checkedNormal, COLORREF checkedHover,
                     COLORREF checkedPressed);
  // The fonts belong to the owner; a checked font of null takes the unchecked one.
  void SetFonts(const QFont* normal, const QFont* hover, const QFont* pressed, const QFont* checkedNormal = nullptr,
                const QFont* checkedHover = nullptr, const QFont* checkedPressed = nullptr);
  void SetDisabledTextColor(COLORREF c) { m_disabledTextColor = c; }
  void SetDisabledFont(const QFont* font) { m_disabledFont = font; }
  void SetDisabledTextAlign(UINT dtFlags) { m_disabledTextAlign = dtFlags; }
  void SetDisabledTextOffsetX(int x) { m_disabledOffsetX = x; }
  void SetDisabledTextOffsetY(int y) { m_disabledOffsetY = y; }
  void SetCaptionTop(BOOL on, int offset) {
    m_captionTop = on != FALSE;
    m_captionTopOffset = offset;
  }

  void SetHighlight(BOOL on);
  void SetCheck(BOOL checked);
  BOOL GetCheck() const { return m_checked ? TRUE : FALSE; }
  void SetHover(BOOL hovered);
  bool IsHovered() const { return m_hover.IsHovered(); }
  bool IsPressed() const { return m_hover.IsPressed(); }
  bool IsHighlighted() const { return m_highlighted; }
  void SetTag(int tag) { m_tag = tag; }
  int GetTag() const { return m_tag; }

  void EnableMoveNotify(BOOL on) { m_moveNotice.Enable(on != FALSE); }
  void SetBuddies(CBitButton* first, CBitButton* second) { m_buddies.Set(first, second); }
  void UpdateBuddies(BOOL hovered) { m_buddies.Update(m_checked, hovered != FALSE); }
  CBitButton* Buddy(int index) const { return index == 0 ? m_buddies.First() : m_buddies.Second(); }
  // Hiding forgets both buddies for good.
  void ShowWindow(int cmdShow) override;

  // What the current state paints (push kind).
  struct Face {
    UINT bitmap = 0;
    COLORREF textColor = 0;
    const QFont* font = nullptr;
    bool disabled = false;
    // The bitmap is drawn in its disabled look (it is the normal one).
    bool disabledLook = false;
  };
  Face CurrentFace() const;
  // Repaints asked for so far (tests count them).
  int RepaintRequests() const { return m_repaintRequests; }

  // The owner writes it directly: the caption loses 19 px on its right.
  BOOL m_bRightInset = FALSE;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void OnMouseLeave() override;
  void changeEvent(QEvent* event) override;
  void OnWindowTextChanged() override { Repaint(); }

private:
  struct StateSet {
    UINT normal = 0, hover = 0, pressed = 0, highlight = 0;
    COLORREF normalColor = 0, hoverColor = 0, pressedColor = 0;
    const QFont* normalFont = nullptr;
    const QFont* hoverFont = nullptr;
    const QFont* pressedFont = nullptr;
  };
  void Repaint();
  void Apply(CHoverTracker::Change change);
  void PaintPush(QPainter& painter);
  void PaintCaption(QPainter& painter, const Face& face);
  void PaintSystemLook(QPainter& painter);

  int m_kind = 0;
  bool m_defaultButton = false;
  int m_captionAlign = 1;
  StateSet m_unchecked;
  StateSet m_checkedSet;
  bool m_checked = false;
  const QFont* m_disabledFont = nullptr;
  UINT m_disabledUnchecked = 0;
  UINT m_disabledChecked = 0;
  COLORREF m_disabledTextColor = 0;
  UINT m_disabledTextAlign = 1;
  CHoverTracker m_hover{CHoverTracker::Mode::OnMove};
  bool m_highlighted = false;
  bool m_captionTop = false;
  int m_captionTopOffset = 4;
  int m_disabledOffsetX = 0;
  int m_disabledOffsetY = 0;
  int m_tag = -1;
  CMoveNotifier m_moveNotice;
  CBuddyPair<CBitButton> m_buddies;
  int m_repaintRequests = 0;
};
