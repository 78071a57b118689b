// The coloured lists and their header: cell, column and list colours (a
// second colour for the same cell or column replaces the first), the grey
// gradient of the header drawn line by line, alignment from the header's
// alignment string, row heights, refused column drags, the keys the list
// keeps out, role names with "&&", and the custom-draw variant's records.
#include "support/QtTestApp.h"

#include "grid/CellColourList.h"
#include "grid/ColorListCtrl.h"
#include "grid/HeaderGradient.h"
#include "grid/ListCtrlCl.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/FontMapping.h"

#include <QApplication>
#include <QPainter>

#include <memory>

namespace KTV_SUITE_ID {

namespace {

constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kGreen = RGB(0, 0xC0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
constexpr COLORREF kYellow = RGB(0xFF, 0xFF, 0);

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class ColorListTest : public QtFixture {
protected:
  void SetUp() override {
    // SetUp and TearDown both clear the flag, so a test that switches to Chinese cannot change the
    // fonts of the tests after it.
    g_bChinese = 0;
    parent = std::make_unique<QWidget>();
    parent->resize(400, 300);
  }
  void TearDown() override { g_bChinese = 0; }

  // A list of four 60-pixel columns and three rows, row height 20.
  CListCtrlCl& MakeList(int format = LVCFMT_CENTER) {
    list = new CListCtrlCl(parent.get());
    list->Create(LVS_REPORT | LVS_SINGLESEL, QRect(10, 10, 300, 200), parent.get(), 2757);
    // Column 0 gets an empty title and columns 1 to 3 get "Col1" to "Col3". The header test
    // depends on column 0 having no title. The four columns span 4 x 60 = 240 of the list's 300
    // pixels.
    for (int c = 0; c < 4; ++c) list->InsertColumn(c, c == 0 ? "" : "Col" + std::to_string(c), format, 60);
    for (int r = 0; r < 3; ++r) list->InsertItem(r, "");
    list->SetRowHeight(20);
    // Any cell with no colour of its own, in any of the lists below, should show this grey.
    list->SetBkColor(kGrey);
    return *list;
  }
  // A point inside a cell, clear of its text and lines.
  QPoint Inside(int row, int column) const {
    QRect cell;
    list->GetSubItemRect(row, column, LVIR_LABEL, &cell);
    // This is the label rectangle's bottom-right corner, 3 pixels in and 2 up. That keeps the
    // probe away from centred text and from the grid lines at the cell's edges. QRect::right() and
    // bottom() are the last pixels inside the rectangle.
    return QPoint(cell.right() - 3, cell.bottom() - 2);
  }
  // The whole list is rendered again on every call, so a test that checks many cells renders once
  // and reads its own image.
  QRgb PixelAt(QPoint p) { return RenderWidget(list).pixel(p); }

  // Only this widget is held by the fixture. The list below is a raw pointer created with it as
  // its parent.
  std::unique_ptr<QWidget> parent;
  CListCtrlCl* list = nullptr;
};

// ---- The colour lists -----------------------------------------------------------------

TEST(CellColourList, ASecondColourForTheSameCellOrColumnReplacesTheFirst) {
  // Two colours for cell (1,2) and two for column 2 still leave one entry each. Cell (2,2) adds a
  // third entry.
  CCellColourList colours;
  colours.SetCell(1, 2, kRed);
  colours.SetCell(2, 2, kBlue);
  colours.SetCell(1, 2, kGreen);
  colours.SetColumn(2, kRed);
  colours.SetColumn(2, kYellow);
  EXPECT_EQ(colours.FindCell(1, 2), kGreen);
  EXPECT_EQ(colours.FindCell(2, 2), kBlue);
  EXPECT_EQ(colours.FindColumn(2), kYellow);
  EXPECT_FALSE(colours.FindCell(3, 2).has_value());
  EXPECT_FALSE(colours.FindColumn(1).has_value());
  // A column's entry is no cell's.
  EXPECT_FALSE(colours.FindCell(-2, 2).has_value());
  // There are three entries: (1,2), (2,2) and column 2. A repeated cell or column replaces its
  // entry instead of adding another.
  EXPECT_EQ(colours.Entries().size(), 3u);
}

TEST_F(ColorListTest, EachCellTakesTheCellThenTheColumnThenTheListColour) {
  CListCtrlCl& l = MakeList();
  // The colour setters take the column first and the row second, as the cases show.
  // SetItemBkColor(2, 0, kRed) is checked as row 0, column 2.
  l.SetColumnBkColor(1, kGreen);
  l.SetItemBkColor(1, 1, kBlue);
  l.SetItemBkColor(2, 0, kRed);
  l.SetItemBkColor(1, 1, kYellow);  // the same cell again: its new colour
  l.SetColumnBkColor(3, kRed);
  l.SetColumnBkColor(3, kBlue);  // the same column again: its new colour
  // Row 2's colour beats column 3's: cell (2,3) expects green, not the blue of its column.
  l.SetRowBkColor(2, kRed);
  l.SetRowBkColor(2, kGreen);  // the same row again
  const QImage image = RenderWidget(list);
  struct Case {
    int row, column;
    COLORREF colour;
  };
  // Tracing the cases: (0,0) has no colour of its own and shows the list's grey. (0,1) takes
  // column 1's green. (1,1) takes its cell's yellow over that green. (1,2) falls back to grey.
  // (0,3) shows column 3's second colour, blue. Both cells of row 2 show the row's second colour,
  // green.
  const Case cases[] = {{0, 0, kGrey}, {0, 1, kGreen}, {1, 1, kYellow}, {0, 2, kRed},
                        {1, 2, kGrey}, {0, 3, kBlue},  {2, 0, kGreen},  {2, 3, kGreen}};
  for (const Case& c : cases) {
    // Each cell is checked twice, by its drawn pixel and by CellBackground, so the painting and
    // the lookup must agree.
    EXPECT_EQ(image.pixel(Inside(c.row, c.column)), Rgb(c.colour)) << c.row << "," << c.column;
    EXPECT_EQ(l.CellBackground(c.row, c.column), c.colour) << c.row << "," << c.column;
  }
}

TEST_F(ColorListTest, ASelectedRowShowsTheHighlightWhateverColoursAreSet) {
  CListCtrlCl& l = MakeList();
  l.SetColumnBkColor(1, kGreen);
  l.SetItemBkColor(1, 1, kBlue);
  // Row 1 holds the cell with its own blue and also crosses the green column. Every column of the
  // row must still show the highlight.
  l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  const QImage image = RenderWidget(list);
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(image.pixel(Inside(1, column)), Rgb(l.GetHighlightColor())) << column;
  }
  // An unselected row keeps its column colour, so the highlight belongs to the selected row only.
  EXPECT_EQ(image.pixel(Inside(0, 1)), Rgb(kGreen));
}

TEST_F(ColorListTest, TextTakesTheCellThenTheColumnThenTheDefaultColour) {
  CListCtrlCl& l = MakeList();
  l.SetTextColor(kYellow);
  l.SetColumnTextColor(2, kGreen);
  // As with the backgrounds, the column comes first: this colours row 1, column 2, and the next
  // line colours row 0, column 3.
  l.SetItemTextColor(2, 1, kRed);
  l.SetItemTextColor(3, 0, kBlue);
  EXPECT_EQ(l.CellTextColour(0, 0), kYellow);
  EXPECT_EQ(l.CellTextColour(0, 2), kGreen);
  EXPECT_EQ(l.CellTextColour(1, 2), kRed);
  EXPECT_EQ(l.CellTextColour(0, 3), kBlue);
  // The text is drawn in it: a cell of "W" has pixels of its colour.
  l.SetItemText(1, 2, "WWW");
  const QImage image = RenderWidget(list);
  QRect cell;
  l.GetSubItemRect(1, 2, LVIR_LABEL, &cell);
  int red = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor c(image.pixel(x, y));
      // A pixel counts as red only when its red channel exceeds both green and blue by more than
      // 60. The grey background (0x80 in every channel) and neutral anti-aliased edges are
      // therefore never counted.
      red += c.red() > c.green() + 60 && c.red() > c.blue() + 60;
    }
  }
  // More than five red pixels means the glyphs themselves were drawn in the cell's colour.
  EXPECT_GT(red, 5);
}

