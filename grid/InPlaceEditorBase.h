// What the grid's in-place editors share: the cell they edit, the grid
// they report to, the text the cell had and the key that ended the edit.
// An edit is reported once (WM_NOTIFY, code LVN_ENDLABELEDIT, with the
// final text and the key), after which the editor posts WM_CLOSE to itself
// and is deleted with its window.
#pragma once

#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"
#include "platform/qt/Window.h"

#include <QPointer>
#include <QString>

#include <string>

class QEvent;
class QKeyEvent;
class QWidget;

class CInPlaceEditorBase : public CMessageTarget {
public:
  int GetRow() const { return m_nRow; }
  int GetColumn() const { return m_nColumn; }
  UINT GetLastKey() const { return m_nLastChar; }

  BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  CInPlaceEditorBase(QWidget* self, CWindow* owner, UINT id, int row, int col, const std::string& initialText);
  ~CInPlaceEditorBase() override;

  // The editor's text now, as it is reported.
  virtual QString CurrentText() const = 0;
  // Reports the edit to the grid (once) and closes the editor.
  void EndEdit();
  // Ends the edit with `key` as the last key: the focus goes back to the
  // grid, whose taking it ends the edit; where the window is not active no
  // focus change is delivered, so the edit is ended here as well (once).
  void EndWithKey(UINT key);

public:
  // For an editor's event(): every key stays with the editor while it is
  // open, Tab included (it goes to the key handler instead of moving the
  // focus), and no shortcut of the window sees a key.
  enum class KeyRoute { Normal, Swallowed, TabToKeyHandler };
  static KeyRoute RouteKeys(QEvent* event);

protected:
  CWindow* Owner() const { return m_owner.data(); }
  const std::string& InitialText() const { return m_sInitText; }

private:
  QWidget* m_self;
  QPointer<CWindow> m_owner;
  UINT m_id;
  int m_nRow;
  int m_nColumn;
  std::string m_sInitText;
  UINT m_nLastChar = 0;
  bool m_bEnded = false;
};
