// The group of a dialog control, as the dialog manager counts groups: the
// sibling windows in template order (creation order outside a dialog),
// from the nearest one at or before the control whose style has WS_GROUP up
// to the next such one.
#pragma once

#include <vector>

class CWindow;

// The control's group, the control itself included, in sibling order. A
// control without a parent is a group of its own.
std::vector<CWindow*> DialogGroupOf(const CWindow& control);
