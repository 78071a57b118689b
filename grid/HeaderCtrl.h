// The column header of a report list: one item per column with its width,
// title and alignment, drawn flat in the window's palette. A press on a
// divider asks the owner first (WM_NOTIFY, HDN_BEGINTRACK): an answer of
// nonzero refuses the drag, otherwise the drag sets the column's width.
// Subclasses paint their own look (OnPaint) and adjust the height the
// header takes in its list (OnLayout).
#pragma once

#include "platform/qt/Window.h"

#include "platform/Messages.h"

#include <QColor>
#include <QRect>

#include <string>
#include <vector>

// Alignment of an item's title (and of the column's cells).
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;

// Styles of the header window.
constexpr UINT HDS_BUTTONS = 0x0002;
constexpr UINT HDS_HOTTRACK = 0x0004;

// Notices to the owner: a divider drag about to start (both forms are
// sent, the wide one first, as the system sends whichever the owner speaks),
// and its end.
constexpr int HDN_BEGINTRACKA = -306;
constexpr int HDN_ENDTRACKA = -307;
constexpr int HDN_BEGINTRACKW = -326;
constexpr int HDN_ENDTRACKW = -327;

struct HeaderItem {
  int width = 0;
  std::string text;
  int format = HDF_LEFT;
};

// WM_NOTIFY record of the header: the item a notice is about.
struct NMHEADER {
  NMHDR hdr;
  int iItem = -1;
  int iButton = 0;
};

// What HDM_LAYOUT fills in: the header's own rectangle inside `bounds`, and
// `bounds` made the rest of the list (its top moved down past the header).
struct HeaderLayout {
  QRect bounds;
  QRect header;
};

class CHeaderCtrl : public CWindow {
public:
  explicit CHeaderCtrl(QWidget* parent = nullptr, int id = 0);

  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // Inserts before `index` (past the end: appended); the index used, -1 on failure.
  int InsertItem(int index, const HeaderItem& item);
  BOOL DeleteItem(int index);
  BOOL GetItem(int index, HeaderItem* item) const;
  BOOL SetItem(int index, const HeaderItem& item);
  // The item's rectangle in header coordinates (scrolled), empty when there is none.
  QRect GetItemRect(int index) const;
  // Columns scrolled out of view to the left, in pixels.
  void SetScrollOffset(int pixels);
  int GetScrollOffset() const { return m_scroll; }
  // The item whose divider (its right edge) lies under x, -1 for none.
  int DividerAt(int x) const;

  // HDM_LAYOUT: the natural height from the font, then what the subclass
  // makes of it.
  void Layout(HeaderLayout& layout);
  // The natural height: the font's height and a margin.
  int NaturalHeight() const;
  bool IsTracking() const { return m_tracking >= 0; }

protected:
  virtual void OnLayout(HeaderLayout& layout);
  virtual void OnPaint(QPainter& painter);
  // The titles' colour, enabled or disabled.
  QColor TitleColour() const;
  // Asks the owner whether a divider drag may start; TRUE when refused.
  BOOL AskOwnerToTrack(int item);
  // WM_NOTIFY with an NMHEADER to the owner; its answer.
  LRESULT NotifyOwner(int code, int item);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  std::vector<HeaderItem> m_items;
  int m_scroll = 0;
  int m_tracking = -1;  // the item whose width a drag sets
  int m_trackStartX = 0;
  int m_trackStartWidth = 0;
};
