// Cell text drawn by its DrawText format: horizontal alignment, a single
// line centred or bottom-aligned, word breaks, the end ellipsis. Text is
// drawn literally: an "&" shows as itself.
#pragma once

#include "controls/ControlStyle.h"
#include "platform/WinTypes.h"

#include <QRect>
#include <QString>

class QPainter;

// `rect` is the area inside the cell's margins (right and bottom excluded).
void DrawGridText(QPainter& painter, const QRect& rect, const QString& text, UINT format);
