/*
 * Draws one output's limiter transfer curve and lets the threshold dot be dragged vertically.
 * SelectChannel binds an output from the model set with SetKTVData and copies its compressor and
 * limiter blocks into local arrays; only the first limiter value, the threshold, shapes the
 * painted curve and dot. The layout must be computed before anything paints or the mouse responds.
 * A hover sets m_bOverDot, a press turns it into a drag, and each move maps y to a threshold, asks
 * the edit gate, then updates the buddies and the output.
 */
#include "COM_EXT_LIMStatic.h"

#include "RectConversion.h"

#include "NumEdit.h"
#include "NumSpin.h"

#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "platform/qt/ColourContrast.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/FontMapping.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace {

// The colour is unpacked as 0xAARRGGBB: 0xFF0000FF gives red 0, green 0, blue 255, alpha 255.
QColor FromArgb(ARGB c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, (c >> 24) & 0xFF); }

QPointF ToQPointF(const PointF& p) { return QPointF(p.X, p.Y); }

const QColor kLabelColour(200, 200, 200);
const QColor kFrameColour(0, 180, 0);
const QColor kGridColour(21, 100, 21);
const QColor kDashColour(195, 195, 195);
const QColor kDotColour(255, 255, 0);

}  // namespace

CCOM_EXT_LIMStatic::CCOM_EXT_LIMStatic(QWidget* parent, int id)
    : CWindow(parent, id), m_labelFont(MakeFont("Arial", 14, 400)), m_cursor(LoadStandardCursor(IDC_SIZENESW)) {
  // Hovering must be tracked without a pressed button, because the press only starts a drag when a
  // previous move left m_bOverDot set.
  setMouseTracking(true);
  SetTakesFocusOnPress(true);  // a press always takes the focus
}

void CCOM_EXT_LIMStatic::RecalcLayout() { m_layout.RecalcLayout(CRect(0, 0, width(), height())); }

void CCOM_EXT_LIMStatic::SetScaleMode(int mode) { m_layout.SetScaleMode(mode); }

void CCOM_EXT_LIMStatic::SetLimitBuddies(CNumSpin* spin, CNumEdit* edit) {
  m_pLimitSpin = spin;
  m_pLimitEdit = edit;
}

void CCOM_EXT_LIMStatic::SetLimitBuddies2(CNumSpin* spin, CNumEdit* edit) {
  m_pLimitSpin2 = spin;
  m_pLimitEdit2 = edit;
}

void CCOM_EXT_LIMStatic::SelectChannel(int i) {
  m_nChannel = i;
  // An index the model does not have leaves m_pOut null; the old block copies stay, and painting
  // skips the curve.
  m_pOut = m_pData ? m_pData->GetOutData(i) : nullptr;
  ReadBlocks();
  // The output's colour, lightened where it would not stand out from the
  // black plot (output 8's pure blue) by the 3:1 a line needs.
  const QColor colour = i >= 0 && i < OUT_CHANNEL_COUNT ? FromArgb(g_clrOut[i]) : QColor(Qt::white);
  m_curveColour = LightenedAgainst(colour, Qt::black, kCurveContrast);
  Draw();
}

void CCOM_EXT_LIMStatic::Refresh() {
  ReadBlocks();
  Draw();
}

void CCOM_EXT_LIMStatic::ReadBlocks() {
  // Without an output the local copies keep their previous values.
  if (!m_pOut) return;
  m_pOut->GetCompressor(m_abyCompressor);
  m_pOut->GetLimiter(m_asLimiter);
}

void CCOM_EXT_LIMStatic::Draw() { repaint(); }

// ---- Drawing ---------------------------------------------------------------------

