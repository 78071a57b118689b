/*
 * Keeps the rows as vectors of cell texts, each with a state and a data word, while the columns
 * live in the header, so inserting a column also shifts the rows' texts. Each change to the row
 * count, column widths or row height ends in LayoutChildren, which decides which scroll bars show
 * and clamps the scroll position through ScrollTo. Painting runs from the top row, through
 * DrawItem for owner-draw lists or through the custom-draw stages and then default cell painting.
 * Keys become WM_KEYDOWN messages for OnKeyDown, and clicks select a row and send NM_CLICK to the
 * parent.
 */
#include "ListCtrl.h"

#include "GridLook.h"

#include "platform/qt/DialogWindow.h"
#include "platform/qt/KeyMapping.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Pixels a first-column label starts inside its column.
constexpr int kLabelInset = 2;
// Text margin inside a cell.
constexpr int kTextMargin = 4;
// A horizontal arrow key scrolls by this much.
constexpr int kHorizontalStep = 16;
// Width a column gets when InsertColumn is given a negative width, as its default of -1 is.
constexpr int kDefaultColumnWidth = 60;

// Converts between the COLORREF colours the list stores and Qt colours; only red, green and blue
// carry over, so any alpha is dropped.
QColor ColourOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF RefOf(const QColor& c) {
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// Maps a header format's justification bits to a Qt horizontal alignment; anything other than
// right or centre is drawn left-aligned.
int TextAlignment(int format) {
  switch (format & HDF_JUSTIFYMASK) {
    case HDF_RIGHT: return Qt::AlignRight;
    case HDF_CENTER: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

// Starts with a header of its own and two hidden scroll bars; the colours begin as the palette's
// base and text colours, and the text background matches the background.
CListCtrl::CListCtrl(QWidget* parent, int id)
    : CWindow(parent, id),
      m_pHeader(new CHeaderCtrl(this, 0)),
      m_pOwnHeader(m_pHeader),
      m_pVScroll(new QScrollBar(Qt::Vertical, this)),
      m_pHScroll(new QScrollBar(Qt::Horizontal, this)),
      m_bkColour(RefOf(palette().color(QPalette::Base))),
      m_textColour(RefOf(palette().color(QPalette::Text))),
      m_textBkColour(m_bkColour) {
  SetStyle(LVS_REPORT);
  setFocusPolicy(Qt::StrongFocus);
  UseGridSelection();
  m_pVScroll->hide();
  m_pHScroll->hide();
  // Moving a bar scrolls the rows; ScrollTo returns early when nothing changes, so its own
  // setValue calls do not loop back through here.
  QObject::connect(m_pVScroll, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(value, m_left); });
  QObject::connect(m_pHScroll, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(m_top, value); });
  // Same height rule as RemeasureItems without owner draw: the font height plus 4 pixels.
  m_itemHeight = fontMetrics().height() + 4;
}

CListCtrl::~CListCtrl() = default;

// A chosen row looks as in the grids: white text on the deep blue (over
// 4.5:1), whatever the desktop's own selection colour.
void CListCtrl::UseGridSelection() {
  const QPalette grid = GridDefaultPalette();
  QPalette own = palette();
  // QPalette::setColor without a colour group sets every group, so the active grid colours also
  // apply when the list is inactive or disabled.
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    own.setColor(role, grid.color(QPalette::Active, role));
  }
  setPalette(own);
}

void CListCtrl::RegisterWindowClass() {
  // The function-local static runs the registration once, however many times this is called.
  static const bool registered = [] {
    CDialogWindow::RegisterControlClass(kWindowClass, [](QWidget* parent) { return new CListCtrl(parent); });
    return true;
  }();
  (void)registered;
}

BOOL CListCtrl::Create(UINT style, const QRect& rect, QWidget* parent, UINT id) {
  setParent(parent);
  setGeometry(rect);
  SetDlgCtrlID(static_cast<int>(id));
  SetStyle(style);
  // The same set-up a dialog template item gets: the row height first, then the layout.
  PreSubclassWindow();
  // A widget added to an already visible parent stays hidden until shown, so it is shown here;
  // otherwise it appears along with its parent.
  if (parent && parent->isVisible()) show();
  return TRUE;
}

