/*
 * Keeps the tab list and the selected index of a tab control, and draws it in one of three modes.
 * Hit tests, rectangles and painting all recompute a CTabLayout from the current texts, images,
 * font and client rectangle, so no layout is cached and each change only calls update(). Modes 0
 * and 1 paint a styled page frame. Mode 2 paints its own background and calls the virtual drawing
 * steps for every tab, which subclasses override. A left click on a tab that can be chosen selects
 * it and sends TCN_SELCHANGE to the parent.
 */
#include "BaseTabCtrl.h"

#include "BitmapDraw.h"

#include "platform/qt/Cursors.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>

#include <algorithm>

namespace {

constexpr int kTextPadding = 12;  // 3 on the left and the rest on the right
// Extra width for a tab whose image index names an entry in the image list.
constexpr int kImageWidth = 19;
// Added to the font height when the row height comes from the font.
constexpr int kRowPadding = 8;
// Floor for every tab's width, so even an empty label leaves a tab that can be clicked.
constexpr int kMinTabWidth = 24;

}  // namespace

CBaseTabCtrl::CBaseTabCtrl(int drawMode, QWidget* parent, int id) : CWindow(parent, id) {
  // Move events must arrive without a held button, because mouseMoveEvent switches the hand
  // pointer on them.
  setMouseTracking(true);
  SetOwnerDrawMode(drawMode);
}

// ---- Tabs -----------------------------------------------------------------------

int CBaseTabCtrl::InsertItem(int index, const std::string& text, int image) {
  // Out-of-range indexes prepend or append: with 3 tabs, 9 becomes 3 and -1 becomes 0.
  index = std::clamp(index, 0, GetItemCount());
  m_items.insert(m_items.begin() + index, TabItem{text, image});
  // Keeps the same tab selected: with the selection at 2, inserting at 2 moves it to 3. The first
  // tab inserted into an empty control becomes the selection.
  if (m_curSel < 0)
    m_curSel = 0;
  else if (index <= m_curSel)
    ++m_curSel;
  update();
  return index;
}

BOOL CBaseTabCtrl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return FALSE;
  m_items.erase(m_items.begin() + index);
  // Deleting before the selection shifts it back by one. Deleting the selected last tab moves the
  // selection to the new last tab: with 4 tabs and selection 3, deleting 3 gives 2. Deleting a
  // selected tab that is not last leaves the index on its successor.
  if (index < m_curSel || m_curSel >= GetItemCount()) --m_curSel;
  // Removing the only remaining tab leaves no selection.
  if (m_items.empty()) m_curSel = -1;
  update();
  return TRUE;
}

void CBaseTabCtrl::DeleteAllItems() {
  m_items.clear();
  m_curSel = -1;
  update();
}

int CBaseTabCtrl::SetCurSel(int index) {
  // Does not notify the parent; only a mouse click sends TCN_SELCHANGE.
  if (index < 0 || index >= GetItemCount()) return -1;
  const int old = m_curSel;
  m_curSel = index;
  update();
  return old;
}

BOOL CBaseTabCtrl::GetItemRect(int index, QRect* rect) const {
  if (!rect || index < 0 || index >= GetItemCount()) return FALSE;
  *rect = Layout().ItemRect(index);
  return TRUE;
}

void CBaseTabCtrl::AdjustRect(BOOL larger, QRect* rect) const {
  if (rect) *rect = Layout().Adjust(larger != FALSE, *rect);
}

void CBaseTabCtrl::SetItemSize(int /*width*/, int height) {
  m_itemHeight = height;
  update();
}

void CBaseTabCtrl::SetImageList(std::vector<QPixmap> images) {
  m_images = std::move(images);
  update();
}

CTabLayout CBaseTabCtrl::Layout() const {
  const QFontMetrics metrics(TabFont());
  std::vector<int> widths;
  for (const TabItem& item : m_items) {
    // An image index outside the list counts as no image and adds no width.
    const bool hasImage = item.image >= 0 && item.image < static_cast<int>(m_images.size());
    // Example: a label 40 px wide with a valid image gives 40 + 12 + 19 = 71 px; without the image
    // it gives 52 px.
    const int w =
        metrics.horizontalAdvance(QString::fromStdString(item.text)) + kTextPadding + (hasImage ? kImageWidth : 0);
    widths.push_back(std::max(w, kMinTabWidth));
  }
  // Without tabs there is no row to size (and no text to measure).
  const int height = m_itemHeight > 0 || m_items.empty() ? std::max(m_itemHeight, 0) : metrics.height() + kRowPadding;
  CTabLayout layout;
  layout.Compute(rect(), widths, height);
  return layout;
}

// ---- Look -----------------------------------------------------------------------

void CBaseTabCtrl::SetBackColor(COLORREF colour) {
  m_backColor = colour;
  update();
}

COLORREF CBaseTabCtrl::BackOrFace() const {
  return m_backColor == CLR_TAB_DEFAULT ? RefFromColor(ButtonFaceColour()) : m_backColor;
}

BOOL CBaseTabCtrl::SetOwnerDrawMode(int mode) {
  // Values outside 0..2 are refused before any state changes.
  if (mode < 0 || mode > 2) return FALSE;
  m_drawMode = mode;
  // Modes 1 and 2 add TCS_OWNERDRAWFIXED and mode 0 removes it, so the style follows each change.
  ModifyStyle(mode ? 0 : TCS_OWNERDRAWFIXED, mode ? TCS_OWNERDRAWFIXED : 0);
  update();
  return TRUE;
}

