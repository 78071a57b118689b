// Text of the static controls: the DrawText flags a static's window style
// asks for, and drawing a text by such flags (alignment, word breaks,
// ellipses, '&' prefixes).
#pragma once

#include "platform/WinTypes.h"

#include <QRect>
#include <QString>

class QPainter;

// SS_CENTER/SS_RIGHT/SS_CENTERIMAGE/SS_NOPREFIX and the ellipsis styles as
// DrawText flags; a style without any of the bits 0xC20C breaks words.
UINT StaticTextFlags(UINT style);

// Draws `text` in `rect` with the painter's font and pen as the DrawText
// flags say: DT_LEFT/CENTER/RIGHT, DT_VCENTER and DT_BOTTOM (single line only),
// DT_SINGLELINE, DT_WORDBREAK, DT_NOPREFIX ('&' marks a mnemonic otherwise),
// DT_END/PATH/WORD_ELLIPSIS and DT_NOCLIP.
void DrawStaticText(QPainter& painter, const QRect& rect, const QString& text, UINT dtFlags);