void CListCtrl::PreSubclassWindow() {
  RemeasureItems();
  LayoutChildren();
}

void CListCtrl::SubclassHeader(CHeaderCtrl& header) {
  // Subclassing the current header again does nothing.
  if (&header == m_pHeader) return;
  HeaderItem item;
  // Copies the existing columns, in order, to the end of the new header, so each row's texts keep
  // their columns.
  for (int i = 0; i < m_pHeader->GetItemCount(); ++i) {
    if (m_pHeader->GetItem(i, &item)) header.InsertItem(header.GetItemCount(), item);
  }
  header.setParent(this);
  header.SetDlgCtrlID(0);
  header.setFont(font());
  header.show();
  m_pHeader = &header;
  // Only the header made in the constructor is deleted; after the first subclass this pointer is
  // null and the delete does nothing.
  delete m_pOwnHeader;
  m_pOwnHeader = nullptr;
  LayoutChildren();
}

// ---- Columns ----------------------------------------------------------------------

int CListCtrl::InsertColumn(int column, const std::string& heading, int format, int width, int /*subItem*/) {
  HeaderItem item;
  item.text = heading;
  item.format = format;
  // A negative width, such as the default -1, becomes 60 pixels.
  item.width = width < 0 ? kDefaultColumnWidth : width;
  const int index = m_pHeader->InsertItem(column, item);
  // A failed insert in the header leaves the rows untouched.
  if (index < 0) return -1;
  // Rows hold texts by column position. A row long enough to have a text at `index` gets an empty
  // one inserted there, so its later texts move right with their columns. Example: {a,b,c} with a
  // column inserted at 1 becomes {a,"",b,c}, while a row holding only {a} stays as it is.
  for (Row& row : m_rows) {
    if (static_cast<int>(row.texts.size()) > index) row.texts.insert(row.texts.begin() + index, std::string());
  }
  LayoutChildren();
  update();
  return index;
}

bool CListCtrl::GetColumn(int column, ListColumn* info) const {
  HeaderItem item;
  if (!info || !m_pHeader->GetItem(column, &item)) return false;
  *info = ListColumn{item.text, item.width, item.format};
  return true;
}

int CListCtrl::GetColumnWidth(int column) const {
  HeaderItem item;
  return m_pHeader->GetItem(column, &item) ? item.width : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
  HeaderItem item;
  if (!m_pHeader->GetItem(column, &item)) return FALSE;
  // Negative widths become 0.
  item.width = std::max(0, width);
  m_pHeader->SetItem(column, item);
  LayoutChildren();
  update();
  return TRUE;
}

int CListCtrl::TotalColumnWidth() const {
  int total = 0;
  for (int i = 0; i < GetColumnCount(); ++i) total += GetColumnWidth(i);
  return total;
}

// ---- Rows -------------------------------------------------------------------------

int CListCtrl::InsertItem(int item, const std::string& text) {
  if (item < 0) return -1;
  // An index past the end appends; with 3 rows, InsertItem(10, ...) returns 3.
  item = std::min(item, GetItemCount());
  Row row;
  row.texts.push_back(text);
  m_rows.insert(m_rows.begin() + item, row);
  LayoutChildren();
  update();
  return item;
}

BOOL CListCtrl::DeleteItem(int item) {
  if (item < 0 || item >= GetItemCount()) return FALSE;
  m_rows.erase(m_rows.begin() + item);
  LayoutChildren();
  update();
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  m_rows.clear();
  // Goes back to the first row; LayoutChildren then brings the bar's range and value in step.
  m_top = 0;
  LayoutChildren();
  update();
  return TRUE;
}

BOOL CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
  // The first cell can always be set, even with no columns; other cells need an existing column.
  // The row's vector grows on demand, and any cells it skips hold empty text.
  if (item < 0 || item >= GetItemCount() || subItem < 0 || (subItem > 0 && subItem >= GetColumnCount())) return FALSE;
  std::vector<std::string>& texts = m_rows[static_cast<size_t>(item)].texts;
  if (static_cast<int>(texts.size()) <= subItem) texts.resize(static_cast<size_t>(subItem) + 1);
  texts[static_cast<size_t>(subItem)] = text;
  update();
  return TRUE;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
  if (item < 0 || item >= GetItemCount() || subItem < 0) return std::string();
  const std::vector<std::string>& texts = m_rows[static_cast<size_t>(item)].texts;
  // Cells never set read as empty text.
  return subItem < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(subItem)] : std::string();
}

