/*
 * Keeps the items as a vector of width, title and format, and derives each item's rectangle from
 * the widths summed left to right, less the scroll offset; painting, divider hits and the drag all
 * use those rectangles. A drag starts with a press on a divider that the owner does not refuse.
 * Moves then set the width relative to the press, and a release notifies the owner. Layout puts
 * the header at the top of the list's area and moves that area below it.
 */
#include "HeaderCtrl.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Pixels either side of a divider where a press grabs it.
constexpr int kDividerGrab = 4;
// Room above and below the title.
constexpr int kTitleMargin = 3;
constexpr int kTextInset = 3;

int AlignmentOf(int format) {
  switch (format & HDF_JUSTIFYMASK) {
    case HDF_RIGHT: return Qt::AlignRight;
    case HDF_CENTER: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

CHeaderCtrl::CHeaderCtrl(QWidget* parent, int id) : CWindow(parent, id) { setMouseTracking(true); }

// An index past the end appends: with 3 items, InsertItem(7, …) inserts at 3 and returns 3.
int CHeaderCtrl::InsertItem(int index, const HeaderItem& item) {
  if (index < 0) return -1;
  index = std::min(index, GetItemCount());
  m_items.insert(m_items.begin() + index, item);
  update();
  return index;
}

BOOL CHeaderCtrl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return FALSE;
  m_items.erase(m_items.begin() + index);
  update();
  return TRUE;
}

BOOL CHeaderCtrl::GetItem(int index, HeaderItem* item) const {
  if (!item || index < 0 || index >= GetItemCount()) return FALSE;
  *item = m_items[static_cast<size_t>(index)];
  return TRUE;
}

BOOL CHeaderCtrl::SetItem(int index, const HeaderItem& item) {
  if (index < 0 || index >= GetItemCount()) return FALSE;
  m_items[static_cast<size_t>(index)] = item;
  update();
  return TRUE;
}

QRect CHeaderCtrl::GetItemRect(int index) const {
  if (index < 0 || index >= GetItemCount()) return QRect();
  int left = -m_scroll;
  // Each item starts where the items before it end: widths 50 and 80 with 10 scrolled give item 1
  // a left of 40.
  for (int i = 0; i < index; ++i) left += m_items[static_cast<size_t>(i)].width;
  return QRect(left, 0, m_items[static_cast<size_t>(index)].width, height());
}

void CHeaderCtrl::SetScrollOffset(int pixels) {
  if (pixels == m_scroll) return;
  m_scroll = pixels;
  update();
}

int CHeaderCtrl::DividerAt(int x) const {
  // Searching from the last item down makes the later of two dividers at the same x win, so a
  // zero-width column can still be dragged open.
  for (int i = GetItemCount() - 1; i >= 0; --i) {
    const int right = GetItemRect(i).left() + m_items[static_cast<size_t>(i)].width;
    if (std::abs(x - right) <= kDividerGrab) return i;
  }
  return -1;
}

int CHeaderCtrl::NaturalHeight() const { return fontMetrics().height() + 2 * kTitleMargin; }

void CHeaderCtrl::Layout(HeaderLayout& layout) {
  layout.header = QRect(layout.bounds.left(), layout.bounds.top(), layout.bounds.width(), NaturalHeight());
  OnLayout(layout);
  // The list's area starts below the header as OnLayout left it, so a subclass's height counts.
  layout.bounds.setTop(layout.header.bottom() + 1);
}

void CHeaderCtrl::OnLayout(HeaderLayout& /*layout*/) {}

// Disabled, the titles stay readable (3:1 or more on the face, as every
// disabled text): their colour halfway to the face.
QColor CHeaderCtrl::TitleColour() const {
  const QColor text = palette().color(QPalette::Active, QPalette::ButtonText);
  if (isEnabled()) return text;
  const QColor face = palette().color(QPalette::Button);
  // Each component is averaged: black text on a (240, 240, 240) face gives (120, 120, 120).
  return QColor((text.red() + face.red()) / 2, (text.green() + face.green()) / 2, (text.blue() + face.blue()) / 2);
}

void CHeaderCtrl::OnPaint(QPainter& painter) {
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::Button));
  for (int i = 0; i < GetItemCount(); ++i) {
    const QRect item = GetItemRect(i);
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(item.right(), item.top(), item.right(), item.bottom());
    painter.setPen(TitleColour());
    const HeaderItem& title = m_items[static_cast<size_t>(i)];
    painter.drawText(item.adjusted(kTextInset, 0, -kTextInset, 0), AlignmentOf(title.format) | Qt::AlignVCenter,
                     QString::fromStdString(title.text));
  }
  painter.setPen(colours.color(QPalette::Mid));
  painter.drawLine(0, height() - 1, width(), height() - 1);
}

BOOL CHeaderCtrl::AskOwnerToTrack(int item) {
  // The wide form first; an owner that refuses either keeps the width.
  for (int code : {HDN_BEGINTRACKW, HDN_BEGINTRACKA}) {
    // Stops at the first nonzero answer, so an owner that refuses the wide form never sees the
    // narrow one.
    if (NotifyOwner(code, item)) return TRUE;
  }
  return FALSE;
}

LRESULT CHeaderCtrl::NotifyOwner(int code, int item) {
  NMHEADER notice;
  notice.hdr.hwndFrom = this;
  notice.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  notice.hdr.code = code;
  notice.iItem = item;
  return SendToParent(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notice));
}

void CHeaderCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  OnPaint(painter);
}

void CHeaderCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int x = event->position().toPoint().x();
  const int item = DividerAt(x);
  if (item < 0 || AskOwnerToTrack(item)) return;
  m_tracking = item;
  m_trackStartX = x;
  m_trackStartWidth = m_items[static_cast<size_t>(item)].width;
}

void CHeaderCtrl::mouseMoveEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  if (m_tracking < 0) {
    // While not dragging, the cursor only shows whether a divider is under the pointer.
    setCursor(DividerAt(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  // The width follows the pointer from the press and never goes below 0: pressed at x 200 on an
  // 80-wide item, x 150 gives 30 and x 100 gives 0.
  m_items[static_cast<size_t>(m_tracking)].width = std::max(0, m_trackStartWidth + x - m_trackStartX);
  update();
  // The list lays its cells out again.
  if (QWidget* list = parentWidget()) list->update();
}

void CHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || m_tracking < 0) return;
  const int item = m_tracking;
  // Cleared before the notice, so IsTracking is already false when the owner hears of it; only the
  // wide end notice is sent.
  m_tracking = -1;
  NotifyOwner(HDN_ENDTRACKW, item);
}
