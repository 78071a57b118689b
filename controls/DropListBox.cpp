/*
 * Keeps the rows, the group count, the selection and the first shown row (m_top), and draws the
 * list itself. Every change to the rows or the size goes through UpdateScrollBar, which sets the
 * scroll range and clamps m_top. The scroll bar's value then drives m_top through its signal.
 * Hovering selects rows, and a left release or Return calls Choose, which records whether the
 * release was inside and sends LBN_SELCHANGE to the parent.
 */
#include "DropListBox.h"

#include "BitmapDraw.h"
#include "ButtonMessages.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
// Caption inset, gap before the row's right edge, and rows scrolled per wheel notch.
constexpr int kTextLeft = 4;
constexpr int kTextRightGap = 5;
constexpr int kWheelRows = 3;
}  // namespace

CDropListBox::CDropListBox(QWidget* parent, int id) : CWindow(parent, id) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  m_scroll = new QScrollBar(Qt::Vertical, this);
  m_scroll->setStyleSheet(
      "QScrollBar:vertical { background: #1b2232; width: 12px; margin: 0; }"
      "QScrollBar::handle:vertical { background: #3a4458; min-height: 16px; border-radius: 3px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }");
  m_scroll->hide();
  // Dragging, the wheel and EnsureVisible all change m_top only through this handler.
  QObject::connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
    m_top = value;
    update();
  });
}

// ---- Rows.

int CDropListBox::Insert(int index, Item item) {
  // Plain rows count as group 1, so a later AddGroupItem(2, ...) starts the second group.
  if (m_items.empty() && m_groupCount == 0) m_groupCount = 1;  // the first row opens the first group
  index = std::clamp(index, 0, GetCount());
  m_items.insert(m_items.begin() + index, std::move(item));
  // Keeps the selection on the same row when a row goes in at or before it; -1 stays -1.
  if (m_selection >= index) ++m_selection;
  if (GetCount() == 2) SetCurSel(m_remembered);
  UpdateScrollBar();
  update();
  return index;
}

int CDropListBox::AddString(const std::string& text) { return Insert(GetCount(), Item{text}); }

int CDropListBox::InsertString(int index, const std::string& text) {
  return Insert(index < 0 ? GetCount() : index, Item{text});
}

int CDropListBox::AddGroupItem(int group, const std::string& text, COLORREF textColour, COLORREF selectedColour) {
  // Group numbers go up by one: with 2 groups, 3 opens a third group with this row as header and 4
  // fails.
  if (group > m_groupCount + 1) return LB_ERR;
  Item item{text, false, textColour, selectedColour};
  if (group == m_groupCount + 1) {
    ++m_groupCount;
    item.header = true;
  }
  m_items.push_back(std::move(item));
  if (GetCount() == 2) SetCurSel(m_remembered);
  UpdateScrollBar();
  update();
  return GetCount() - 1;
}

int CDropListBox::DeleteItem(int index) {
  if (index < 0 || index >= GetCount()) return LB_ERR;
  int end = index + 1;
  // Deleting a header also removes every row up to the next header or the end.
  if (m_items[index].header) {
    while (end < GetCount() && !m_items[end].header) ++end;
    --m_groupCount;
  }
  m_items.erase(m_items.begin() + index, m_items.begin() + end);
  // Example: header at 0, rows 1 and 2, header at 3; deleting 0 removes rows 0 to 2, so selection
  // 4 becomes 1 and selection 1 becomes -1.
  if (m_selection >= end)
    m_selection -= end - index;
  else if (m_selection >= index)
    m_selection = -1;
  UpdateScrollBar();
  update();
  return GetCount();
}

void CDropListBox::ResetContent() {
  m_items.clear();
  m_groupCount = 0;
  m_remembered = 0;
  m_selection = -1;
  m_top = 0;
  UpdateScrollBar();
  update();
}

void CDropListBox::SetBackColor(COLORREF colour) {
  m_backColour = colour;
  repaint();
}

void CDropListBox::SetSelectColor(COLORREF colour) {
  m_selectColour = colour;
  repaint();
}