BOOL CListCtrl::SetItemData(int item, LPARAM data) {
  if (item < 0 || item >= GetItemCount()) return FALSE;
  m_rows[static_cast<size_t>(item)].data = data;
  return TRUE;
}

LPARAM CListCtrl::GetItemData(int item) const {
  return item >= 0 && item < GetItemCount() ? m_rows[static_cast<size_t>(item)].data : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  if (item < 0 || item >= GetItemCount()) return FALSE;
  // Only the bits in `mask` change. Example: state LVIS_SELECTED with mask
  // LVIS_SELECTED|LVIS_FOCUSED selects the row and clears its focus bit.
  const UINT set = state & mask;
  // At most one row holds the focus. Setting it clears it on every row first, this one included,
  // which then gets it back below.
  if (set & LVIS_FOCUSED) {
    for (Row& row : m_rows) row.state &= ~LVIS_FOCUSED;
  }
  // A single-selection list keeps at most one selected row.
  if ((set & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL)) {
    for (Row& row : m_rows) row.state &= ~LVIS_SELECTED;
  }
  UINT& current = m_rows[static_cast<size_t>(item)].state;
  current = (current & ~mask) | set;
  update();
  return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  return item >= 0 && item < GetItemCount() ? m_rows[static_cast<size_t>(item)].state & mask : 0;
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
  // The LVNI_ flags share the LVIS_ bit values, so they are tested against the state directly; a
  // start of -1 or lower begins at row 0.
  for (int i = std::max(0, start + 1); i < GetItemCount(); ++i) {
    if (m_rows[static_cast<size_t>(i)].state & flags) return i;
  }
  return -1;
}

// ---- Layout -----------------------------------------------------------------------

int CListCtrl::HeaderHeight() const { return m_pHeader->isHidden() ? 0 : m_pHeader->height(); }

QRect CListCtrl::ItemArea() const {
  QRect area = rect();
  area.setTop(HeaderHeight());
  // The scroll bars are placed at the right and bottom edges, so their positions bound the row
  // area.
  if (!m_pVScroll->isHidden()) area.setRight(m_pVScroll->x() - 1);
  if (!m_pHScroll->isHidden()) area.setBottom(m_pHScroll->y() - 1);
  return area;
}

// Counts whole rows only, and is at least 1 even when the area is shorter than one row.
int CListCtrl::GetCountPerPage() const { return std::max(1, ItemArea().height() / std::max(1, m_itemHeight)); }

void CListCtrl::LayoutChildren() {
  HeaderLayout layout;
  layout.bounds = rect();
  // The header lays itself out within the client bounds; its height sets where the rows begin
  // before the bars are decided, placed and given ranges.
  m_pHeader->Layout(layout);
  m_pHeader->setGeometry(layout.header);
  const int barV = m_pVScroll->sizeHint().width();
  const int barH = m_pHScroll->sizeHint().height();
  const int rowsHeight = height() - layout.header.height();
  // Each bar can take the room that makes the other one needed.
  bool needV = GetItemCount() * m_itemHeight > rowsHeight;
  const bool needH = TotalColumnWidth() > width() - (needV ? barV : 0);
  // Example: 9 rows of 20 pixels fit in 190, so no vertical bar is needed at first. If the columns
  // add up to 400 in a 380-wide list, a 16-pixel horizontal bar leaves 174, and 180 > 174 brings
  // in the vertical bar too.
  if (needH && !needV) needV = GetItemCount() * m_itemHeight > rowsHeight - barH;
  m_pVScroll->setVisible(needV);
  m_pHScroll->setVisible(needH);
  const int areaWidth = width() - (needV ? barV : 0);
  const int areaHeight = rowsHeight - (needH ? barH : 0);
  if (needV) m_pVScroll->setGeometry(areaWidth, layout.header.height(), barV, areaHeight);
  if (needH) m_pHScroll->setGeometry(0, height() - barH, areaWidth, barH);
  const int perPage = std::max(1, areaHeight / std::max(1, m_itemHeight));
  // The vertical bar counts rows, not pixels: its maximum is the top row that still fills a page,
  // so 30 rows with 10 per page give a range of 0 to 20.
  m_pVScroll->setRange(0, std::max(0, GetItemCount() - perPage));
  m_pVScroll->setPageStep(perPage);
  // The horizontal bar counts the pixels of column width beyond the area.
  m_pHScroll->setRange(0, std::max(0, TotalColumnWidth() - areaWidth));
  m_pHScroll->setPageStep(std::max(1, areaWidth));
  // Clamps the position to the new ranges, so a list that shrank or lost rows does not stay
  // scrolled past its end.
  ScrollTo(std::min(m_top, m_pVScroll->maximum()), std::min(m_left, m_pHScroll->maximum()));
}

