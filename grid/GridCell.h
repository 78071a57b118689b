// One cell of the grid: state bits, DrawText format, text (and the second
// copy the text setter keeps), image, colours, font and an owner's value.
#pragma once

#include "LogFont.h"

#include "platform/WinTypes.h"

#include <string>

// Cell state bits.
constexpr UINT GVIS_FOCUSED = 0x01;
constexpr UINT GVIS_SELECTED = 0x02;
constexpr UINT GVIS_DROPHILITED = 0x04;
constexpr UINT GVIS_READONLY = 0x08;
constexpr UINT GVIS_MODIFIED = 0x20;

// Colour value meaning "use the grid's colour".
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

class CGridCell {
public:
  virtual ~CGridCell() = default;

  UINT state = 0;
  UINT nFormat = 0;
  std::string szText;
  std::string szSecondText;
  int iImage = -1;
  COLORREF crBkClr = CLR_DEFAULT;
  COLORREF crFgClr = CLR_DEFAULT;
  LOGFONT lfFont;
  LPARAM lParam = 0;
};
