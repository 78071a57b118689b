// The single-line editor a grid opens over a cell for one edit. It ends on
// Tab, Return, Escape (which restores the cell's text), a navigation key or
// loss of focus, and reports once to the grid (CInPlaceEditorBase). Typing
// is limited to 8 characters of one byte each; a longer text the cell
// already had is shown whole and may be shortened. The editor grows to the
// right as the text does, up to the grid's right edge, and never shrinks.
#pragma once

#include "GridRect.h"
#include "InPlaceEditorBase.h"

#include <QLineEdit>

class CInPlaceEdit : public QLineEdit, public CInPlaceEditorBase {
public:
  static constexpr int kMaxTypedChars = 8;

  // `rect` is the cell's rectangle in the parent's client coordinates;
  // `style` its ES_ alignment; `firstKey` the key that started the edit
  // (VK_LBUTTON for the mouse), replayed as the first-key table says.
  CInPlaceEdit(CWindow* parent, const GridRect& rect, UINT style, UINT id, int row, int col,
               const std::string& initialText, UINT firstKey);

  bool ExitsOnArrows() const { return m_bExitOnArrows; }
  const GridRect& GetRect() const { return m_Rect; }

protected:
  QString CurrentText() const override { return text(); }
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  // A typed character as the classic character message: Escape, Tab and
  // Return end the edit; Backspace and one-byte characters edit the text.
  void OnChar(UINT ch);
  void GrowToText();
  void ApplyFirstKey(UINT firstKey);

  bool m_bExitOnArrows;
  GridRect m_Rect;
};