void CDropListBox::SetListFont(const QFont& font) {
  if (m_hasFont) return;
  m_hasFont = true;
  m_itemFont = font;
  m_headerFont = font;
  m_headerFont.setBold(true);
  setFont(font);
  // At least 1, since VisibleRows and ItemFromPoint divide by it.
  m_itemHeight = std::max(1, QFontMetrics(font).height());
  UpdateScrollBar();
  update();
}

void CDropListBox::SetCurSel(int index) {
  if (index < -1 || index >= GetCount()) return;
  if (index == m_selection) return;
  m_selection = index;
  update();
}

std::string CDropListBox::GetText(int index) const {
  return index >= 0 && index < GetCount() ? m_items[index].text : std::string();
}

bool CDropListBox::IsHeader(int index) const { return index >= 0 && index < GetCount() && m_items[index].header; }

// ---- Geometry.

int CDropListBox::VisibleRows() const { return std::max(1, height() / m_itemHeight); }

bool CDropListBox::HasScrollBar() const { return !m_scroll->isHidden(); }

void CDropListBox::UpdateScrollBar() {
  // Example: at 130 px high with 16 px rows, 8 rows are visible; 12 rows need 192 px, so 4 are
  // hidden and the bar runs 0 to 4.
  const int hiddenRows = GetCount() * m_itemHeight > height() ? GetCount() - VisibleRows() : 0;
  m_scroll->setRange(0, std::max(0, hiddenRows));
  m_scroll->setPageStep(VisibleRows());
  m_scroll->setVisible(hiddenRows > 0);
  m_scroll->setGeometry(width() - 12, 0, 12, height());
  // After rows are removed, the first shown row cannot stay past the last scroll position.
  m_top = std::clamp(m_top, 0, std::max(0, hiddenRows));
}

int CDropListBox::ItemFromPoint(const QPoint& pos) const {
  // Points on the scroll bar, outside the list or below the last row hit no row.
  if (!rect().contains(pos) || (HasScrollBar() && pos.x() >= width() - m_scroll->width())) return -1;
  const int index = m_top + pos.y() / m_itemHeight;
  return index < GetCount() ? index : -1;
}

QRect CDropListBox::GetItemRect(int index) const {
  const int right = HasScrollBar() ? width() - m_scroll->width() : width();
  return QRect(0, (index - m_top) * m_itemHeight, right, m_itemHeight);
}

// Scrolls by the least amount that brings the row into view; the scroll bar's range bounds the
// value.
void CDropListBox::EnsureVisible(int index) {
  if (index < 0) return;
  if (index < m_top)
    m_scroll->setValue(index);
  else if (index >= m_top + VisibleRows())
    m_scroll->setValue(index - VisibleRows() + 1);
}

void CDropListBox::resizeEvent(QResizeEvent* event) {
  CWindow::resizeEvent(event);
  UpdateScrollBar();
}

// ---- Mouse and keys.

void CDropListBox::Choose(bool inside) {
  // Stores where the choice ended before notifying, so the parent can read it during the notice.
  m_choiceInside = inside;
  NotifyParent(LBN_SELCHANGE);
}

void CDropListBox::mouseMoveEvent(QMouseEvent* event) {
  const int index = ItemFromPoint(event->position().toPoint());
  // Hot tracking: any row the pointer crosses, a header included, becomes the selection.
  if (index >= 0) SetCurSel(index);
  CWindow::mouseMoveEvent(event);
}

void CDropListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  const int index = ItemFromPoint(event->position().toPoint());
  // A press off the rows leaves m_pressed false, so its release is no choice.
  if (index < 0) return;
  m_pressed = true;
  SetCurSel(index);
}

void CDropListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressed) return CWindow::mouseReleaseEvent(event);
  m_pressed = false;
  const QPoint pos = event->position().toPoint();
  const int index = ItemFromPoint(pos);
  if (index >= 0) SetCurSel(index);
  // A release outside still notifies, with inside false; the selection stays on the last row the
  // pointer lit.
  Choose(rect().contains(pos));
}

