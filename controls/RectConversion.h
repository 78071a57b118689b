#pragma once
// The model's rectangles (right and bottom exclusive) as Qt's.
#include "model/GraphTypes.h"

#include <QRect>

inline QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