void CBaseTabCtrl::PreSubclassWindow() {
  if (m_drawMode) ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

void CBaseTabCtrl::DrawItem(QPainter&, const DrawItemInfo&) {}
void CBaseTabCtrl::PaintPageFrame(QPainter&, const DrawItemInfo&) {}
void CBaseTabCtrl::PaintTabEdges(QPainter&, const DrawItemInfo&) {}
COLORREF CBaseTabCtrl::TabFillColor(bool, int) const { return RGB(255, 0, 0); }
COLORREF CBaseTabCtrl::TabLabelColor(bool) const { return RefFromColor(palette().color(QPalette::WindowText)); }

// ---- Mouse ------------------------------------------------------------------------

void CBaseTabCtrl::mouseMoveEvent(QMouseEvent* event) {
  // Over the selected tab, over the tab at kFixedTab or over no tab, the arrow shows and the base
  // class handles the move.
  m_useHand = CanChoose(HitTest(event->position().toPoint()));
  setCursor(m_useHand ? LoadProgramCursor(IDC_HAND_CURSOR) : QCursor(Qt::ArrowCursor));
  if (!m_useHand) CWindow::mouseMoveEvent(event);
}

void CBaseTabCtrl::mousePressEvent(QMouseEvent* event) {
  const int hit = HitTest(event->position().toPoint());
  // Right clicks, and clicks on tabs that cannot be chosen, go to the base class, so clicking the
  // current tab sends no notice.
  if (event->button() != Qt::LeftButton || !CanChoose(hit)) return CWindow::mousePressEvent(event);
  SetCurSel(hit);
  NotifyParent(TCN_SELCHANGE);
}

// ---- Painting ---------------------------------------------------------------------

void CBaseTabCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Modes 0 and 1 keep the styled frame; only mode 2 runs the erase and every virtual drawing
  // step.
  if (m_drawMode < 2) {
    PaintSystemLook(painter);
  } else {
    PaintBackground(painter);
    PaintOwnerDrawn(painter);
  }
}

// The erase: the button face, then the back colour over the band of the tab
// row and beside it.
void CBaseTabCtrl::PaintBackground(QPainter& painter) {
  painter.fillRect(rect(), ButtonFaceColour());
  const QRect row = Layout().RowRect();
  // With no tabs the row is empty, so only the face fill shows.
  if (row.isEmpty()) return;
  const QColor back = ColorFromRef(BackOrFace());
  // The top band ends where the row starts: a row at top 2 gives grown.top() -1, so rows 0 to 1
  // are filled. The left strip is the 2 px just left of the row, the right strip reaches the
  // control's right edge, and both run 2 px below the grown row.
  const QRect grown = row.adjusted(-2, -3, 2, 3);
  painter.fillRect(QRect(0, 0, width(), grown.top() + 3), back);
  painter.fillRect(QRect(grown.left(), grown.top(), 2, grown.height() + 2), back);
  painter.fillRect(QRect(grown.right() + 1, grown.top(), width() - grown.right() - 1, grown.height() + 2), back);
}

void CBaseTabCtrl::PaintOwnerDrawn(QPainter& painter) {
  const CTabLayout layout = Layout();
  painter.setFont(TabFont());
  PaintPageFrame(painter, DrawItemInfo{-1, layout.PageRect().adjusted(0, -2, 0, 0), false});
  // Unselected tabs are drawn from last to first and the selected one last, so it overlaps its
  // neighbours. The selected tab is grown 2 px up and down, while the others lose 2 px at the
  // bottom.
  for (int i = GetItemCount() - 1; i >= 0; --i) {
    if (i == m_curSel) continue;
    const DrawItemInfo item{i, layout.ItemRect(i).adjusted(0, 0, 0, -2), false};
    DrawItem(painter, item);
    PaintTabEdges(painter, item);
  }
  if (m_curSel < 0) return;
  const DrawItemInfo selected{m_curSel, layout.ItemRect(m_curSel).adjusted(0, -2, 0, 2), true};
  DrawItem(painter, selected);
  PaintTabEdges(painter, selected);
}

void CBaseTabCtrl::PaintSystemLook(QPainter& painter) {
  const CTabLayout layout = Layout();
  painter.fillRect(rect(), palette().window());
  QStyleOptionTabWidgetFrame frame;
  frame.initFrom(this);
  frame.rect = layout.PageRect().adjusted(-2, -2, 2, 2);
  style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
  painter.setFont(TabFont());
  for (int i = 0; i < GetItemCount(); ++i) {
    const bool selected = i == m_curSel;
    // In mode 1 the program draws each tab over the style's frame; in mode 0 the style draws the
    // tabs as well.
    if (m_drawMode == 1) {
      DrawItem(painter, DrawItemInfo{i, layout.ItemRect(i), selected});
      continue;
    }
    QStyleOptionTab tab;
    tab.initFrom(this);
    tab.rect = layout.ItemRect(i);
    tab.text = QString::fromStdString(m_items[static_cast<size_t>(i)].text);
    if (selected) tab.state |= QStyle::State_Selected;
    style()->drawControl(QStyle::CE_TabBarTab, &tab, &painter, this);
  }
}
