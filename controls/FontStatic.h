// A label with its own font size, text colour, optional background and
// alignment, drawn in Arial over its dialog. It shows its window text; the
// text given to SetTextParams is not shown. Clicks reach the parent as
// WM_COMMAND (id, STN_CLICKED).
#pragma once

#include "ButtonMessages.h"

#include "platform/qt/Window.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <string>

// Alignment flags of SetTextParams.
constexpr UINT FONT_STATIC_CENTER = 0x20;
constexpr UINT FONT_STATIC_RIGHT = 0x80;
constexpr UINT FONT_STATIC_LEFT = 0x40;

class QPainter;

class CFontStatic : public CWindow {
public:
  explicit CFontStatic(QWidget* parent = nullptr, int id = 0);

  // Adds SS_NOTIFY, so clicks are reported.
  void PreSubclassWindow() override;

  // Stores the size; a new colour is taken with the alignment flags and the
  // dialog repaints under the label. With the colour unchanged nothing is
  // repainted, so a new size shows at the label's next repaint.
  void SetTextParams(const std::string& text, int size, COLORREF colour, UINT flags);
  void SetBackColor(COLORREF colour);
  void SetTextColor(COLORREF colour);
  void SetText(const std::string& text);
  void SetFontSize(int size);
  // The label's paint flag: its text starts at its left edge. SetAlignLeft
  // only stores it (the label shows it at its next paint); SetBlinkOn
  // repaints at once.
  void SetAlignLeft(BOOL on) { m_left = on != FALSE; }
  void SetBlinkOn(BOOL on);
  // Several lines, broken at words (off by default).
  void SetWordWrap(BOOL on);

  COLORREF GetTextColor() const { return m_textColor; }
  int GetFontSize() const { return m_fontSize; }
  bool HasBackground() const { return m_backgroundSet; }
  // DrawText flags of the current alignment (left wins over right, else centred).
  UINT AlignmentFlags() const;
  // What the label paints: its text, ended by an ellipsis when one line of
  // it does not fit the width (wrapped text is painted whole).
  QString DisplayedText() const;
  // Repaints of the dialog under the label asked for so far (tests count them).
  int ParentRepaints() const { return m_parentRepaints; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  QFont TextFont() const;
  void RepaintParent();
  // The label's whole face: its ground when it has one, then its text.
  void PaintFace(QPainter& painter) const;
  // The face as an image the image store keeps for the first screen.
  QImage KeptFace() const;

  bool m_backgroundSet = false;
  bool m_center = true;
  bool m_left = false;
  bool m_right = false;
  bool m_wordWrap = false;
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_backColor = RGB(0, 0, 0);
  int m_fontSize = 14;
  int m_parentRepaints = 0;
};