void CListCtrl::ScrollTo(int top, int left) {
  // Clamped to the bar ranges, so callers may pass out-of-range values such as m_top - page.
  top = std::clamp(top, 0, std::max(0, m_pVScroll->maximum()));
  left = std::clamp(left, 0, std::max(0, m_pHScroll->maximum()));
  // The early return also ends the round trip when setValue below emits valueChanged back into
  // ScrollTo.
  if (top == m_top && left == m_left) return;
  m_top = top;
  m_left = left;
  m_pVScroll->setValue(top);
  m_pHScroll->setValue(left);
  // The header's columns follow the horizontal offset.
  m_pHeader->SetScrollOffset(left);
  update();
}

BOOL CListCtrl::GetItemRect(int item, QRect* rect, int /*code*/) const {
  if (!rect || item < 0 || item >= GetItemCount()) return FALSE;
  // Rows above the top row get rectangles above the area, and rows past the page get rectangles
  // below it.
  const int y = ItemArea().top() + (item - m_top) * m_itemHeight;
  *rect = QRect(-m_left, y, std::max(TotalColumnWidth(), ItemArea().width() + m_left), m_itemHeight);
  return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int code, QRect* rect) const {
  // Column 0 is accepted even when there are no columns.
  if (!rect || subItem < 0 || subItem >= std::max(1, GetColumnCount())) return FALSE;
  QRect row;
  if (!GetItemRect(item, &row, LVIR_BOUNDS)) return FALSE;
  // For column 0, LVIR_BOUNDS means the whole row; any other code gives the column's cell, moved 2
  // pixels in.
  if (subItem == 0 && code == LVIR_BOUNDS) {
    *rect = row;
    return TRUE;
  }
  const QRect column = m_pHeader->GetItemRect(subItem);
  *rect = QRect(column.left(), row.top(), column.width(), row.height());
  if (subItem == 0) rect->setLeft(rect->left() + kLabelInset);
  return TRUE;
}

int CListCtrl::HitTest(QPoint point, int* subItem) const {
  const QRect area = ItemArea();
  if (!area.contains(point)) return -1;
  // Example: area top 20, row height 18, top row 5 and y = 60 give 5 + 40/18, which is row 7.
  const int item = m_top + (point.y() - area.top()) / std::max(1, m_itemHeight);
  if (item >= GetItemCount()) return -1;
  if (subItem) {
    *subItem = -1;
    // Where column edges overlap, the last matching column wins; a point beyond all the columns
    // leaves -1.
    for (int i = 0; i < GetColumnCount(); ++i) {
      const QRect column = m_pHeader->GetItemRect(i);
      if (point.x() >= column.left() && point.x() <= column.right()) *subItem = i;
    }
  }
  return item;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK) {
  if (item < 0 || item >= GetItemCount()) return FALSE;
  const int perPage = GetCountPerPage();
  if (item < m_top) {
    ScrollTo(item, m_left);
  } else if (item >= m_top + perPage) {
    // Example: with the top at 5 and 10 rows per page, item 15 is the row just past the page. With
    // partialOK it is left where it is; otherwise the list scrolls to top 6.
    const bool partlyShown = partialOK && item == m_top + perPage;
    if (!partlyShown) ScrollTo(item - perPage + 1, m_left);
  }
  return TRUE;
}

