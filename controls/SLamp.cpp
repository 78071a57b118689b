#include "SLamp.h"

#include <QPainter>

namespace {

const QColor kBackground(127, 127, 127);
const QColor kUnlit(102, 102, 102);

QColor LitColour(int segment) {
  switch (segment) {
    case 9: return QColor(255, 204, 74);
    case 10: return QColor(255, 127, 39);
    case 11: return QColor(237, 0, 0);
    default: return QColor(0, 200, 51);
  }
}

}  // namespace

// The lamp paints every pixel of itself, so a change repaints the lamp
// alone and nothing of the page beneath it.
CSLamp::CSLamp(QWidget* parent, int id) : CWindow(parent, id) { setAttribute(Qt::WA_OpaquePaintEvent); }

void CSLamp::RecalcLayout() { m_segments.Layout(rect()); }

void CSLamp::SetLevel(int flags) {
  if (m_segments.SetLevel(flags)) Redraw();
}

void CSLamp::Clear() {
  m_segments.Clear();
  Redraw();
}

void CSLamp::Redraw() {
  ++m_redraws;
  update();
}

void CSLamp::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  for (int i = 0; i < CLampSegments::kCount; ++i) {
    painter.fillRect(m_segments.PaintedRect(i), m_segments.IsLit(i) ? LitColour(i) : kUnlit);
  }
}