// ---- The header -------------------------------------------------------------------------

TEST(HeaderGradient, DarkensByTheStepOnEveryLineAndStopsAtBlack) {
  const CHeaderGradient gradient;
  EXPECT_EQ(gradient.LineColour(0), QColor(180, 179, 179));
  EXPECT_EQ(gradient.LineColour(1), QColor(177, 176, 176));
  EXPECT_EQ(gradient.LineColour(20), QColor(120, 119, 119));  // the 21st line of a cell 0..20
  EXPECT_EQ(gradient.LineColour(59), QColor(3, 2, 2));
  EXPECT_EQ(gradient.LineColour(60), QColor(0, 0, 0));
  EXPECT_EQ(gradient.LineColour(200), QColor(0, 0, 0));
  EXPECT_EQ(CHeaderGradient(10, 20, 30, 7).LineColour(2), QColor(0, 6, 16));
}

TEST_F(ColorListTest, TheHeaderPaintsTheGradientBehindEveryTitleAndRightOfTheLast) {
  CListCtrlCl& l = MakeList();
  CHeaderCtrlCl& header = l.Header();
  ASSERT_GT(header.height(), 4);
  const QImage image = RenderWidget(&header);
  const CHeaderGradient gradient;
  // Column 0 has no title; x = 280 is right of the last title (4 x 60).
  for (int x : {30, 280}) {
    for (int y = 0; y < header.height(); ++y) {
      // Every header line y is compared with LineColour(y), so the gradient starts at the header's
      // top line.
      EXPECT_EQ(QColor(image.pixel(x, y)), gradient.LineColour(y)) << x << "," << y;
    }
  }
  // The height factor scales the header's height in its list.
  const int natural = header.height();
  l.SetHeaderHeightFactor(2.0f);
  // A new row height makes the list lay itself out again, and the header's height then comes out
  // at exactly twice the earlier one.
  l.SetRowHeight(20);  // the list lays itself out again
  EXPECT_EQ(header.height(), 2 * natural);
}

