/*
 * A frame widget that paints only its background colour; painting does not read the stored look
 * flags or owner-draw mode.
 */
#include "shell/ShellPageHost.h"

#include <QPainter>

CShellPageHost::CShellPageHost(QWidget* parent, int id) : CWindow(parent, id), m_background(0x26, 0x2b, 0x33) {}

void CShellPageHost::SetBackColor(QColor colour) {
  m_background = colour;
  update();
}

void CShellPageHost::SetCustomLook(BOOL enable, int flags) {
  m_lookFlags = enable ? flags : 0;
  update();
}

void CShellPageHost::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), m_background);
}
