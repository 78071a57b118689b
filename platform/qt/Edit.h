// A single-line text edit as one of the program's windows: the classic edit
// operations (selection, read-only, modify flag, text limit) over a Qt line
// edit that fills the window and takes its focus. Subclasses see the edit's
// keys, characters and mouse through the handlers below; each handler's
// default is the edit's own handling, so an override decides whether and
// when that runs. Focus changes reach OnSetFocus and OnKillFocus after the
// edit's own handling.
//
// While a start makes its first screen (SetBoxesWait), an edit made then
// waits for its Qt edit, which lays out its text as it is made and so needs
// the fonts: it keeps the Qt edit's settings, paints the face the Qt edit
// would paint from an image the image store keeps between runs, and makes
// the Qt edit at the first thing that needs it (the focus, a click, a
// selection, LineEdit) or when the start makes every waiting one
// (MakeWaitingBoxes).
#pragma once

#include "Window.h"

#include <QImage>
#include <QPalette>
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

  // The edit inside (the focus widget while the edit has the focus); made
  // now when it was waiting.
  QLineEdit* LineEdit() const;
  bool HasBox() const { return m_box != nullptr; }

  // Edits made from now on wait for their Qt edit (or, with false, make it
  // at once; those already waiting go on waiting).
  static void SetBoxesWait(bool wait);
  // Makes the Qt edit of every edit still waiting; edits made from now on
  // make theirs at once.
  static void MakeWaitingBoxes();

  // Settings of the Qt edit (kept for it while it waits): its frame, whether
  // an input method composes text in it, and its colours.
  void SetBoxFrame(bool frame);
  void SetBoxInputMethod(bool enabled);
  QPalette BoxPalette() const;
  void SetBoxPalette(const QPalette& palette);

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
  // The user changed the text (typing, deleting, pasting); GetWindowText
  // already reads the changed text.
  virtual void OnUpdate() {}

  void DefaultKeyDown(QKeyEvent* event);
  void DefaultChar(QKeyEvent* event);
  // Takes the focus, then places the caret.
  void DefaultLButtonDown(QMouseEvent* event);
  void DefaultLButtonDblClk(QMouseEvent* event);
  void DefaultMouseMove(QMouseEvent* event);

  void OnWindowTextChanged() override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  // The Qt edit, made now when it was waiting.
  CEditBox& Box() const;
  void MakeBox();
  // Gives a Qt edit (the box, or one that draws the face) the kept settings.
  void ApplyBoxSettings(QLineEdit& box) const;
  // The box's length limit for a text of `shown` characters.
  void FitLimit(qsizetype shown);
  // What the Qt edit would paint, while it waits.
  QImage WaitingFace() const;
  QImage DrawFace() const;

  CEditBox* m_box = nullptr;
  int m_limit = 0;  // characters that can be typed; 0: no limit of our own
  // The settings the box is made with.
  bool m_frame = true;
  bool m_inputMethod = true;
  bool m_readOnly = false;
  Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool m_paletteSet = false;
  QPalette m_palette;
};
