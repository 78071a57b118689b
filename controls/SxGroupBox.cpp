/*
 * Lays out and paints an etched group frame. LayOutGroupBox puts the top line from the dialog
 * font's height and the caption gap from the caption width, alignment and margin. paintEvent draws
 * a dark outline that leaves that gap, then light lines one line width inside or beyond it, then
 * the caption in the gap. The colours switch to the disabled set while the window is disabled.
 * Each setter stores its value and repaints at once only when redraw is true. PreSubclassWindow
 * reads the alignment, and whether BS_ICON or BS_BITMAP hides the caption, from the template
 * style.
 */
#include "SxGroupBox.h"

#include "BitmapDraw.h"

#include "platform/qt/ImageGenerator.h"
#include "platform/qt/WindowStyles.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The etched frame in the program's dark look: a dark groove with a light
// edge below it. The caption takes the look's text colour.
const COLORREF kShadow = RGB(0x12, 0x15, 0x1a);
const COLORREF kHighlight = RGB(0x4a, 0x53, 0x63);

}  // namespace

GroupBoxLayout LayOutGroupBox(const QRect& box, int dialogFontHeight, int captionWidth, int alignment, int margin) {
  GroupBoxLayout layout;
  // The line sits half the dialog font's height down, less one: a font 16 high puts it at top + 7.
  layout.lineY = box.top() + dialogFontHeight / 2 - 1;
  const int right = box.left() + box.width();
  switch (alignment) {
    case CSxGroupBox::kAlignRight:
      // The gap ends margin pixels in from the right edge. A box at x 0 that is 200 wide, with
      // margin 8 and a caption 50 wide, gives a gap of 142 to 192.
      layout.gapRight = right - margin;
      layout.gapLeft = layout.gapRight - captionWidth;
      break;
    case CSxGroupBox::kAlignCenter:
      // The centred gap counts from x 0, which is the box's left edge as Layout passes rect().
      // Width 200 and a caption 50 wide give 75 to 125.
      layout.gapLeft = (box.width() - captionWidth) / 2;
      layout.gapRight = layout.gapLeft + captionWidth;
      break;
    // Left alignment, and any other value, starts the gap margin pixels in: 8 to 58 for the same
    // box.
    default: layout.gapLeft = box.left() + margin; layout.gapRight = layout.gapLeft + captionWidth;
  }
  return layout;
}

CSxGroupBox::CSxGroupBox(QWidget* parent, int id)
    : CWindow(parent, id),
      m_shadow(kShadow),
      m_highlight(kHighlight),
      m_disabledShadow(kShadow),
      m_disabledHighlight(kHighlight),
      m_captionColor(RefFromColor(CImageGenerator::Text())),
      m_disabledCaptionColor(RefFromColor(CImageGenerator::DisabledCaption())),
      m_captionFont(CSxLogFont(100, 700, false, "Arial").CreatePointFont()) {
  SetStyle(BS_GROUPBOX);
  // A frame only: clicks reach the controls inside it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CSxGroupBox::PreSubclassWindow() {
  const UINT style = GetStyle();
  const UINT align = style & BS_HALIGNMASK;
  // A missing or unknown horizontal alignment falls back to left.
  m_alignment = align == BS_RIGHT ? kAlignRight : (align == BS_CENTER ? kAlignCenter : kAlignLeft);
  m_noCaption = (style & (BS_ICON | BS_BITMAP)) != 0;
  update();
}

void CSxGroupBox::Changed(bool redraw) {
  // repaint paints before returning rather than queueing an update.
  if (redraw) repaint();
}

void CSxGroupBox::SetText(const std::string& caption, bool redraw) {
  SetWindowText(caption);
  Changed(redraw);
}

void CSxGroupBox::SetColors(COLORREF shadow, COLORREF highlight, bool redraw) {
  m_shadow = shadow;
  m_highlight = highlight;
  Changed(redraw);
}

void CSxGroupBox::SetDisabledColors(COLORREF shadow, COLORREF highlight, bool redraw) {
  m_disabledShadow = shadow;
  m_disabledHighlight = highlight;
  Changed(redraw);
}

