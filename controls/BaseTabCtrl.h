// A tab control that can draw itself: a background colour, a choice of how
// much of it the program draws (0 the system look, 1 the tabs by the
// program, 2 everything by the program), and the hand pointer over tabs that
// can be chosen. Its drawing steps are virtual; CEnTabCtrl fills them in.
// Choosing a tab tells the parent with WM_COMMAND (id, TCN_SELCHANGE).
#pragma once

#include "TabLayout.h"

#include "platform/qt/Window.h"

#include <QFont>
#include <QPixmap>

#include <string>
#include <vector>

// Tab control style: the program draws the tabs.
constexpr UINT TCS_OWNERDRAWFIXED = 0x2000;
// Notification of a chosen tab (the classic -551 as a 16-bit code).
constexpr UINT TCN_SELCHANGE = 0xFDD9;
// The back colour "none": the system button face.
constexpr COLORREF CLR_TAB_DEFAULT = 0xFFFFFFFF;

class CBaseTabCtrl : public CWindow {
public:
  // A tab that cannot be chosen with the mouse (the hand never shows over it).
  static constexpr int kFixedTab = 3;

  explicit CBaseTabCtrl(int drawMode = 0, QWidget* parent = nullptr, int id = 0);

  // ---- Tabs -----------------------------------------------------------------
  // Returns the new tab's index; the first tab becomes the selected one.
  int InsertItem(int index, const std::string& text, int image = -1);
  BOOL DeleteItem(int index);
  void DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  const std::string& GetItemText(int index) const { return m_items.at(static_cast<size_t>(index)).text; }
  int GetCurSel() const { return m_curSel; }
  // Returns the previously selected tab, -1 for an index that has no tab.
  int SetCurSel(int index);
  BOOL GetItemRect(int index, QRect* rect) const;
  // larger FALSE: a window rectangle to its page area; TRUE: back.
  void AdjustRect(BOOL larger, QRect* rect) const;
  int HitTest(const QPoint& point) const { return Layout().HitTest(point); }
  // Tab height in pixels (0 or less: from the font). The width is ignored:
  // each tab is as wide as its text.
  void SetItemSize(int width, int height);
  void SetImageList(std::vector<QPixmap> images);

  // ---- Look -----------------------------------------------------------------
  void SetBackColor(COLORREF colour);
  COLORREF GetBackColor() const { return m_backColor; }
  // The back colour, or the button face when none was set.
  COLORREF BackOrFace() const;
  // 0, 1 or 2; any other value is refused (FALSE) and changes nothing.
  BOOL SetOwnerDrawMode(int mode);
  int GetOwnerDrawMode() const { return m_drawMode; }
  // Adds TCS_OWNERDRAWFIXED when the program draws.
  void PreSubclassWindow() override;
  // True while the pointer is over a tab that can be chosen.
  bool UsesHand() const { return m_useHand; }

  // Where the tabs and the page area lie at the control's present size.
  CTabLayout Layout() const;

  // What one drawing step works on.
  struct DrawItemInfo {
    int index = -1;  // -1 for the page frame
    QRect rect;
    bool selected = false;
  };

protected:
  // Drawing steps (the base draws nothing).
  virtual void DrawItem(QPainter& painter, const DrawItemInfo& item);
  virtual void PaintPageFrame(QPainter& painter, const DrawItemInfo& frame);
  virtual void PaintTabEdges(QPainter& painter, const DrawItemInfo& item);
  virtual COLORREF TabFillColor(bool selected, int index) const;
  virtual COLORREF TabLabelColor(bool selected) const;
  // The font the tabs are measured and drawn in.
  virtual QFont TabFont() const { return font(); }

  struct TabItem {
    std::string text;
    int image = -1;
  };
  const std::vector<TabItem>& Items() const { return m_items; }
  const std::vector<QPixmap>& Images() const { return m_images; }

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void PaintBackground(QPainter& painter);
  void PaintSystemLook(QPainter& painter);
  void PaintOwnerDrawn(QPainter& painter);
  bool CanChoose(int index) const { return index >= 0 && index != kFixedTab && index != m_curSel; }

  COLORREF m_backColor = CLR_TAB_DEFAULT;
  int m_drawMode = 0;
  bool m_useHand = false;
  int m_itemHeight = 0;
  std::vector<TabItem> m_items;
  std::vector<QPixmap> m_images;
  int m_curSel = -1;
};
