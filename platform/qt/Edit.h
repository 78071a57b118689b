// A single-line text edit as one of the program's windows: the classic edit
// operations (selection, read-only, modify flag, text limit) over a Qt line
// edit that fills the window and takes its focus. Subclasses see the edit's
// keys, characters and mouse through the handlers below; each handler's
// default is the edit's own handling, so an override decides whether and
// when that runs. Focus changes reach OnSetFocus and OnKillFocus after the
// edit's own handling.
#pragma once

#include "Window.h"

#include <QtGlobal>

#include <string>

class QFocusEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class CEditBox;

class CEdit : public CWindow {
public:
  explicit CEdit(QWidget* parent = nullptr, int id = 0);
  ~CEdit() override;

  // Selects from start to end (end -1: to the end of the text).
  void SetSel(int start, int end);
  void GetSel(int& start, int& end) const;
  void SetReadOnly(BOOL readOnly);
  BOOL IsReadOnly() const;
  // The user has changed the text since it was last set.
  BOOL GetModify() const;
  void SetModify(BOOL modified);
  // At most this many characters can be typed (0: no limit of our own).
  void LimitText(int chars);
  // Characters on the caret's line that are not selected.
  std::string UnselectedText() const;
  BOOL HasFocus() const;
  // Inserts text at the caret, replacing the selection.
  void ReplaceSel(const std::string& text);

  // Alignment and read-only from the template style.
  void PreSubclassWindow() override;

  // The edit inside (the focus widget while the edit has the focus).
  QLineEdit* LineEdit() const;

protected:
  friend class CEditBox;

  // A key went down (the default handles it; keys that carry a character go
  // on to OnChar).
  virtual void OnKeyDown(QKeyEvent* event) { DefaultKeyDown(event); }
  // A key that types a character.
  virtual void OnChar(QKeyEvent* event) { DefaultChar(event); }
  virtual void OnLButtonDown(QMouseEvent* event) { DefaultLButtonDown(event); }
  virtual void OnLButtonDblClk(QMouseEvent* event) { DefaultLButtonDblClk(event); }
  virtual void OnMouseMove(QMouseEvent* event) { DefaultMouseMove(event); }
  // The user changed the text (typing, deleting, pasting).
  virtual void OnUpdate() {}

  void DefaultKeyDown(QKeyEvent* event);
  void DefaultChar(QKeyEvent* event);
  // Takes the focus, then places the caret.
  void DefaultLButtonDown(QMouseEvent* event);
  void DefaultLButtonDblClk(QMouseEvent* event);
  void DefaultMouseMove(QMouseEvent* event);

  void OnWindowTextChanged() override;

private:
  // The box's length limit for a text of `shown` characters.
  void FitLimit(qsizetype shown);

  CEditBox* m_box;
  int m_limit = 0;  // characters that can be typed; 0: no limit of our own
};
