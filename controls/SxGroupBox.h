// The group boxes of the firmware-update dialog: an etched frame whose top
// line leaves a gap for a bold caption, at the left, the right or the
// centre as the template's BS_ alignment says. A disabled box keeps its
// frame, gap and caption, the caption in a muted colour that still reads
// (3:1 or more on the program's grounds), as every disabled text does.
#pragma once

#include "SxLogFont.h"

#include "platform/qt/Window.h"

#include <QFont>
#include <QRect>

// Where the frame goes for a box: the top line's y and the caption gap on it.
struct GroupBoxLayout {
  int lineY = 0;
  int gapLeft = 0;
  int gapRight = 0;
};

// `dialogFontHeight` is the height of the dialog's own font (it places the
// top line); `captionWidth` the caption's width in the caption font.
GroupBoxLayout LayOutGroupBox(const QRect& box, int dialogFontHeight, int captionWidth, int alignment, int margin);

class CSxGroupBox : public CWindow {
public:
  // Caption positions (the BS_ alignment values).
  static constexpr int kAlignLeft = 0x100;
  static constexpr int kAlignRight = 0x200;
  static constexpr int kAlignCenter = 0x300;

  explicit CSxGroupBox(QWidget* parent = nullptr, int id = 0);

  // Caption, alignment and the no-caption flag from the template.
  void PreSubclassWindow() override;

  void SetText(const std::string& caption, bool redraw = true);
  void SetColors(COLORREF shadow, COLORREF highlight, bool redraw = true);
  void SetDisabledColors(COLORREF shadow, COLORREF highlight, bool redraw = true);
  void SetCaptionColor(COLORREF colour, bool redraw = true);
  void SetDisabledCaptionColor(COLORREF colour, bool redraw = true);
  void SetCaptionFont(const CSxLogFont& font = CSxLogFont(80, 400, false, "MS Sans Serif"), bool redraw = true);
  void SetAlignment(int alignment, bool redraw = true);
  void SetMargin(int margin, bool redraw = true);
  void SetCaptionOffset(int offset, bool redraw = true);
  void SetLineWidth(int width, bool redraw = true);

  int GetAlignment() const { return m_alignment; }
  bool HasNoCaption() const { return m_noCaption; }
  COLORREF ShadowColor() const { return isEnabled() ? m_shadow : m_disabledShadow; }
  COLORREF HighlightColor() const { return isEnabled() ? m_highlight : m_disabledHighlight; }
  COLORREF CaptionColor() const { return isEnabled() ? m_captionColor : m_disabledCaptionColor; }
  const QFont& CaptionFont() const { return m_captionFont; }
  // The caption as drawn: "&&" shows one ampersand, a single "&" nothing.
  QString DisplayedCaption() const;
  // The frame as the current fonts and caption place it.
  GroupBoxLayout Layout() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void Changed(bool redraw);

  COLORREF m_shadow;
  COLORREF m_highlight;
  COLORREF m_disabledShadow;
  COLORREF m_disabledHighlight;
  bool m_noCaption = false;
  int m_lineWidth = 1;
  COLORREF m_captionColor;
  COLORREF m_disabledCaptionColor;
  QFont m_captionFont;
  int m_alignment = kAlignLeft;
  int m_margin = 8;
  int m_captionOffset = 0;
};