TEST_F(ColorListTest, AlignmentComesFromTheColumnFormat) {
  list = new CListCtrlCl(parent.get());
  list->Create(LVS_REPORT, QRect(10, 10, 300, 200), parent.get(), 2757);
  list->InsertColumn(0, "R", LVCFMT_RIGHT, 100);
  list->InsertColumn(1, "L", LVCFMT_LEFT, 100);
  list->InsertColumn(2, "C", 0x40, 100);  // an unknown format centres
  // One character per column, in column order: right is '2', left is '0', and the unknown 0x40
  // gives the centred '1'.
  EXPECT_EQ(list->Header().Alignments(), "201");
  EXPECT_EQ(list->Header().Titles(), (std::vector<std::string>{"R", "L", "C"}));
  // Black text on white lets a lightness below 128 pick out the glyphs alone.
  list->SetTextColor(RGB(0, 0, 0));
  list->SetBkColor(RGB(255, 255, 255));
  list->InsertItem(0, "IIII");
  list->SetItemText(0, 1, "IIII");
  list->SetItemText(0, 2, "IIII");
  const QImage image = RenderWidget(list);
  QRect row;
  list->GetItemRect(0, &row, LVIR_BOUNDS);
  // The ink of each cell, from its left and right edges.
  const auto ink = [&](int column) {
    QRect cell;
    list->GetSubItemRect(0, column, LVIR_LABEL, &cell);
    int first = -1, last = -1;
    for (int x = cell.left(); x < cell.right() - 1; ++x) {
      for (int y = row.top(); y < row.bottom() - 1; ++y) {
        if (QColor(image.pixel(x, y)).lightness() < 128) {
          if (first < 0) first = x - cell.left();
          last = x - cell.left();
        }
      }
    }
    return std::pair<int, int>(first, cell.width() - 1 - last);
  };
  const auto right = ink(0);
  const auto left = ink(1);
  const auto centre = ink(2);
  EXPECT_LT(right.second, 6) << "right-aligned text ends at the right edge";
  // In a 100-pixel column, four narrow letters set against the right edge leave more than 40
  // pixels on the left.
  EXPECT_GT(right.first, 40);
  EXPECT_LT(left.first, 6) << "left-aligned text starts at the left edge";
  EXPECT_LE(std::abs(centre.first - centre.second), 3) << "centred text has equal margins";
  // The header's right-aligned title sits 3 pixels in from the edge.
  const QImage head = RenderWidget(&list->Header());
  const QRect title = list->Header().GetItemRect(0);
  int lastInk = -1;
  for (int x = title.left(); x < title.right(); ++x) {
    for (int y = 0; y < head.height(); ++y) {
      // The threshold is stricter than for the cells because the title sits on the grey gradient,
      // not on white.
      if (QColor(head.pixel(x, y)).lightness() < 60) lastInk = x;
    }
  }
  // The title's last dark column must end 3 to 6 pixels short of the title's right edge.
  EXPECT_GE(title.right() - lastInk, 3);
  EXPECT_LE(title.right() - lastInk, 6);
}

