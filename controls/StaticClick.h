// The click notice of a static with SS_NOTIFY: a left-button release inside
// the control sends WM_COMMAND (id, STN_CLICKED) to its parent.
#pragma once

class CWindow;
class QMouseEvent;

// True when the notice was sent.
bool NotifyStaticClick(CWindow& control, const QMouseEvent* release);
