// Flicker-free drawing for one paint pass: drawing goes to an off-screen
// image of the area with the target's coordinates, and reaches the target in
// one copy (at Flush or destruction, once). A printer target is drawn on
// directly. With copy-background, the pixels the caller leaves alone keep
// what the target showed; without it, they take the target's background.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>

class CMemDC {
public:
  // `area` null: the target's clip region (or its whole device).
  CMemDC(QPainter* target, const QRect* area = nullptr, bool copyBackground = false);
  ~CMemDC();
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  // Copies the image to the target now; later calls and destruction do not.
  void Flush();

  QPainter* operator->() { return Painter(); }
  operator QPainter*() { return Painter(); }
  QPainter* Painter() { return m_offscreen ? m_painter.get() : m_target; }
  const QRect& Area() const { return m_area; }
  bool IsOffscreen() const { return m_offscreen; }

  static bool IsPrinting(const QPainter* painter);

private:
  QPainter* m_target;
  QRect m_area;
  bool m_offscreen;
  bool m_flushed = false;
  QImage m_image;
  std::unique_ptr<QPainter> m_painter;
};
