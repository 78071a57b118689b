/*
 * Implements the off-screen context. The constructor picks the area: the given rectangle, else the
 * target's clip bounds, else the whole device. Unless the target prints, drawing goes to an ARGB
 * image through a painter that copies the target's pen, brush, font, background and hints. Flush
 * ends that painter and draws the image back at the area's corner; the destructor calls Flush.
 */
#include "MemDC.h"

#include <QPaintDevice>

bool CMemDC::IsPrinting(const QPainter* painter) {
  const QPaintDevice* device = painter ? painter->device() : nullptr;
  // A recorded picture counts as printing, so it receives the drawing commands themselves rather
  // than one image.
  return device && (device->devType() == QInternal::Printer || device->devType() == QInternal::Picture);
}

CMemDC::CMemDC(QPainter* target, const QRect* area, bool copyBackground)
    : m_target(target), m_offscreen(!IsPrinting(target)) {
  Q_ASSERT(target);
  if (area) {
    m_area = *area;
  } else if (target->hasClipping()) {
    m_area = target->clipBoundingRect().toAlignedRect();
  } else if (target->device()) {
    m_area = QRect(0, 0, target->device()->width(), target->device()->height());
  }
  if (!m_offscreen) return;
  // expandedTo keeps the image at least 1x1, so an empty area still gives the painter a valid
  // device.
  m_image = QImage(m_area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  // Transparent pixels composite over the target, so they keep what it showed.
  m_image.fill(copyBackground ? QColor(Qt::transparent) : target->background().color());
  m_painter = std::make_unique<QPainter>(&m_image);
  // Shifting by minus the corner lets callers keep target coordinates: with the area at (100, 30),
  // the point (110, 40) lands on image pixel (10, 10).
  m_painter->translate(-m_area.topLeft());
  m_painter->setFont(target->font());
  m_painter->setPen(target->pen());
  m_painter->setBrush(target->brush());
  m_painter->setBackground(target->background());
  m_painter->setBackgroundMode(target->backgroundMode());
  m_painter->setRenderHints(target->renderHints());
}

void CMemDC::Flush() {
  if (!m_offscreen || m_flushed) return;
  m_flushed = true;
  m_painter->end();
  // The image is at least one pixel; an empty area has nothing to copy.
  if (m_area.isEmpty()) return;
  m_target->drawImage(m_area.topLeft(), m_image);
}

CMemDC::~CMemDC() { Flush(); }