void CListCtrl::RemeasureItems() {
  MEASUREITEMSTRUCT measure;
  // Owner-draw lists start from the font height plus 4 and may change it in MeasureItem; an answer
  // of 0 is raised to 1 pixel.
  measure.itemHeight = static_cast<UINT>(fontMetrics().height() + 4);
  if (GetStyle() & LVS_OWNERDRAWFIXED) MeasureItem(&measure);
  m_itemHeight = std::max(1, static_cast<int>(measure.itemHeight));
  LayoutChildren();
  update();
}

// ---- Look -------------------------------------------------------------------------

DWORD CListCtrl::SetExtendedStyle(DWORD styles) {
  // Replaces all the extended styles without merging any bits, and returns the previous ones.
  const DWORD old = m_exStyle;
  m_exStyle = styles;
  update();
  return old;
}

BOOL CListCtrl::SetColour(COLORREF& slot, COLORREF colour) {
  slot = colour;
  update();
  return TRUE;
}

// Selected rows use the palette's highlight colours, which UseGridSelection set from the grid
// palette.
COLORREF CListCtrl::GetHighlightColor() const { return RefOf(palette().color(QPalette::Highlight)); }
COLORREF CListCtrl::GetHighlightTextColor() const { return RefOf(palette().color(QPalette::HighlightedText)); }

// ---- Messages ---------------------------------------------------------------------

LRESULT CListCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // For header notices, a subclass's OnNotify answers first; then a list with fixed columns
    // refuses divider drags, and any other notice lays out the rows again.
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(wParam, lParam, &result)) return result;
      if (!m_bColumnsResizable && RefuseHeaderTrack(lParam, &result)) return result;
      // A divider moved: the cells follow.
      LayoutChildren();
      update();
      return 0;
    }
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); return 0;
    // A move or resize notice asks for the row height again, which also redoes the layout.
    case WM_WINDOWPOSCHANGED: RemeasureItems(); return 0;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return TRUE;
    case WM_DRAWITEM: DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)); return TRUE;
    default: return CWindow::OnMessage(msg, wParam, lParam);
  }
}

// Arrow keys and characters come to the list instead of being used for dialog navigation.
UINT CListCtrl::OnGetDlgCode() const { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

BOOL CListCtrl::OnNotify(WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*result*/) { return FALSE; }

BOOL CListCtrl::RefuseHeaderTrack(LPARAM lParam, LRESULT* result) {
  const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
  // Both the ANSI and the wide begin-track codes are refused; the answer 1 stops the drag.
  if (!notice || (notice->code != HDN_BEGINTRACKA && notice->code != HDN_BEGINTRACKW)) return FALSE;
  *result = 1;
  return TRUE;
}

LRESULT CListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* /*draw*/) { return CDRF_DODEFAULT; }

void CListCtrl::DrawItem(DRAWITEMSTRUCT* /*draw*/) {}

void CListCtrl::MeasureItem(MEASUREITEMSTRUCT* /*measure*/) {}

// ---- Keyboard and mouse -------------------------------------------------------------

void CListCtrl::OnKeyDown(UINT key) { DefaultKeyDown(key); }

void CListCtrl::DefaultKeyDown(UINT key) {
  const int count = GetItemCount();
  // Does nothing on an empty list. With no focus row, Up and Page Up count from row 0 and Down
  // from row -1, so both land on row 0.
  if (count == 0) return;
  const int focus = GetNextItem(-1, LVNI_FOCUSED);
  // A page moves one row less than a page holds, so one row stays in view from before; with 10
  // rows per page it moves 9.
  const int page = std::max(1, GetCountPerPage() - 1);
  switch (key) {
    case VK_UP: MoveFocusTo(focus < 0 ? 0 : std::max(0, focus - 1)); break;
    case VK_DOWN: MoveFocusTo(std::min(count - 1, focus + 1)); break;
    case VK_HOME: MoveFocusTo(0); break;
    case VK_END: MoveFocusTo(count - 1); break;
    case VK_PRIOR: {
      // The scroll comes first; the focus move then scrolls again only if the new row is still out
      // of view.
      ScrollTo(m_top - page, m_left);
      MoveFocusTo(std::max(0, (focus < 0 ? 0 : focus) - page));
      break;
    }
    case VK_NEXT: {
      ScrollTo(m_top + page, m_left);
      MoveFocusTo(std::min(count - 1, focus + page));
      break;
    }
    case VK_LEFT: ScrollTo(m_top, m_left - kHorizontalStep); break;
    case VK_RIGHT: ScrollTo(m_top, m_left + kHorizontalStep); break;
    default: break;
  }
}

