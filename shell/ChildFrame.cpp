/*
 * A child frame that starts at WIDTH by HEIGHT and shrinks to fit the view but never grows.
 */
#include "shell/ChildFrame.h"

#include <algorithm>

CChildFrame::CChildFrame(QWidget* mainFrame) : CWindow(mainFrame) { setGeometry(0, 0, WIDTH, HEIGHT); }

void CChildFrame::FitToView(QSize size) { resize(std::min(width(), size.width()), std::min(height(), size.height())); }