// ---- Rows, keys and drags ---------------------------------------------------------------

TEST_F(ColorListTest, ARowHeightOfZeroKeepsTheListsOwn) {
  list = new CListCtrlCl(parent.get());
  list->Create(LVS_REPORT, QRect(10, 10, 300, 200), parent.get(), 1);
  const int own = list->GetRowHeight();
  // A height of zero is ignored, and the list keeps the height it had.
  list->SetRowHeight(0);
  EXPECT_EQ(list->GetRowHeight(), own);
  list->SetRowHeight(18);
  EXPECT_EQ(list->GetRowHeight(), 18);
  list->InsertColumn(0, "A", LVCFMT_LEFT, 50);
  list->InsertItem(0, "a");
  list->InsertItem(1, "b");
  QRect first, second;
  list->GetItemRect(0, &first, LVIR_BOUNDS);
  list->GetItemRect(1, &second, LVIR_BOUNDS);
  EXPECT_EQ(second.top() - first.top(), 18);
  // The first row starts directly under the header, and each later row lies 18 pixels further
  // down.
  EXPECT_EQ(first.top(), list->Header().height());
}

TEST_F(ColorListTest, NoColumnDividerCanBeDragged) {
  // A plain list lets the divider move, the coloured lists keep it.
  auto drag = [](CListCtrl& l) {
    CHeaderCtrl& header = *l.GetHeaderCtrl();
    // The drag presses on the divider at column 0's right edge, 4 pixels below the header's top,
    // then moves 40 pixels right.
    const int divider = header.GetItemRect(0).right();
    SendMousePress(&header, QPoint(divider, 4));
    SendMouseMove(&header, QPoint(divider + 40, 4), Qt::LeftButton);
    SendMouseRelease(&header, QPoint(divider + 40, 4));
    return l.GetColumnWidth(0);
  };
  CListCtrl plain(parent.get());
  plain.Create(LVS_REPORT, QRect(0, 0, 300, 100), parent.get(), 1);
  plain.InsertColumn(0, "A", LVCFMT_LEFT, 60);
  // A plain list follows the drag: 60 + 40 = 100.
  EXPECT_EQ(drag(plain), 100);
  CListCtrlCl& coloured = MakeList();
  // Both coloured variants keep column 0 at its inserted 60 pixels.
  EXPECT_EQ(drag(coloured), 60);
  CColorListCtrl custom(parent.get());
  custom.Create(LVS_REPORT, QRect(0, 0, 300, 100), parent.get(), 2);
  custom.InsertColumn(0, "A", LVCFMT_LEFT, 60);
  EXPECT_EQ(drag(custom), 60);
}

