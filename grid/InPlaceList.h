// The drop-down list editor a combo grid opens over a cell whose column has
// a list of allowed texts. With the drop-down style (2) it has an edit
// field (a CInPlaceListEdit) in which a text may be typed; with the
// drop-down-list style (3) only the choices can be picked. It ends on Tab,
// Return or Escape (released), Ctrl with a navigation key, or loss of
// focus, reports once to the grid as CInPlaceEdit does, then posts WM_CLOSE
// to itself and is deleted (CInPlaceEditorBase).
#pragma once

#include "GridRect.h"
#include "InPlaceEditorBase.h"
#include "InPlaceListEdit.h"

#include <QComboBox>

#include <string>
#include <vector>

// Combo box styles.
constexpr UINT CBS_DROPDOWN = 2;
constexpr UINT CBS_DROPDOWNLIST = 3;

class CInPlaceList : public QComboBox, public CInPlaceEditorBase {
public:
  static constexpr int kDropDownLines = 4;

  CInPlaceList(CWindow* parent, const GridRect& rect, UINT style, UINT id, int row, int col,
               const std::vector<std::string>& choices, const std::string& initialText, UINT firstKey);
  bool HasEditField() const { return m_pEdit != nullptr; }
  CInPlaceListEdit* EditField() const { return m_pEdit; }
  // The rectangle with room for the drop-down part, as created.
  const GridRect& GetRect() const { return m_Rect; }
  int GetDropDownWidth() const { return m_nDropWidth; }

  // Key handling shared with the edit field, which forwards its keys here.
  void OnComboKeyDown(QKeyEvent* event);
  void OnComboKeyUp(QKeyEvent* event);
  // The focus left the edit field or the list for `now` (null: anywhere).
  void OnFocusLost(QWidget* now, Qt::FocusReason reason);

protected:
  QString CurrentText() const override { return currentText(); }
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void ApplyFirstKey(UINT firstKey);

  bool m_bExitOnArrows = false;
  GridRect m_Rect;
  int m_nDropWidth = 0;
  CInPlaceListEdit* m_pEdit = nullptr;
};
