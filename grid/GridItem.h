// The records by which a cell is read or written as a whole and by which
// the grid and its editors report to their owners.
#pragma once

#include "LogFont.h"

#include "platform/Messages.h"
#include "platform/WinTypes.h"

#include <string>

// Mask bits of GridItem: which fields a get or set touches.
constexpr UINT GVIF_TEXT = 0x01;
constexpr UINT GVIF_IMAGE = 0x02;
constexpr UINT GVIF_PARAM = 0x04;
constexpr UINT GVIF_STATE = 0x08;
constexpr UINT GVIF_BKCLR = 0x10;
constexpr UINT GVIF_FGCLR = 0x20;
constexpr UINT GVIF_FORMAT = 0x40;
constexpr UINT GVIF_FONT = 0x80;

struct GridItem {
  int row = 0;
  int col = 0;
  UINT mask = 0;
  UINT state = 0;
  UINT nFormat = 0;
  std::string szText;
  int iImage = -1;
  COLORREF crBkClr = 0;
  COLORREF crFgClr = 0;
  LPARAM lParam = 0;
  LOGFONT lfFont;
};

// WM_NOTIFY record of the grid to its owner: which cell a notice is about.
struct GridNotify {
  NMHDR hdr;
  int iRow = -1;
  int iColumn = -1;
};

// WM_NOTIFY record of an in-place editor to the grid: the edited cell, the
// final text, and in lParam the key that ended the edit (0 for none).
struct GridEditNotify {
  NMHDR hdr;
  GridItem item;
};

// Notification codes the grid sends to its owner.
constexpr int LVN_ITEMCHANGING = -100;    // the focus is about to leave the cell
constexpr int LVN_ITEMCHANGED = -101;     // the focus has reached the cell
constexpr int LVN_DELETEITEM = -103;      // the Delete key on the focus cell
constexpr int LVN_BEGINLABELEDIT = -105;  // an edit of the cell is about to start
constexpr int LVN_ENDLABELEDIT = -106;    // an edit of the cell has ended
constexpr int NM_DBLCLK = -3;             // a double click on a data row

// Control id of the in-place editors.
constexpr UINT IDC_INPLACE_CONTROL = 8;
