/*
 * Paints each header item over the base header's layout: a per-line gradient across the item, then
 * its title in the current language's font. The title is placed by the column's alignment
 * character and centred vertically by hand. The header's height in the list is the natural height
 * scaled by the factor.
 */
#include "HeaderCtrlCl.h"

#include "controls/BitmapDraw.h"
#include "model/ShellGlobals.h"
#include "platform/qt/FontMapping.h"

#include <QPainter>

namespace {

constexpr int kTitleInset = 3;

}  // namespace

int ColumnTextAlignment(char alignment) {
  switch (alignment) {
    case '0': return Qt::AlignLeft;
    case '2': return Qt::AlignRight;
    default: return Qt::AlignHCenter;
  }
}

CHeaderCtrlCl::CHeaderCtrlCl(QWidget* parent, int id)
    : CHeaderCtrl(parent, id), m_chinese(MakeFont("宋体", 12)), m_english(MakeFont("Arial", 14)) {}

void CHeaderCtrlCl::AppendColumn(const std::string& title, char alignment) {
  m_titles.push_back(title);
  m_alignments.push_back(alignment);
}

char CHeaderCtrlCl::AlignmentOf(int column) const {
  if (column < 0 || column >= static_cast<int>(m_alignments.size())) return '1';
  return m_alignments[static_cast<size_t>(column)];
}

void CHeaderCtrlCl::SetFonts(const QFont& chinese, const QFont& english) {
  m_chinese = chinese;
  m_english = english;
  update();
}

const QFont& CHeaderCtrlCl::CurrentFont() const { return g_bChinese ? m_chinese : m_english; }

void CHeaderCtrlCl::OnLayout(HeaderLayout& layout) {
  // Truncated toward zero: a natural 19 with factor 1.25 gives 23 (from 23.75).
  const int height = static_cast<int>(static_cast<float>(layout.header.height()) * m_heightFactor);
  layout.header.setHeight(height);
}

void CHeaderCtrlCl::PaintGradient(QPainter& painter, int left, int right, int top, int bottom) const {
  // One line per pixel row, both ends included, each coloured by its distance from the top.
  for (int y = top; y <= bottom; ++y) {
    painter.setPen(m_gradient.LineColour(y - top));
    painter.drawLine(left, y, right, y);
  }
}

void CHeaderCtrlCl::OnPaint(QPainter& painter) {
  painter.setFont(CurrentFont());
  const int fontHeight = QFontMetrics(CurrentFont()).height();
  QRect last;
  for (int i = 0; i < GetItemCount(); ++i) {
    QRect item = GetItemRect(i);
    PaintGradient(painter, item.left() + 1, item.right(), item.top(), item.bottom());
    const char alignment = AlignmentOf(i);
    if (alignment == '0') item.setLeft(item.left() + kTitleInset);
    if (alignment == '2') item.setRight(item.right() - kTitleInset);
    // The text is centred by hand and then aligned to the top: a 30-pixel item with a 16-pixel
    // font starts the text 7 pixels down.
    item.setTop(item.top() + (item.height() - fontHeight) / 2);
    HeaderItem title;
    GetItem(i, &title);
    painter.setPen(ColorFromRef(m_textColour));
    // With mnemonics shown, an '&' in a title underlines the next character instead of showing.
    painter.drawText(item, ColumnTextAlignment(alignment) | Qt::AlignTop | Qt::TextShowMnemonic,
                     QString::fromStdString(title.text));
    // Taken afresh because `item` was narrowed and moved for the text.
    last = GetItemRect(i);
  }
  // The strip right of the last title gets the same gradient.
  if (!last.isNull() && last.right() + 1 < width()) {
    PaintGradient(painter, last.right() + 1, width() - 1, last.top(), last.bottom());
  }
}
