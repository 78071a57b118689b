/*
 * Draws every row of the list itself, cell by cell. DrawItem takes each cell's colours from
 * CellBackground and CellTextColour, which layer the list's default, then a column's colour, then
 * a cell's own colour. InsertColumn passes each column's title and alignment character to the
 * header, and DrawItem later reads that alignment and the header's current font back from it.
 * SetRowHeight stores the height that MeasureItem reports. The key and notification handlers stop
 * some keys and header tracking from acting.
 */
#include "ListCtrlCl.h"

#include "controls/BitmapDraw.h"
#include "model/ShellGlobals.h"
#include "platform/qt/DialogWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cassert>

namespace {

// The first column's background reaches this far left of its label.
constexpr int kFirstColumnBleed = 2;

// Turns a column format into the header's alignment character; any format other than the three
// named ones falls back to centre.
char AlignmentCharacter(int format) {
  switch (format) {
    case LVCFMT_LEFT: return '0';
    case LVCFMT_CENTER: return '1';
    case LVCFMT_RIGHT: return '2';
    default: return '1';
  }
}

}  // namespace

CListCtrlCl::CListCtrlCl(QWidget* parent, int id) : CListCtrl(parent, id) { RegisterWindowClass(); }

BOOL CListCtrlCl::RegisterWindowClass() {
  static const bool registered = [] {
    // The lambda runs once for the whole program, through the static's initialiser, so building
    // many lists registers the factory only once.
    CDialogWindow::RegisterControlClass("CListCtrlCl", [](QWidget* parent) { return new CListCtrlCl(parent); });
    return true;
  }();
  return registered ? TRUE : FALSE;
}

void CListCtrlCl::PreSubclassWindow() {
  // The owner-drawn fixed style is set before the base class subclasses the window, so rows reach
  // MeasureItem and DrawItem rather than default drawing.
  ModifyStyle(0, LVS_OWNERDRAWFIXED);
  CListCtrl::PreSubclassWindow();
  m_Header.ModifyStyle(0, HDS_HOTTRACK);
  SubclassHeader(m_Header);
}

int CListCtrlCl::InsertColumn(int column, const std::string& heading, int format, int width, int subItem) {
  m_Header.AppendColumn(heading, AlignmentCharacter(format));
  return CListCtrl::InsertColumn(column, heading, format, width, subItem);
}

// Only the stored height changes here. The notice sent next carries the current width and height
// with no move or z-order change, which asks the list to lay out its rows again through
// MeasureItem.
void CListCtrlCl::SetRowHeight(int height) {
  m_nRowHeight = height;
  WINDOWPOS position;
  position.hwnd = this;
  position.cx = width();
  position.cy = this->height();
  position.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  Send(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

void CListCtrlCl::MeasureItem(MEASUREITEMSTRUCT* measure) {
  // A height of 0 or below leaves the measured height as the list chose it.
  if (measure && m_nRowHeight > 0) measure->itemHeight = static_cast<UINT>(m_nRowHeight);
}

BOOL CListCtrlCl::SetTextColor(COLORREF colour) {
  m_color = colour;
  return TRUE;
}

void CListCtrlCl::SetRowBkColor(int row, COLORREF colour) {
  // Only the columns that exist now get the colour, so a column inserted later shows the column or
  // list colour in that row.
  for (int column = 0; column < GetColumnCount(); ++column) m_ptrListItemBk.SetCell(row, column, colour);
}

void CListCtrlCl::SetRowTextColor(int row, COLORREF colour) {
  for (int column = 0; column < GetColumnCount(); ++column) m_ptrListItemText.SetCell(row, column, colour);
}

void CListCtrlCl::SetFonts(const QFont& chinese, const QFont& english) {
  m_Header.SetFonts(chinese, english);
  update();
}

COLORREF CListCtrlCl::CellBackground(int row, int column) const {
  // The last match wins: a column background replaces the list's, and a cell's own background
  // replaces both.
  COLORREF colour = GetBkColor();
  if (auto c = m_ptrListColBk.FindColumn(column)) colour = *c;
  if (auto c = m_ptrListItemBk.FindCell(row, column)) colour = *c;
  return colour;
}

COLORREF CListCtrlCl::CellTextColour(int row, int column) const {
  COLORREF colour = m_color;
  if (auto c = m_ptrListColText.FindColumn(column)) colour = *c;
  if (auto c = m_ptrListItemText.FindCell(row, column)) colour = *c;
  return colour;
}

BOOL CListCtrlCl::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* result) {
  // Every notification goes to the header-track check, which is how user column resizing is
  // refused.
  return RefuseHeaderTrack(lParam, result);
}

void CListCtrlCl::OnKeyDown(UINT key) {
  // Keys the list keeps from moving anything (Page Up is not among them).
  static constexpr UINT kInertKeys[] = {VK_TAB, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_DELETE};
  // A listed key returns here without reaching the default handler. Any other key, Page Up
  // included, is handled as usual.
  if (std::find(std::begin(kInertKeys), std::end(kInertKeys), key) != std::end(kInertKeys)) return;
  DefaultKeyDown(key);
}

void CListCtrlCl::DrawItem(DRAWITEMSTRUCT* draw) {
  const int row = static_cast<int>(draw->itemID);
  assert(row < GetItemCount());
  QPainter& painter = *draw->hDC;
  // A selected row paints every cell in the highlight colour, but the text keeps its cell colour.
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  const int guiFontHeight = QFontMetrics(QApplication::font()).height();
  for (int column = 0; column < GetColumnCount(); ++column) {
    QRect label;
    if (!GetSubItemRect(row, column, LVIR_LABEL, &label)) continue;
    QRect back = label;
    // Only the first column's fill reaches 2 pixels left of its label rectangle.
    if (column == 0) back.setLeft(back.left() - kFirstColumnBleed);
    painter.fillRect(back, ColorFromRef(selected ? GetHighlightColor() : CellBackground(row, column)));
    // The text is centred by hand from the application font's height, then drawn top-aligned. For
    // a 24-pixel label and a 16-pixel font, the top moves down 4 pixels.
    label.setTop(label.top() + (label.height() - guiFontHeight) / 2);
    painter.setPen(ColorFromRef(CellTextColour(row, column)));
    painter.setFont(m_Header.CurrentFont());
    // As the system's text drawing does, "&&" shows one ampersand.
    painter.drawText(label, ColumnTextAlignment(m_Header.AlignmentOf(column)) | Qt::AlignTop | Qt::TextShowMnemonic,
                     QString::fromStdString(GetItemText(row, column)));
  }
}