TEST_F(ColorListTest, NavigationKeysDoNothingButPageUpScrolls) {
  list = new CListCtrlCl(parent.get());
  list->Create(LVS_REPORT, QRect(10, 10, 200, 100), parent.get(), 1);
  list->InsertColumn(0, "A", LVCFMT_LEFT, 80);
  list->SetRowHeight(18);
  for (int r = 0; r < 20; ++r) list->InsertItem(r, "row " + std::to_string(r));
  list->SetItemState(10, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // The list is 100 pixels tall with 18-pixel rows, so showing row 10 has to scroll. The assertion
  // below makes sure Page Up has room to move.
  list->EnsureVisible(10, FALSE);
  const int top = list->GetTopIndex();
  ASSERT_GT(top, 0);
  // Each key is checked on its own against the same top row and the same selected row 10.
  for (int key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End,
                  Qt::Key_Tab, Qt::Key_Delete}) {
    SendKeyStroke(list, key);
    EXPECT_EQ(list->GetTopIndex(), top) << key;
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 10) << key;
  }
  SendKeyStroke(list, Qt::Key_PageUp);
  EXPECT_LT(list->GetTopIndex(), top);
  // The same keys move a plain list.
  CListCtrl plain(parent.get());
  plain.Create(LVS_REPORT, QRect(0, 0, 200, 100), parent.get(), 2);
  plain.InsertColumn(0, "A", LVCFMT_LEFT, 80);
  for (int r = 0; r < 20; ++r) plain.InsertItem(r, "row");
  plain.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SendKeyStroke(&plain, Qt::Key_Down);
  EXPECT_EQ(plain.GetNextItem(-1, LVNI_SELECTED), 4);
}

TEST_F(ColorListTest, AClickSelectsTheRowAndTellsTheOwner) {
  struct Owner : CWindow {
    std::vector<std::pair<int, int>> clicks;
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
      // Only NM_CLICK is recorded, as the row and column it reports. Every message then goes on to
      // the base window.
      if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_CLICK) {
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        clicks.emplace_back(click->iItem, click->iSubItem);
      }
      return CWindow::OnMessage(msg, wParam, lParam);
    }
  } owner;
  owner.resize(400, 300);
  list = new CListCtrlCl(&owner);
  list->Create(LVS_REPORT | LVS_SINGLESEL, QRect(0, 0, 300, 200), &owner, 2757);
  for (int c = 0; c < 2; ++c) list->InsertColumn(c, "C", LVCFMT_CENTER, 60);
  for (int r = 0; r < 3; ++r) list->InsertItem(r, "r");
  list->SetRowHeight(20);
  QRect cell;
  list->GetSubItemRect(2, 1, LVIR_LABEL, &cell);
  SendClick(list, cell.center());
  // Three 20-pixel rows end well above y = 190, so this click reports row -1. The selection stays
  // on row 2 from the first click.
  SendClick(list, QPoint(10, 190));  // below the rows
  ASSERT_EQ(owner.clicks.size(), 2u);
  EXPECT_EQ(owner.clicks[0], std::make_pair(2, 1));
  EXPECT_EQ(owner.clicks[1].first, -1);
  EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
}

// ---- Texts --------------------------------------------------------------------------------

