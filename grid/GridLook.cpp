/*
 * Builds the palette the grid starts with and maps the grid's colour indexes to palette roles. The
 * text, panel, background and accent colours come from CImageGenerator, and the other roles are
 * set here. GridSysColor reads one role from the active colour group and converts it to a
 * COLORREF. The grid reads every colour through that call, so a change to its palette reaches it
 * the same way a system colour change would.
 */
#include "GridLook.h"

#include "controls/BitmapDraw.h"
#include "platform/qt/ImageGenerator.h"

namespace {

QPalette::ColorRole RoleOf(int index) {
  switch (index) {
    case COLOR_WINDOW: return QPalette::Base;
    case COLOR_WINDOWTEXT: return QPalette::Text;
    case COLOR_HIGHLIGHT: return QPalette::Highlight;
    case COLOR_HIGHLIGHTTEXT: return QPalette::HighlightedText;
    case COLOR_3DFACE: return QPalette::Button;
    case COLOR_3DSHADOW: return QPalette::Dark;
    case COLOR_3DDKSHADOW: return QPalette::Shadow;
    case COLOR_3DHIGHLIGHT: return QPalette::Light;
    case COLOR_3DLIGHT: return QPalette::Midlight;
    // An index with no matching case reads the Window role instead of failing.
    default: return QPalette::Window;
  }
}

}  // namespace

QPalette GridDefaultPalette() {
  QPalette p;
  const QColor text = CImageGenerator::Text();
  p.setColor(QPalette::Base, QColor(0x1b, 0x1f, 0x26));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Button, QColor(0x2d, 0x33, 0x3d));
  p.setColor(QPalette::Window, CImageGenerator::Panel());
  p.setColor(QPalette::Dark, CImageGenerator::Background());
  p.setColor(QPalette::Shadow, QColor(0x0e, 0x10, 0x14));
  p.setColor(QPalette::Light, QColor(0x4b, 0x55, 0x66));
  p.setColor(QPalette::Midlight, QColor(0x3c, 0x44, 0x52));
  p.setColor(QPalette::Highlight, QColor(0x1f, 0x6f, 0xc4));
  p.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
  return p;
}

COLORREF GridSysColor(const QPalette& palette, int index) {
  // Only the Active group is read, so the palette's inactive and disabled colours never reach the
  // grid.
  return RefFromColor(palette.color(QPalette::Active, RoleOf(index)));
}

COLORREF GridFocusOutlineColor() { return RefFromColor(CImageGenerator::Accent()); }
