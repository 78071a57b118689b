/*
 * A paint device that keeps drawing calls instead of pixels. Record renders a widget onto it
 * through QWidget::render, and paintEngine gives every painter the nested engine. That engine
 * follows the current transform and pen through state updates. It appends each non-blank text item
 * and each pixmap to its lists, with rects mapped into the rendered window's pixels. Texts and
 * Pixmaps hand back those lists, which grow with each Record and are not cleared. metric reports
 * the constructor's size at 96 dpi and ratio 1, so layout measures as on a plain screen.
 */
#include "support/QtTextRecorder.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include <climits>

class CQtTextRecorder::CEngine : public QPaintEngine {
public:
  CEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  // Only the transform and the pen are followed; any other state change leaves nothing behind, so
  // each record uses the last transform and pen set before it.
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & DirtyTransform) m_transform = state.transform();
    if (state.state() & DirtyPen) m_pen = state.pen().color();
  }

  void drawTextItem(const QPointF& baseline, const QTextItem& item) override {
    const QString text = item.text();
    // Runs of spaces are left out, so only visible text is recorded.
    if (text.trimmed().isEmpty()) return;
    const QFontMetricsF metrics(item.font());
    // The tight box is relative to the baseline point, so moving it there gives the ink in painter
    // coordinates; mapRect then takes it through the painter's transform into device pixels.
    const QRectF ink = metrics.tightBoundingRect(text).translated(baseline);
    texts.push_back({text, m_transform.mapRect(ink), m_pen});
  }

  void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF&) override {
    pixmaps.push_back({pixmap.cacheKey(), m_transform.mapRect(target), pixmap.size()});
  }
  // Images, polygons, paths and tiled pixmaps are accepted and dropped, so they never show up in
  // either list.
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

  std::vector<QtDrawnText> texts;
  std::vector<QtDrawnPixmap> pixmaps;

private:
  QTransform m_transform;
  QColor m_pen;
};

CQtTextRecorder::CQtTextRecorder(QSize size) : m_size(size), m_engine(std::make_unique<CEngine>()) {}

CQtTextRecorder::~CQtTextRecorder() = default;

void CQtTextRecorder::Record(QWidget& window) { window.render(this); }

const std::vector<QtDrawnText>& CQtTextRecorder::Texts() const { return m_engine->texts; }

const std::vector<QtDrawnPixmap>& CQtTextRecorder::Pixmaps() const { return m_engine->pixmaps; }

QPaintEngine* CQtTextRecorder::paintEngine() const { return m_engine.get(); }

int CQtTextRecorder::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // Millimetres from pixels at 96 dpi, 25.4 mm per inch: 960 pixels give 960 * 254 / 960 = 254
    // mm, truncated by the integer division.
    case PdmWidthMM: return m_size.width() * 254 / 960;
    case PdmHeightMM: return m_size.height() * 254 / 960;
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return 96;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
  }
  // Any metric not listed reads as 0.
  return 0;
}