TEST_F(ColorListTest, DoubledAmpersandsShowOneAmpersand) {
  // Left alignment lets the expected text be placed by hand at the cell's left edge.
  CListCtrlCl& l = MakeList(LVCFMT_LEFT);
  l.SetTextColor(RGB(255, 255, 255));
  l.SetItemText(0, 1, "FL-M && T");
  const QImage image = RenderWidget(list);
  QRect cell;
  l.GetSubItemRect(0, 1, LVIR_LABEL, &cell);
  // The same cell drawn by hand with the text as it should read.
  QImage expected(image.size(), image.format());
  expected.fill(Qt::black);
  {
    QPainter p(&expected);
    p.fillRect(cell, QColor(Rgb(kGrey)));
    QRect text = cell;
    // The text is centred vertically by the application font's height. For a 20-pixel row and a
    // 14-pixel font, the offset is (20 - 14) / 2 = 3.
    text.setTop(text.top() + (text.height() - QFontMetrics(QApplication::font()).height()) / 2);
    p.setFont(l.Header().CurrentFont());
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop, "FL-M & T");
  }
  // Only the cell's region is compared, so the black fill outside it does not matter.
  EXPECT_EQ(image.copy(cell), expected.copy(cell));
}

TEST_F(ColorListTest, ChineseTextsUseTheChineseListFont) {
  CListCtrlCl& l = MakeList();
  const QFont chinese = MakeFont("宋体", 12);
  const QFont english = MakeFont("Arial", 14);
  l.SetFonts(chinese, english);
  EXPECT_EQ(l.Header().CurrentFont(), english);
  g_bChinese = 1;
  // The font is chosen when it is read, not when SetFonts is called: switching the flag afterwards
  // changes it.
  EXPECT_EQ(l.Header().CurrentFont(), chinese);
}

// ---- The custom-draw list -----------------------------------------------------------------

TEST_F(ColorListTest, CustomDrawColoursTheirCellsAndFollowTheirRowsOnDelete) {
  CColorListCtrl custom(parent.get());
  custom.Create(LVS_REPORT, QRect(0, 0, 300, 200), parent.get(), 3);
  for (int c = 0; c < 2; ++c) custom.InsertColumn(c, "C", LVCFMT_LEFT, 80);
  for (int r = 0; r < 5; ++r) custom.InsertItem(r, "");
  custom.SetItemColor(1, 1, kRed, kBlue);
  // The last argument is the background: this cell shows green. In SetRowColor below, row 2 shows
  // yellow.
  custom.SetItemColor(1, 1, kRed, kGreen);  // the last record of a cell wins
  custom.SetRowColor(2, kRed, kYellow);
  custom.SetRowColor(3, kRed, kRed);
  const auto backAt = [&](int row, int column) {
    QRect cell;
    custom.GetSubItemRect(row, column, LVIR_LABEL, &cell);
    return RenderWidget(&custom).pixel(cell.right() - 3, cell.bottom() - 2);
  };
  EXPECT_EQ(backAt(1, 1), Rgb(kGreen));
  EXPECT_EQ(backAt(2, 0), Rgb(kYellow));
  // A cell with no record must match the list's own background. That background is sampled 30
  // pixels in from the widget's right edge and 5 up from its bottom.
  EXPECT_EQ(backAt(0, 0), RenderWidget(&custom).pixel(custom.width() - 30, custom.height() - 5));
  // Deleting row 2 removes its records; row 3's move up with the row.
  ASSERT_TRUE(custom.DeleteItem(2));
  // Former row 3 is now row 2 and brings its red along. Row 1's record is untouched, and no record
  // of the deleted row's yellow remains.
  EXPECT_EQ(backAt(2, 0), Rgb(kRed));
  EXPECT_EQ(backAt(1, 1), Rgb(kGreen));
  for (const auto& record : custom.Records()) EXPECT_NE(record.background, kYellow);
  custom.DeleteAllItems();
  // Deleting every row drops every colour record as well.
  EXPECT_TRUE(custom.Records().empty());
}

}  // namespace

}  // namespace KTV_SUITE_ID