void CCOM_EXT_LIMStatic::paintEvent(QPaintEvent* /*event*/) {
  // Until the layout reports that it draws, paint events draw nothing at all.
  if (!m_layout.Draws()) return;
  QPainter p(this);
  p.fillRect(ToQRect(m_layout.Client()), Qt::black);
  p.setFont(m_labelFont);
  p.setPen(kLabelColour);
  for (const CDynCurveLayout::Label& label : m_layout.AxisLabels())
    p.drawText(QRect(label.x, label.y, 100, 40), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               QString::fromStdString(label.text));
  p.setPen(QPen(kFrameColour, 1));
  p.setBrush(Qt::black);
  // Shrinking by one pixel on the right and bottom keeps the 1-pixel frame inside the plot
  // rectangle.
  p.drawRect(ToQRect(m_layout.Plot()).adjusted(0, 0, -1, -1));
  p.setPen(QPen(kGridColour, 1));
  for (const CDynCurveLayout::Line& line : m_layout.GridLines())
    p.drawLine(line.from.x, line.from.y, line.to.x, line.to.y);
  if (m_pOut) PaintCurve(p);
}

void CCOM_EXT_LIMStatic::PaintCurve(QPainter& p) const {
  const int threshold = m_asLimiter[0];
  const QPointF origin = ToQPointF(m_layout.Origin());
  const QPointF limit = ToQPointF(m_layout.LimitPoint(threshold));
  const QPointF end = ToQPointF(m_layout.EndPoint(threshold));
  // The clip keeps the antialiased lines and the dot inside the client area.
  p.setClipRect(ToQRect(m_layout.Client()));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kDashColour, 2, Qt::DashLine));
  p.drawLine(origin, limit);
  p.setPen(QPen(m_curveColour, 2));
  p.drawLine(origin, limit);
  p.drawLine(limit, end);
  p.setPen(QPen(kDotColour, 2));
  p.setBrush(kDotColour);
  p.drawEllipse(ToQRect(m_layout.DotRect(threshold)));
}

// ---- Mouse -----------------------------------------------------------------------

void CCOM_EXT_LIMStatic::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A press starts a drag only when the last move left the pointer over the dot.
  if (m_layout.Draws() && m_bOverDot) m_bDragging = true;
}

void CCOM_EXT_LIMStatic::mouseMoveEvent(QMouseEvent* event) {
  if (!m_layout.Draws()) return;
  const QPoint p = event->position().toPoint();
  // Only the dot of a graph with buddies can be taken: without them the
  // drag would show a threshold the output does not hold.
  if (!m_bDragging)
    m_bOverDot = HasLimitBuddies() && m_pOut && m_layout.DotRect(m_asLimiter[0]).PtInRect(CPoint(p.x(), p.y()));
  if (m_bDragging && m_bOverDot) DragThreshold(p.y());
  setCursor(m_bOverDot ? m_cursor : QCursor(Qt::ArrowCursor));
}

void CCOM_EXT_LIMStatic::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (m_layout.Draws() && m_bOverDot) m_bDragging = false;
}

void CCOM_EXT_LIMStatic::DragThreshold(int y) {
  const int threshold = m_layout.ThresholdAt(y);
  // A move that maps to the current threshold returns before the gate is asked or anything is
  // written.
  if (threshold == m_asLimiter[0]) return;
  if (m_editGate && !m_editGate()) {
    m_bDragging = false;
    // Refresh reads the output's limiter again, so the dot goes back to the threshold the output
    // holds.
    Refresh();
    return;
  }
  m_asLimiter[0] = static_cast<short>(threshold);
  if (!HasLimitBuddies()) return;
  ShowThresholdInBuddies(threshold);
  // The buddies show the new value first; then the output's setter takes it and the graph repaints
  // at once.
  m_pOut->SetLimThreshold(static_cast<short>(threshold));
  Draw();
}

void CCOM_EXT_LIMStatic::ShowThresholdInBuddies(int threshold) {
  // Missing buddies are skipped; each spin shows the threshold and each edit is set active.
  for (CNumSpin* spin : {m_pLimitSpin, m_pLimitSpin2})
    if (spin) spin->SetPos(threshold);
  for (CNumEdit* edit : {m_pLimitEdit, m_pLimitEdit2})
    if (edit) edit->SetActive(TRUE);
}