void CDropListBox::wheelEvent(QWheelEvent* event) {
  // One notch is 120 units; smaller deltas round to zero and do nothing. Example: +240 scrolls up
  // 6 rows.
  const int notches = event->angleDelta().y() / 120;
  if (notches != 0 && HasScrollBar()) m_scroll->setValue(m_top - notches * kWheelRows);
  event->accept();
}

void CDropListBox::MoveSelection(int step) {
  if (GetCount() == 0) return;
  // With no selection, Down starts at row 0 and Up at the last row; Home and End clamp to the
  // ends.
  int index = std::clamp(m_selection < 0 ? (step > 0 ? -1 : GetCount()) + step : m_selection + step, 0, GetCount() - 1);
  // Headers are not chosen: keep going the same way, else turn back.
  const int direction = step > 0 ? 1 : -1;
  // Example: rows header, a, b with Home: probing back from 0 leaves the list, so it turns and
  // lands on a.
  int probe = index;
  while (probe >= 0 && probe < GetCount() && m_items[probe].header) probe += direction;
  if (probe < 0 || probe >= GetCount()) {
    probe = index;
    while (probe >= 0 && probe < GetCount() && m_items[probe].header) probe -= direction;
  }
  if (probe < 0 || probe >= GetCount()) return;
  SetCurSel(probe);
  EnsureVisible(probe);
}

void CDropListBox::keyPressEvent(QKeyEvent* event) {
  // A page keeps one row of overlap: 8 visible rows move 7.
  const int page = std::max(1, VisibleRows() - 1);
  switch (event->key()) {
    case Qt::Key_Down: MoveSelection(1); return;
    case Qt::Key_Up: MoveSelection(-1); return;
    case Qt::Key_PageDown: MoveSelection(page); return;
    case Qt::Key_PageUp: MoveSelection(-page); return;
    case Qt::Key_Home: MoveSelection(-GetCount()); return;
    case Qt::Key_End: MoveSelection(GetCount()); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_selection >= 0) Choose(true);
      return;
    default: event->ignore();  // Escape and the rest go to the popup
  }
}

// ---- Painting.

void CDropListBox::DrawItem(QPainter& painter, int index) const {
  const Item& item = m_items[index];
  const QRect itemRect = GetItemRect(index);
  // Headers are never drawn highlighted, though hot tracking can select them.
  const bool selected = index == m_selection && !item.header;
  // The row's rectangle grows by a pixel, so neighbours share their border.
  painter.setPen(ColorFromRef(m_backColour));
  painter.setBrush(ColorFromRef(selected ? m_selectColour : m_backColour));
  painter.drawRect(itemRect.adjusted(-1, -1, 0, 0));
  const QColor text = ColorFromRef(selected ? item.selectedColour : item.textColour);
  // Text runs from x = 4 to 5 px short of the row's right edge.
  QRect textRect(kTextLeft, itemRect.top(), itemRect.right() - kTextRightGap - kTextLeft + 1, itemRect.height());
  const QString caption = QString::fromStdString(item.text);
  painter.setPen(text);
  if (item.header) {
    painter.setFont(m_headerFont);
    const QFontMetrics metrics(m_headerFont);
    const int textWidth = metrics.horizontalAdvance(caption);
    painter.drawText(QRect(textRect.left(), textRect.top(), textWidth, textRect.height()),
                     Qt::AlignCenter | Qt::TextSingleLine, caption);
    const int y = itemRect.top() + itemRect.height() / 2;
    // The header's rule runs at mid-height from 2 px after its caption to 2 px before the row's
    // end.
    painter.drawLine(textRect.left() + textWidth + 2, y, itemRect.right() - 2, y);
    return;
  }
  painter.setFont(m_itemFont);
  const QString shown = QFontMetrics(m_itemFont).elidedText(caption, Qt::ElideRight, textRect.width());
  painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void CDropListBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorFromRef(m_backColour));
  // One extra row covers the part-shown row at the bottom, bounded by the count.
  const int last = std::min(GetCount(), m_top + VisibleRows() + 1);
  for (int index = m_top; index < last; ++index) DrawItem(painter, index);
}