void CListCtrl::MoveFocusTo(int item) {
  if (item < 0 || item >= GetItemCount()) return;
  // Focus and selection move together: SetItemState clears the focus elsewhere, and the loop below
  // clears the other selections even in a multi-selection list.
  SetItemState(item, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  for (int i = 0; i < GetItemCount(); ++i) {
    if (i != item) m_rows[static_cast<size_t>(i)].state &= ~LVIS_SELECTED;
  }
  EnsureVisible(item, FALSE);
}

void CListCtrl::keyPressEvent(QKeyEvent* event) {
  // Keys with no virtual-key code go to the base handler; the others are sent as WM_KEYDOWN, which
  // OnMessage hands to the overridable OnKeyDown.
  const UINT key = VirtualKeyFromQt(event->key());
  if (key == 0) {
    CWindow::keyPressEvent(event);
    return;
  }
  Send(WM_KEYDOWN, key, 1);
  event->accept();
}

void CListCtrl::mousePressEvent(QMouseEvent* event) {
  // Any button takes the focus; only the left one selects.
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return;
  m_pressedItem = HitTest(event->position().toPoint());
  // A press outside the rows leaves the selection as it was.
  if (m_pressedItem >= 0) MoveFocusTo(m_pressedItem);
}

void CListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // NM_CLICK goes to the parent for every left release, with iItem -1 when no row is under the
  // pointer and iSubItem -1 outside the columns.
  if (event->button() != Qt::LeftButton) return;
  NMITEMACTIVATE notice;
  notice.hdr.hwndFrom = this;
  notice.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  notice.hdr.code = NM_CLICK;
  notice.ptAction = event->position().toPoint();
  notice.iItem = HitTest(notice.ptAction, &notice.iSubItem);
  m_pressedItem = -1;
  // The notice lives in this stack frame, so it is valid only during the send.
  SendToParent(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notice));
}

void CListCtrl::wheelEvent(QWheelEvent* event) {
  // One notch is 120 units and scrolls 3 rows, so +240 moves the top up 6 rows; a smaller delta
  // scrolls nothing.
  const int notches = event->angleDelta().y() / 120;
  ScrollTo(m_top - 3 * notches, m_left);
  event->accept();
}

void CListCtrl::resizeEvent(QResizeEvent* event) {
  CWindow::resizeEvent(event);
  LayoutChildren();
}

void CListCtrl::changeEvent(QEvent* event) {
  CWindow::changeEvent(event);
  // A new font changes the header's text and the row height.
  if (event->type() == QEvent::FontChange) {
    m_pHeader->setFont(font());
    RemeasureItems();
  }
}

// ---- Painting ---------------------------------------------------------------------

void CListCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The whole client area gets the background; rows and grid lines are then clipped to the row
  // area, so they never paint over the header or the bars.
  painter.fillRect(rect(), ColourOf(m_bkColour));
  painter.setClipRect(ItemArea());
  PaintRows(painter);
  if (m_exStyle & LVS_EX_GRIDLINES) PaintGridLines(painter);
}

LRESULT CListCtrl::CustomDrawStage(DWORD stage, QPainter& painter, const QRect& rect, int item, int subItem,
                                   NMLVCUSTOMDRAW* record) {
  record->nmcd.hdr.hwndFrom = this;
  record->nmcd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  record->nmcd.hdr.code = NM_CUSTOMDRAW;
  record->nmcd.dwDrawStage = stage;
  record->nmcd.hdc = &painter;
  record->nmcd.rc = rect;
  // The whole-list stage passes item -1, which is reported as item 0 with no state bits.
  record->nmcd.dwItemSpec = static_cast<UINT_PTR>(std::max(0, item));
  record->nmcd.uItemState = GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED);
  record->iSubItem = subItem;
  return OnCustomDraw(record);
}