void CSxGroupBox::SetCaptionColor(COLORREF colour, bool redraw) {
  m_captionColor = colour;
  Changed(redraw);
}

void CSxGroupBox::SetDisabledCaptionColor(COLORREF colour, bool redraw) {
  m_disabledCaptionColor = colour;
  Changed(redraw);
}

void CSxGroupBox::SetCaptionFont(const CSxLogFont& font, bool redraw) {
  m_captionFont = font.CreatePointFont();
  Changed(redraw);
}

void CSxGroupBox::SetAlignment(int alignment, bool redraw) {
  m_alignment = alignment;
  Changed(redraw);
}

void CSxGroupBox::SetMargin(int margin, bool redraw) {
  m_margin = margin;
  Changed(redraw);
}

void CSxGroupBox::SetCaptionOffset(int offset, bool redraw) {
  m_captionOffset = offset;
  Changed(redraw);
}

void CSxGroupBox::SetLineWidth(int width, bool redraw) {
  // Widths below 1 become 1, so the pens and the offsets built from w never vanish.
  m_lineWidth = width < 1 ? 1 : width;
  Changed(redraw);
}

// As a dialog's group box shows its text: "&&" is one ampersand, and a
// single one marks the next character as the mnemonic and is not drawn.
QString CSxGroupBox::DisplayedCaption() const {
  const QString text = QString::fromStdString(GetWindowText());
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "A&&B" shows "A&B" and "&File" shows "File". A trailing '&' moves the index past the end, so
    // it adds nothing.
    if (text[i] == u'&') ++i;  // the character after the mark stands as it is
    if (i < text.size()) shown += text[i];
  }
  return shown;
}

GroupBoxLayout CSxGroupBox::Layout() const {
  const QString caption = DisplayedCaption();
  // An empty caption measures 0, which closes the gap: gapLeft equals gapRight.
  const int captionWidth = caption.isEmpty() ? 0 : QFontMetrics(m_captionFont).horizontalAdvance(caption);
  // The line's height comes from the window's font, while the caption width comes from the caption
  // font.
  return LayOutGroupBox(rect(), QFontMetrics(font()).height(), captionWidth, m_alignment, m_margin);
}

void CSxGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const GroupBoxLayout layout = Layout();
  const int w = m_lineWidth;
  const int y = layout.lineY, x1 = layout.gapLeft, x2 = layout.gapRight;
  // Edges as the screen counts them: right and bottom are one past the last pixel.
  const int left = 0, right = width(), bottom = height();
  // Square caps and mitre joins make the corners of a wide line meet without notches.
  auto pen = [w](COLORREF c) { return QPen(ColorFromRef(c), w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); };

  painter.setPen(pen(ShadowColor()));
  // The dark path runs from the gap's left edge to the left, down, across the bottom, up the right
  // side and back to the gap's right edge. It is inset by w from the right and bottom.
  const QPoint dark[] = {{x1, y}, {left, y}, {left, bottom - w}, {right - w, bottom - w}, {right - w, y}, {x2, y}};
  painter.drawPolyline(dark, 6);
  painter.setPen(pen(HighlightColor()));
  const QPoint lightLeft[] = {{x1, y + w}, {left + w, y + w}, {left + w, bottom - 2 * w}};
  painter.drawPolyline(lightLeft, 3);
  // This light line runs on the exclusive right and bottom edges, just beyond the dark line.
  const QPoint lightBottom[] = {{left + w, bottom}, {right, bottom}, {right, y + w}};
  painter.drawPolyline(lightBottom, 3);
  // The light top segment to the right of the gap, one line width below the dark one.
  painter.drawLine(right - 2 * w, y + w, x2, y + w);

  const QString caption = DisplayedCaption();
  if (caption.isEmpty() || m_noCaption) return;
  painter.setFont(m_captionFont);
  painter.setPen(ColorFromRef(CaptionColor()));
  // The text rectangle spans the gap and rises m_captionOffset above the line. With an offset of 0
  // it has no height, and TextDontClip lets the text show, centred on the line.
  painter.drawText(QRect(x1, y - m_captionOffset, x2 - x1, m_captionOffset),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, caption);
}
