/*
 * Paints the EQ graph in layers. Paint blits a background image of the frame, the scale labels and
 * the empty plot. PaintPlot then draws, clipped to the plot, the selection fill, grid, other
 * outputs' curves, overlays, main curve, banner, numbers, edge handles and selected label, in that
 * order, so later layers cover earlier ones. Three caches sit between scene and pixels: the
 * background, held in a member and named in the shared image store; the other curves, held in a
 * member and compared against the last curve data; and banner and kept-number images, held by name
 * in the store. DropCaches clears the members and forgets the store names this painter recorded.
 */
#include "EqGraphPainter.h"

#include "RectConversion.h"

#include "BitmapDraw.h"
#include "ControlStyle.h"
#include "OutlineGlow.h"

#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/ImageStore.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The size both scale fonts are made with, passed negated to MakeFont.
constexpr int kLabelPixels = 11;
constexpr int kBannerPixels = 48;
// How many glow strokes the banner gets; it also serves as the banner image's margin.
constexpr int kBannerStrokes = 7;
// A kept number's image reaches this far around its handle.
constexpr int kNumberMargin = 12;
// The banner's image reaches this far above and beside its text.
constexpr int kBannerTop = kBannerPixels / 2;
constexpr int kBannerMargin = kBannerStrokes;

// A rectangle as left,top,widthxheight, so image names differ whenever the size or place differs.
std::string RectKey(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height());
}

const QFont& LabelFont() {
  // Made once, on first use, and shared by every painter.
  static const QFont font = MakeFont("Arial", -kLabelPixels);
  return font;
}

const QFont& NumberFont() {
  // The label font's size at weight 700.
  static const QFont font = MakeFont("Arial", -kLabelPixels, 700);
  return font;
}

