#include "ControlStyle.h"

#include "platform/qt/WindowStyles.h"

int ButtonKindFromStyle(UINT style) {
  if ((style & 3) == 3) return BUTTON_KIND_CHECK;
  if ((style & 9) == 9) return BUTTON_KIND_RADIO;
  return BUTTON_KIND_PUSH;
}

int CaptionAlignFromStyle(UINT style) {
  switch (style & BS_HALIGNMASK) {
    case BS_LEFT: return CAPTION_ALIGN_LEFT;
    case BS_RIGHT: return CAPTION_ALIGN_RIGHT;
    default: return CAPTION_ALIGN_CENTER;
  }
}

UINT OwnerDrawStyleFor(UINT style) {
  // The type nibble becomes owner-draw outright (OR-ing 0xB into a radio
  // type 0x4 would give the undefined type 0xF).
  return ButtonKindFromStyle(style) == BUTTON_KIND_PUSH ? ((style & ~BS_TYPEMASK) | BS_OWNERDRAW) : style;
}

int DrawTextFlagsToQt(UINT flags) {
  int qt = 0;
  if (flags & DT_CENTER)
    qt |= Qt::AlignHCenter;
  else if (flags & DT_RIGHT)
    qt |= Qt::AlignRight;
  else
    qt |= Qt::AlignLeft;
  if (flags & DT_SINGLELINE) {
    qt |= Qt::TextSingleLine;
    qt |= (flags & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
  } else {
    // Without a single line the text starts at the top and wraps.
    qt |= Qt::AlignTop | Qt::TextWordWrap;
  }
  return qt;
}
