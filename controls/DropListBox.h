// The owner-drawn list inside a drop-down popup: dark rows with hot
// tracking (the row under the mouse is the selection), optional group
// headers in bold with a rule, and a scroll bar when the rows do not fit.
// A click released on a row, or Return, is a choice: the list tells its
// parent with WM_COMMAND (id, LBN_SELCHANGE) and says whether the choice
// was made inside the list (a press dragged out and released elsewhere is
// not one). The arrow, page, Home and End keys move the selection.
#pragma once

#include "platform/qt/Window.h"

#include <QFont>

#include <string>
#include <vector>

class QScrollBar;

class CDropListBox : public CWindow {
public:
  static constexpr int kInitialItemHeight = 16;

  explicit CDropListBox(QWidget* parent = nullptr, int id = 0);

  // Each returns the new row's index.
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  // Appends a row to group `group` (1 = first); a group one above the count
  // starts with this row as its header. LB_ERR for a group further on.
  int AddGroupItem(int group, const std::string& text, COLORREF textColour, COLORREF selectedColour);
  // A header takes its group's rows with it. Returns the rows left.
  int DeleteItem(int index);
  void ResetContent();
  void SetBackColor(COLORREF colour);
  void SetSelectColor(COLORREF colour);
  // Only a list without a font takes it; the rows take the font's height.
  void SetListFont(const QFont& font);
  void SetRemembered(int index) { m_remembered = index; }
  int GetRemembered() const { return m_remembered; }

  int GetCount() const { return static_cast<int>(m_items.size()); }
  int GetCurSel() const { return m_selection; }
  // -1 clears the selection; an index outside the list changes nothing.
  void SetCurSel(int index);
  std::string GetText(int index) const;
  bool IsHeader(int index) const;
  int GetGroupCount() const { return m_groupCount; }
  int GetItemHeight() const { return m_itemHeight; }
  int GetTopIndex() const { return m_top; }
  // The row at a point of the list, -1 for none.
  int ItemFromPoint(const QPoint& pos) const;
  QRect GetItemRect(int index) const;
  bool LastChoiceInside() const { return m_choiceInside; }
  bool HasScrollBar() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct Item {
    std::string text;
    bool header = false;
    COLORREF textColour = RGB(255, 255, 255);
    COLORREF selectedColour = RGB(255, 255, 255);
  };
  int Insert(int index, Item item);
  void Choose(bool inside);
  void MoveSelection(int step);
  void EnsureVisible(int index);
  int VisibleRows() const;
  void UpdateScrollBar();
  void DrawItem(QPainter& painter, int index) const;

  std::vector<Item> m_items;
  int m_groupCount = 0;
  int m_remembered = 0;
  int m_selection = -1;
  int m_top = 0;
  int m_itemHeight = kInitialItemHeight;
  bool m_hasFont = false;
  QFont m_itemFont;
  QFont m_headerFont;
  COLORREF m_backColour = RGB(27, 34, 50);
  COLORREF m_selectColour = RGB(13, 133, 138);
  bool m_pressed = false;
  bool m_choiceInside = false;
  QScrollBar* m_scroll = nullptr;
};