void CListCtrl::PaintRows(QPainter& painter) {
  // One row past the page is painted, so a partly shown last row is drawn.
  const int last = std::min(GetItemCount(), m_top + GetCountPerPage() + 1);
  NMLVCUSTOMDRAW whole;
  // The answer to the whole-list stage decides whether each row gets its own stage.
  const LRESULT answer = CustomDrawStage(CDDS_PREPAINT, painter, ItemArea(), -1, 0, &whole);
  for (int item = m_top; item < last; ++item) {
    QRect row;
    GetItemRect(item, &row, LVIR_BOUNDS);
    // Owner draw skips custom draw and default painting; save and restore keep the pen, brush and
    // clip changes that DrawItem makes from reaching later rows.
    if (GetStyle() & LVS_OWNERDRAWFIXED) {
      DRAWITEMSTRUCT draw;
      draw.itemID = static_cast<UINT>(item);
      draw.itemState = (GetItemState(item, LVIS_SELECTED) ? ODS_SELECTED : 0) |
                       (GetItemState(item, LVIS_FOCUSED) && hasFocus() ? ODS_FOCUS : 0);
      draw.hDC = &painter;
      draw.rcItem = row;
      painter.save();
      DrawItem(&draw);
      painter.restore();
      continue;
    }
    LRESULT itemAnswer = CDRF_DODEFAULT;
    if (answer & CDRF_NOTIFYITEMDRAW) {
      NMLVCUSTOMDRAW record;
      itemAnswer = CustomDrawStage(CDDS_ITEMPREPAINT, painter, row, item, 0, &record);
    }
    PaintRowByDefault(painter, item, itemAnswer);
  }
}

void CListCtrl::PaintRowByDefault(QPainter& painter, int item, LRESULT itemAnswer) {
  const bool selected = GetItemState(item, LVIS_SELECTED) != 0;
  const bool wholeRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
  for (int sub = 0; sub < GetColumnCount(); ++sub) {
    QRect cell;
    GetSubItemRect(item, sub, LVIR_LABEL, &cell);
    NMLVCUSTOMDRAW record;
    record.clrText = m_textColour;
    record.clrTextBk = m_textBkColour;
    // The default colours go into the record first, so a sub-item stage can change them.
    if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
      CustomDrawStage(CDDS_ITEMPREPAINT | CDDS_SUBITEM, painter, cell, item, sub, &record);
    }
    COLORREF back = record.clrTextBk;
    COLORREF text = record.clrText;
    // Selection colours override any custom-draw colours: on every cell with full-row select,
    // otherwise only on the first column.
    if (selected && (wholeRow || sub == 0)) {
      back = GetHighlightColor();
      text = GetHighlightTextColor();
    }
    painter.fillRect(cell, ColourOf(back));
    painter.setPen(ColourOf(text));
    HeaderItem column;
    m_pHeader->GetItem(sub, &column);
    const QRect textRect = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
    // Text too wide for the cell, less its margins, is cut with an ellipsis on the right.
    const QString shown = painter.fontMetrics().elidedText(QString::fromStdString(GetItemText(item, sub)),
                                                           Qt::ElideRight, textRect.width());
    painter.drawText(textRect, TextAlignment(column.format) | Qt::AlignVCenter, shown);
  }
}

void CListCtrl::PaintGridLines(QPainter& painter) {
  const QRect area = ItemArea();
  painter.setPen(palette().color(QPalette::Mid));
  // A horizontal line runs along the last pixel of each row slot, counted from the area top, since
  // scrolling moves by whole rows.
  for (int y = area.top() + m_itemHeight - 1; y <= area.bottom(); y += m_itemHeight) {
    painter.drawLine(area.left(), y, area.right(), y);
  }
  // A vertical line runs along each column's right edge.
  for (int i = 0; i < GetColumnCount(); ++i) {
    const int x = m_pHeader->GetItemRect(i).right();
    painter.drawLine(x, area.top(), x, area.bottom());
  }
}
