#include "ListCtrl.h"

#include "controls/BitmapDraw.h"
#include "platform/qt/DialogWindow.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace {

Qt::Alignment AlignmentOf(int format) {
  switch (format & 0x3) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

constexpr int kDefaultColumnWidth = 60;

}  // namespace

CListCtrl::CListCtrl(QWidget* parent) : CWindow(parent) {
  m_view = new QTableWidget(this);
  m_view->verticalHeader()->hide();
  m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_view->setShowGrid(false);
  m_view->setWordWrap(false);
  m_view->horizontalHeader()->setHighlightSections(false);
  m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
  m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_view->setSelectionMode(QAbstractItemView::SingleSelection);
  m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
  ApplyColours();
}

CListCtrl::~CListCtrl() = default;

void CListCtrl::RegisterWindowClass() {
  static const bool registered = [] {
    CDialogWindow::RegisterControlClass(kWindowClass, [](QWidget* parent) { return new CListCtrl(parent); });
    return true;
  }();
  (void)registered;
}

QHeaderView* CListCtrl::Header() const { return m_view->horizontalHeader(); }

void CListCtrl::resizeEvent(QResizeEvent* event) {
  CWindow::resizeEvent(event);
  m_view->setGeometry(rect());
}

int CListCtrl::InsertColumn(int col, const std::string& title, int format, int width) {
  if (col < 0) return -1;
  col = std::min(col, GetColumnCount());
  m_columns.insert(m_columns.begin() + col, ListColumn{title, width < 0 ? kDefaultColumnWidth : width, format});
  for (auto& row : m_rows) row.insert(row.begin() + col, std::string());
  m_view->insertColumn(col);
  auto* heading = new QTableWidgetItem(QString::fromStdString(title));
  heading->setTextAlignment(AlignmentOf(format));
  m_view->setHorizontalHeaderItem(col, heading);
  m_view->setColumnWidth(col, m_columns[static_cast<size_t>(col)].width);
  for (int row = 0; row < GetItemCount(); ++row) ShowRow(row);
  return col;
}

bool CListCtrl::GetColumn(int col, ListColumn* column) const {
  if (col < 0 || col >= GetColumnCount() || !column) return false;
  *column = m_columns[static_cast<size_t>(col)];
  return true;
}

int CListCtrl::GetColumnWidth(int col) const {
  return (col >= 0 && col < GetColumnCount()) ? m_columns[static_cast<size_t>(col)].width : 0;
}

BOOL CListCtrl::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= GetColumnCount() || width < 0) return FALSE;
  m_columns[static_cast<size_t>(col)].width = width;
  m_view->setColumnWidth(col, width);
  return TRUE;
}

void CListCtrl::SetColumnsResizable(bool resizable) {
  Header()->setSectionResizeMode(resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

int CListCtrl::InsertItem(int row, const std::string& text) {
  if (row < 0) return -1;
  row = std::min(row, GetItemCount());
  std::vector<std::string> texts(static_cast<size_t>(GetColumnCount()));
  if (!texts.empty()) texts[0] = text;
  m_rows.insert(m_rows.begin() + row, std::move(texts));
  m_view->insertRow(row);
  ShowRow(row);
  return row;
}

BOOL CListCtrl::SetItemText(int row, int col, const std::string& text) {
  if (row < 0 || row >= GetItemCount() || col < 0 || col >= GetColumnCount()) return FALSE;
  m_rows[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
  QTableWidgetItem* item = m_view->item(row, col);
  if (item) item->setText(QString::fromStdString(text));
  return TRUE;
}

std::string CListCtrl::GetItemText(int row, int col) const {
  if (row < 0 || row >= GetItemCount() || col < 0 || col >= GetColumnCount()) return std::string();
  return m_rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

BOOL CListCtrl::DeleteAllItems() {
  m_rows.clear();
  m_view->setRowCount(0);
  return TRUE;
}

void CListCtrl::ShowRow(int row) {
  const std::vector<std::string>& texts = m_rows[static_cast<size_t>(row)];
  for (int col = 0; col < GetColumnCount(); ++col) {
    auto* item = new QTableWidgetItem(QString::fromStdString(texts[static_cast<size_t>(col)]));
    item->setTextAlignment(AlignmentOf(m_columns[static_cast<size_t>(col)].format));
    m_view->setItem(row, col, item);
  }
}

void CListCtrl::SetExtendedStyle(DWORD style) {
  m_extendedStyle = style;
  m_view->setShowGrid((style & LVS_EX_GRIDLINES) != 0);
  m_view->setSelectionBehavior((style & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                              : QAbstractItemView::SelectItems);
}

void CListCtrl::SetBkColor(COLORREF colour) {
  m_bkColour = colour;
  ApplyColours();
}

void CListCtrl::SetTextColor(COLORREF colour) {
  m_textColour = colour;
  ApplyColours();
}

void CListCtrl::SetTextBkColor(COLORREF colour) {
  m_textBkColour = colour;
  ApplyColours();
}

void CListCtrl::ApplyColours() {
  QPalette palette = m_view->palette();
  palette.setColor(QPalette::Base, ColorFromRef(m_textBkColour));
  palette.setColor(QPalette::Window, ColorFromRef(m_bkColour));
  palette.setColor(QPalette::Text, ColorFromRef(m_textColour));
  m_view->setPalette(palette);
  m_view->viewport()->setPalette(palette);
}
