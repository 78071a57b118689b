// Where a modal dialog opens: centred over its owner's window and kept on
// the owner's screen. A dialog that placed itself keeps its own position.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// The top-left corner of a dialog of `size` centred over `owner`, moved
// inside `screen` where it would stand out (its top-left edge first when
// it is larger than the screen). An empty owner centres it on the screen.
QPoint DialogPositionOver(const QSize& size, const QRect& owner, const QRect& screen);

// The top-left corner of a window of `size` over `owner` that hides none
// of the rectangles `keepClear` (open boxes whose text must stay readable):
// centred over the owner when that hides none, else beside one of them
// (below, above, right or left of it), always inside `screen`. A place over
// the owner comes first; when the boxes leave none there, a place beside
// them off the owner; when they leave none at all, the place over the
// owner that hides least.
QPoint DialogPositionClearOf(const QSize& size, const QRect& owner, const std::vector<QRect>& keepClear,
                             const QRect& screen);

// Moves the top-level `dialog` over its owner (its parent's window; none:
// the screen), unless the dialog has been moved by its own code.
void PlaceDialogOverOwner(QWidget& dialog);