// A text with its top-left corner at the label's point, as a classic TextOut draws it.
void DrawLabel(QPainter& p, const GraphLabel& label) {
  const QString text = QString::fromStdString(label.text);
  // A 40-pixel box starting 20 above y puts the text's vertical centre on y. The 200-pixel width
  // only anchors the text: with TextDontClip, longer texts still draw in full.
  if (label.centred) {
    p.drawText(QRect(label.x, label.y - 20, 200, 40), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
  } else {
    p.drawText(QRect(label.x, label.y, 200, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  }
}

// The selected band's label on a dark plate, so the curve, the grid and the
// band numbers behind it never blur it.
void PaintSelectedLabel(QPainter& p, const QRect& r, const QString& text) {
  constexpr int kAlign = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip;
  p.setFont(LabelFont());
  // The plate is the text's bounding box centred in r, widened by 3 pixels on each side but no
  // taller, so it hides only what lies directly behind the letters.
  const QRect plate = p.fontMetrics().boundingRect(r, kAlign, text).adjusted(-3, 0, 3, 0);
  p.fillRect(plate, CEqGraphPainter::LabelPlateColour());
  p.setPen(CEqGraphPainter::HighlightColour());
  p.drawText(r, kAlign, text);
}

// A rectangle with a one-pixel outline inside it, as a classic Rectangle draws it.
void DrawBox(QPainter& p, const QRect& r) { p.drawRect(r.adjusted(0, 0, -1, -1)); }

}  // namespace

QColor CEqGraphPainter::FromArgb(ARGB c) {
  // Unpacks 0xAARRGGBB: 0x80FF0000 gives red with alpha 128.
  return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, (c >> 24) & 0xFF);
}

QColor CEqGraphPainter::CurveColour() { return FromArgb(g_clrEqCurve); }
QColor CEqGraphPainter::OtherCurveColour() { return FromArgb(g_clrEqOther); }

void CEqGraphPainter::DropCaches() {
  // Only the member images and the names this painter recorded are dropped; images stored by
  // KeptNumber stay in the store.
  m_background = QImage();
  CImageStore::Instance().ForgetTextImage(m_backgroundName);
  m_others = QImage();
  m_othersDrawn.clear();
  for (const std::string& name : m_bannerNames) CImageStore::Instance().ForgetTextImage(name);
  m_bannerNames.clear();
}

void CEqGraphPainter::Paint(QPainter& p, const CEqGraphLayout& layout, const EqGraphScene& scene,
                            const QPixmap& linkMark) {
  const QImage& background = Background(layout);
  // The background image starts at the client's top-left, matching the translate it was drawn
  // with.
  p.drawImage(layout.Client().left, layout.Client().top, background);
  PaintPlot(p, layout, scene, linkMark);
}

void CEqGraphPainter::PaintFrame(QPainter& p, const CEqGraphLayout& layout) {
  const QRect client = ToQRect(layout.Client());
  p.save();
  // Without antialiasing, the one-pixel frame and box edges fall on whole pixels instead of
  // smearing over two.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(FrameColour(), 1));
  p.setBrush(Qt::black);
  DrawBox(p, client);
  p.setFont(LabelFont());
  p.setPen(LevelTextColour());
  for (const GraphLabel& label : layout.LevelLabels()) DrawLabel(p, label);
  p.setPen(FreqTextColour());
  for (const GraphLabel& label : layout.FreqLabels()) DrawLabel(p, label);
  p.restore();
}

// The frame with its scale and the empty plot, by the client and plot they
// fill: kept by the image store, so a start shows them without laying out
// the scale's text.
const QImage& CEqGraphPainter::Background(const CEqGraphLayout& layout) {
  // Only the client is compared: the layout's constructor derives the plot from it, so the same
  // client means the same plot.
  if (!m_background.isNull() && m_backgroundClient == layout.Client()) return m_background;
  m_backgroundClient = layout.Client();
  // The name holds both rectangles, so different sizes never share a stored image.
  m_backgroundName = "eq-frame|" + RectKey(layout.Client()) + "|" + RectKey(layout.Plot());
  m_background = CImageStore::Instance().TextImage(m_backgroundName, [&] {
    QImage image(layout.Client().Width(), layout.Client().Height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    // Shifts layout coordinates so the client's top-left lands on pixel 0,0 of the image.
    p.translate(-layout.Client().left, -layout.Client().top);
    PaintFrame(p, layout);
    // The empty plot: black inside its border.
    p.setPen(QPen(PlotBorderColour(), 1));
    p.setBrush(Qt::black);
    DrawBox(p, ToQRect(layout.Plot()));
    return image;
  });
  return m_background;
}

void CEqGraphPainter::PaintPlot(QPainter& p, const CEqGraphLayout& layout, const EqGraphScene& scene,
                                const QPixmap& linkMark) {
  // With drawPlot false only the background's empty plot shows; the link mark is skipped too.
  if (!scene.drawPlot) return;
  const QRect plot = ToQRect(layout.Plot());
  p.save();
  // Every layer up to the selected label is clipped to the plot, so curves and handles never spill
  // onto the scale.
  p.setClipRect(plot);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (scene.hasSelection) {
    p.setPen(QPen(SelectionColour(), 1));
    p.setBrush(SelectionColour());
    // Filled before the grid, so the grid lines stay visible across the selection.
    p.drawPolygon(scene.selectedArea.data(), static_cast<int>(scene.selectedArea.size()));
  }
  PaintGrid(p, layout);
  // The other curves come from one cached image placed at the plot's top-left.
  if (!scene.others.empty()) p.drawImage(plot.topLeft(), OtherCurves(layout, scene));
  PaintOverlays(p, scene);
  PaintCurve(p, scene);
  if (scene.banner) PaintBanner(p, layout, scene.chinese);
  PaintNumbers(p, scene);
  if (scene.edgeHandles) {
    // PaintOverlays and PaintCurve may leave antialiasing on. The handle boxes need it off to keep
    // their one-pixel edges sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(HighlightColour(), 1));
    p.setBrush(SelectionColour());
    DrawBox(p, ToQRect(scene.lowEdge));
    DrawBox(p, ToQRect(scene.highEdge));
  }
  if (!scene.label.empty()) PaintSelectedLabel(p, ToQRect(scene.labelRect), QString::fromStdString(scene.label));
  p.restore();
  // Drawn after restore, so the link mark is not clipped to the plot.
  if (scene.linkMark && !linkMark.isNull()) {
    const CPoint at = layout.LinkMarkOrigin();
    p.drawPixmap(at.x, at.y, linkMark);
  }
}

void CEqGraphPainter::PaintGrid(QPainter& p, const CEqGraphLayout& layout) const {
  const CRect& plot = layout.Plot();
  p.setPen(QPen(GridColour(), 1));
  for (int i = 1; i < CEqGraphLayout::GRID_COUNT; ++i) {
    const int x = layout.GridX(i);
    // Ends one row above plot.bottom, the last row inside the plot; the horizontal lines likewise
    // stop at right - 1.
    p.drawLine(x, plot.top, x, plot.bottom - 1);
  }
  for (int k = 1; k <= CEqGraphLayout::ROW_COUNT; ++k) {
    const int y = layout.GridRowY(k);
    p.drawLine(plot.left, y, plot.right - 1, y);
  }
}

const QImage& CEqGraphPainter::OtherCurves(const CEqGraphLayout& layout, const EqGraphScene& scene) {
  // The cache is reused only if the plot and every point of every curve match the last drawing;
  // one changed point redraws the whole image.
  if (!m_others.isNull() && m_othersPlot == layout.Plot() && m_othersDrawn == scene.others) return m_others;
  m_othersPlot = layout.Plot();
  m_othersDrawn = scene.others;
  // Premultiplied ARGB with a transparent fill, so only the 3-pixel curves cover the grid when the
  // image is drawn over the plot.
  m_others = QImage(layout.Plot().Width(), layout.Plot().Height(), QImage::Format_ARGB32_Premultiplied);
  m_others.fill(Qt::transparent);
  QPainter p(&m_others);
  p.setRenderHint(QPainter::Antialiasing);
  // The curves are in client coordinates; this maps the plot's top-left to the image's origin.
  p.translate(-layout.Plot().left, -layout.Plot().top);
  p.setPen(QPen(OtherCurveColour(), 3));
  for (const auto& curve : scene.others) p.drawPolyline(curve.data(), static_cast<int>(curve.size()));
  return m_others;
}

void CEqGraphPainter::PaintOverlays(QPainter& p, const EqGraphScene& scene) const {
  if (scene.overlays.empty()) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  for (const EqGraphOverlay& overlay : scene.overlays) {
    p.setPen(QPen(overlay.colour, 2));
    p.drawPolyline(overlay.points.data(), static_cast<int>(overlay.points.size()));
  }
}

void CEqGraphPainter::PaintCurve(QPainter& p, const EqGraphScene& scene) const {
  if (scene.curve.empty()) return;
  p.setRenderHint(QPainter::Antialiasing);
  // An invalid scene colour falls back to the graph's curve colour.
  p.setPen(QPen(scene.curveColour.isValid() ? scene.curveColour : CurveColour(), 2));
  p.setBrush(Qt::NoBrush);
  if (!scene.curveAsBeziers) {
    p.drawPolyline(scene.curve.data(), static_cast<int>(scene.curve.size()));
    return;
  }
  // Every third point lies on the curve; the two between steer it.
  QPainterPath path(scene.curve[0]);
  // Point 0 starts the path, then each triple gives two control points and an end. 7 points give
  // two segments, 1-2-3 and 4-5-6; any points left after the last full triple are ignored.
  for (size_t i = 1; i + 2 < scene.curve.size(); i += 3)
    path.cubicTo(scene.curve[i], scene.curve[i + 1], scene.curve[i + 2]);
  p.drawPath(path);
}

QImage CEqGraphPainter::BannerImage(const CEqGraphLayout& layout, bool chinese) {
  const CPoint centre = layout.BannerCentre();
  // The name carries the language and the centre, the only inputs DrawBanner uses, so a stored
  // image matches what DrawBanner would draw.
  const std::string name = std::string("eq-banner|") + (chinese ? "zh" : "en") + "|" + std::to_string(centre.x) + "," +
                           std::to_string(centre.y);
  // Recorded once per name, so DropCaches can forget every banner this painter stored.
  if (std::find(m_bannerNames.begin(), m_bannerNames.end(), name) == m_bannerNames.end()) m_bannerNames.push_back(name);
  return CImageStore::Instance().TextImage(name, [&] { return DrawBanner(centre, chinese); });
}

// The text's outline glows in seven widening strokes under its fill. The
// image is placed by whole pixels, so the glow and the fill fall on the
// pixels they would cover drawn straight onto the graph.
QImage CEqGraphPainter::DrawBanner(CPoint centre, bool chinese) {
  const QString text = QString::fromStdString(LangText(chinese, Zh("直通"), En("All Bypass")));
  const QFont font = MakeFont("Arial", -kBannerPixels);
  const QFontMetricsF metrics(font);
  QPainterPath path;
  // The advance centres the text across centre.x. The baseline sits one ascent below centre.y, so
  // the text's top is near centre.y.
  path.addText(centre.x - metrics.horizontalAdvance(text) / 2.0, centre.y + metrics.ascent(), font, text);
  const QRectF bounds = path.boundingRect();
  // The wider of the two sides is used, so the image is symmetric about centre.x. Example: bounds
  // from 180.4 to 419.2 around x 300 give max(119.6, 119.2), ceiled to 120, plus 7 = 127, so the
  // image is 254 wide, starting at x 173.
  const int halfWidth =
      static_cast<int>(std::ceil(std::max(centre.x - bounds.left(), bounds.right() - centre.x))) + kBannerMargin;
  const int top = centre.y - kBannerTop;
  // Runs from kBannerTop above the centre down to the path's bottom plus the margin; the max keeps
  // it from going negative.
  const int height = std::max(0, static_cast<int>(std::ceil(bounds.bottom())) + kBannerMargin - top);
  const QPoint origin(centre.x - halfWidth, top);
  QImage image = COutlineGlow::Draw(path.toSubpathPolygons(), QSize(2 * halfWidth, height), origin, kBannerStrokes,
                                    BannerGlowColour());
  QPainter p(&image);
  // Moves path coordinates onto the image, whose top-left is at origin.
  p.translate(-origin);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(path, BannerFillColour());
  return image;
}

void CEqGraphPainter::PaintBanner(QPainter& p, const CEqGraphLayout& layout, bool chinese) {
  const QImage banner = BannerImage(layout, chinese);
  const CPoint centre = layout.BannerCentre();
  p.setRenderHint(QPainter::Antialiasing);
  // The image is 2 * halfWidth wide, so this point is the origin DrawBanner used, and each pixel
  // lands where it was drawn.
  p.drawImage(centre.x - banner.width() / 2, centre.y - kBannerTop, banner);
}

void CEqGraphPainter::PaintNumbers(QPainter& p, const EqGraphScene& scene) const {
  // Asked once per paint, so either every number comes from a kept image or every number is drawn
  // as text.
  const bool kept = CImageStore::Instance().KeepsFirstScreenTexts();
  p.setFont(NumberFont());
  for (const EqGraphNumber& n : scene.numbers) {
    if (kept) {
      const QRect r = ToQRect(n.rect);
      // The kept image has a 12-pixel margin around its handle, so stepping back by that margin
      // puts the handle on n.rect.
      p.drawImage(r.topLeft() - QPoint(kNumberMargin, kNumberMargin), KeptNumber(n));
    } else {
      PaintNumber(p, n, ToQRect(n.rect));
    }
  }
}

void CEqGraphPainter::PaintNumber(QPainter& p, const EqGraphNumber& n, const QRect& r) {
  p.setPen(n.highlighted ? HighlightColour() : QColor(Qt::white));
  // DT_SINGLELINE | DT_VCENTER centre the text vertically in the handle; n.align supplies the
  // horizontal placement.
  p.drawText(r, DrawTextFlagsToQt(n.align | DT_SINGLELINE | DT_VCENTER) | Qt::TextDontClip,
             QString::fromStdString(n.text));
}

// A number as the first screen shows it, with room around its handle for a
// text wider or taller than the handle.
QImage CEqGraphPainter::KeptNumber(const EqGraphNumber& n) {
  // Keyed by size, alignment, highlight and text but not position, so equal handles anywhere share
  // one image.
  const std::string name = "eq-number|" + std::to_string(n.rect.Width()) + "x" + std::to_string(n.rect.Height()) + "|" +
                           std::to_string(n.align) + "|" + (n.highlighted ? "lit" : "plain") + "|" + n.text;
  return CImageStore::Instance().TextImage(name, [&n] {
    const QRect handle(kNumberMargin, kNumberMargin, n.rect.Width(), n.rect.Height());
    // The handle sits 12 pixels in from each side, leaving room for text that overflows it.
    QImage image(handle.size() + QSize(2 * kNumberMargin, 2 * kNumberMargin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(NumberFont());
    PaintNumber(p, n, handle);
    return image;
  });
}
