// The grid's "system colours": read from the grid's palette, which starts
// as the program's dark look, so a palette change reaches the grid the way
// a system colour change does.
#pragma once

#include "platform/WinTypes.h"

#include <QPalette>

// The colour indexes the grid reads.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DHIGHLIGHT = 20;
constexpr int COLOR_3DLIGHT = 22;

// The program's dark look as a palette for the grid.
QPalette GridDefaultPalette();
// The outline of a focused or drop-highlighted cell (the look's accent).
COLORREF GridFocusOutlineColor();
// One colour index of a palette as a COLORREF.
COLORREF GridSysColor(const QPalette& palette, int index);
