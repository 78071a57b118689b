// What a window draws, as drawing calls rather than pixels: every text with
// its place and pen, and every pixmap with its place and cache key (which
// tells the image store's pixmaps apart). A window is rendered onto the
// recorder with QWidget::render; nothing is drawn anywhere.
#pragma once

#include <QColor>
#include <QPaintDevice>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

struct QtDrawnText {
  QString text;
  QRectF rect;  // the text's ink box, in the rendered window's pixels
  QColor pen;
};

struct QtDrawnPixmap {
  qint64 cacheKey = 0;
  QRectF rect;  // where it went, in the rendered window's pixels
  QSize size;   // its own size (a stretched pixmap differs from `rect`)
};

class CQtTextRecorder : public QPaintDevice {
public:
  explicit CQtTextRecorder(QSize size);
  ~CQtTextRecorder() override;

  // Renders `window` (and its children) onto the recorder.
  void Record(QWidget& window);

  const std::vector<QtDrawnText>& Texts() const;
  const std::vector<QtDrawnPixmap>& Pixmaps() const;

  QPaintEngine* paintEngine() const override;

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  class CEngine;
  QSize m_size;
  std::unique_ptr<CEngine> m_engine;
};
