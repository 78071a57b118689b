// Draws an EQ graph frame from a scene: what the graph shows, gathered from
// the model before painting. The painter keeps what a drag does not change
// in cached images: the frame with its labels and the empty plot (per size),
// the curves of the other outputs (per curve data) and the banner (per
// language and place, kept by the image store from one start to the next:
// its glow costs more than the rest of the graph together). Painting reads
// the scene and changes nothing else.
#pragma once

#include "EqGraphLayout.h"

#include "model/GraphTypes.h"
#include "model/ShellGlobals.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>

#include <array>
#include <string>
#include <vector>

class QPainter;

struct EqGraphNumber {
  std::string text;
  CRect rect;      // where it is drawn: its handle, kept inside the plot
  UINT align = 0;  // DT_LEFT, DT_CENTER or DT_RIGHT
  bool highlighted = false;
};

// A curve drawn in a colour of its own (an output flagged for the overlay).
struct EqGraphOverlay {
  QColor colour;
  std::vector<QPointF> points;
};

struct EqGraphScene {
  bool drawPlot = false;  // false: the plot stays empty (output mode outside modes 1 and 2)
  bool hasSelection = false;
  std::vector<QPoint> selectedArea;          // the selected element's polyline, filled
  std::vector<std::vector<QPointF>> others;  // outputs of the same group, behind
  std::vector<EqGraphOverlay> overlays;      // flagged outputs, behind
  std::vector<QPointF> curve;                // the channel's summed response
  QColor curveColour;                        // invalid: the graph's curve colour
  bool curveAsBeziers = false;               // music inputs: a chain of cubic segments
  bool banner = false;                       // every band is off
  bool chinese = false;
  std::vector<EqGraphNumber> numbers;
  bool edgeHandles = false;
  CRect lowEdge;
  CRect highEdge;
  std::string label;
  CRect labelRect;
  bool linkMark = false;
};

class CEqGraphPainter {
public:
  // Colours of the graph.
  static QColor FrameColour() { return QColor(100, 100, 100); }
  static QColor PlotBorderColour() { return QColor(149, 149, 149); }
  static QColor GridColour() { return QColor(100, 100, 100); }
  // Light enough to read on the black ground (over 4.5:1), dimmer than the
  // frequencies.
  static QColor LevelTextColour() { return QColor(160, 160, 160); }
  static QColor FreqTextColour() { return QColor(224, 224, 224); }
  static QColor SelectionColour() { return QColor(68, 86, 98); }
  static QColor HighlightColour() { return QColor(255, 0, 0); }
  static QColor LabelPlateColour() { return QColor(0, 0, 0, 210); }
  static QColor BannerFillColour() { return QColor(155, 155, 155); }
  // Each of the banner's seven strokes.
  static QColor BannerGlowColour() { return QColor(94, 104, 116, 32); }
  static QColor CurveColour();
  static QColor OtherCurveColour();
  static QColor FromArgb(ARGB colour);

  // The whole client: frame, labels and plot.
  void Paint(QPainter& p, const CEqGraphLayout& layout, const EqGraphScene& scene, const QPixmap& linkMark);
  // The frame and labels alone (what the frame pass draws).
  void PaintFrame(QPainter& p, const CEqGraphLayout& layout);
  // Forgets every cached image (tests and benchmarks measure a cold paint).
  void DropCaches();

private:
  void PaintPlot(QPainter& p, const CEqGraphLayout& layout, const EqGraphScene& scene, const QPixmap& linkMark);
  const QImage& Background(const CEqGraphLayout& layout);
  const QImage& OtherCurves(const CEqGraphLayout& layout, const EqGraphScene& scene);
  // The banner's image, centred across on the banner's centre and starting
  // kBannerTop pixels above it.
  QImage BannerImage(const CEqGraphLayout& layout, bool chinese);
  static QImage DrawBanner(CPoint centre, bool chinese);
  void PaintGrid(QPainter& p, const CEqGraphLayout& layout) const;
  void PaintOverlays(QPainter& p, const EqGraphScene& scene) const;
  void PaintCurve(QPainter& p, const EqGraphScene& scene) const;
  void PaintBanner(QPainter& p, const CEqGraphLayout& layout, bool chinese);
  void PaintNumbers(QPainter& p, const EqGraphScene& scene) const;
  static void PaintNumber(QPainter& p, const EqGraphNumber& number, const QRect& handle);
  static QImage KeptNumber(const EqGraphNumber& number);

  QImage m_background;
  CRect m_backgroundClient;
  std::string m_backgroundName;
  QImage m_others;
  std::vector<std::vector<QPointF>> m_othersDrawn;
  CRect m_othersPlot;
  // The names the banner's images are kept under (DropCaches forgets them).
  std::vector<std::string> m_bannerNames;
};
