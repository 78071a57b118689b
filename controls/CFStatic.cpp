// Binding, scene and painting of the EQ graph; the mouse editing is in
// CFStaticMouse.cpp.
#include "CFStatic.h"

#include "RectConversion.h"

#include "model/DataDefine.h"
#include "model/Effect_Data.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/ImageStore.h"

#include <QPainter>
#include <QPaintEvent>

namespace {

// Channel codes: the channel kind x 256 + the channel's index.
constexpr int kMicCodeBase = 1 * 256;
// With the code built as kind x 256 + index, output 2 gets 3 x 256 + 2 = 770 and microphone 1 gets
// 257, while a music input's code is its bare index and the effect block's is 0.
constexpr int kOutputCodeBase = 3 * 256;

// Gives one QPointF per table entry, in table order, so the result always has FREQ_TABLE_SIZE
// points; the reserve keeps the copy to a single allocation.
std::vector<QPointF> ToQPoints(const std::array<PointF, FREQ_TABLE_SIZE>& points) {
  std::vector<QPointF> out;
  out.reserve(points.size());
  for (const PointF& p : points) out.emplace_back(p.X, p.Y);
  return out;
}

// The output draw mode draws only in app modes 1 and 2; in any other app mode HasChannel reports
// no channel and the plot stays empty.
bool AppModeDrawsGraph() { return g_nAppMode == 1 || g_nAppMode == 2; }

}  // namespace

// The three sizing cursors are loaded once: the move cursor for centre handles, the horizontal one
// for edges and cut markers, the vertical one for frequency-locked bands.
CFStatic::CFStatic(QWidget* parent, int id)
    : CWindow(parent, id),
      m_moveCursor(LoadStandardCursor(IDC_SIZEALL)),
      m_horzCursor(LoadStandardCursor(IDC_SIZEWE)),
      m_vertCursor(LoadStandardCursor(IDC_SIZENS)) {
  // Moves with no button held must reach the widget, because the hover hit-test is what sets
  // m_bOverHandle and the hot handle that a later press needs to start a drag.
  setMouseTracking(true);
  SetTakesFocusOnPress(true);  // a press takes the focus first, as the graph always does
  // Qt does not erase the background before each paint, so paintEvent has to cover the area
  // itself, either through the painter or with the black fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CFStatic::~CFStatic() { m_pNotify = nullptr; }

BOOL CFStatic::SetLinkBitmap(UINT id, UINT /*unused*/) {
  // The image is looked up by id in the shared store; the function returns TRUE whatever the
  // lookup finds.
  m_linkMark = CImageStore::Instance().Bitmap(static_cast<int>(id));
  return TRUE;
}

void CFStatic::Attach(CKTV_Data* data, int type) {
  m_pData = data;
  // The layout takes the widget's size at this moment, so Attach must come after the widget has
  // its final size.
  m_layout = CEqGraphLayout(CRect(0, 0, width(), height()));
  // The notice timer starts before the null check, so it ticks even when no model is bound.
  SetTimer(TIMER_NOTICE, NOTICE_PERIOD_MS);
  if (!data) return;
  const CRect& plot = m_layout.Plot();
  switch (type) {
    case CEqGraphLayout::DRAW_MODE_MUSIC: data->SetMusicCurveRect(plot); break;
    // Mode 0 and mode 4 both draw output curves, so both size the outputs' curves to the plot.
    case CEqGraphLayout::DRAW_MODE_FLAGGED_OUTPUTS:
    case CEqGraphLayout::DRAW_MODE_OUTPUT: data->SetOutCurveRect(plot); break;
    case CEqGraphLayout::DRAW_MODE_EFFECT: data->GetEffectData()->SetGraphSize(plot); break;
    case CEqGraphLayout::DRAW_MODE_MIC:
      // Every microphone in the route gets the plot rectangle; an empty route sets none.
      for (int i = 0; i < data->GetMicRoute().GetSize(); ++i) data->GetMicData(i)->SetCurveRect(plot);
      break;
    default: break;
  }
}

// A channel becomes current: its EQ, kind, draw mode and code, no selection.
void CFStatic::ShowChannel(CKTVEQ& eq, int kind, int mode, int code) {
  m_pEq = &eq;
  m_nChannelKind = kind;
  // The selection pointed into the previous channel's EQ, so it is dropped before the new EQ
  // becomes current.
  m_pSelected = nullptr;
  m_nDrawMode = mode;
  m_nChannelCode = code;
  Redraw(-1);
}

void CFStatic::ShowMusicChannel(int i) {
  CMusic_InData* music = m_pData ? m_pData->GetMusicData(i) : nullptr;
  // An unbound model or a missing input leaves the graph on its current channel.
  if (!music) return;
  m_pMusic = music;
  ShowChannel(music->GetEQ(), CHANNEL_KIND_MUSIC, CEqGraphLayout::DRAW_MODE_MUSIC, i);
}

void CFStatic::ShowOutputChannel(int i) {
  CKTV_OutData* out = m_pData ? m_pData->GetOutData(i) : nullptr;
  if (!out) return;
  m_pOut = out;
  // The output index is kept for the link mark, the speaker-group filter and the pickable-band
  // checks.
  m_nOutIndex = i;
  ShowChannel(out->GetEQ(), CHANNEL_KIND_OUTPUT, CEqGraphLayout::DRAW_MODE_OUTPUT, kOutputCodeBase + i);
}

void CFStatic::ShowEffect() {
  if (!m_pData) return;
  m_pEffect = m_pData->GetEffectData();
  ShowChannel(m_pEffect->GetEQ(), CHANNEL_KIND_EFFECT, CEqGraphLayout::DRAW_MODE_EFFECT, 0);
}

void CFStatic::ShowMicChannel(int i) {
  CMIC_InData* mic = m_pData ? m_pData->GetMicData(i) : nullptr;
  if (!mic) return;
  m_pMic = mic;
  ShowChannel(mic->GetEQ(), CHANNEL_KIND_MIC, CEqGraphLayout::DRAW_MODE_MIC, kMicCodeBase + i);
}

void CFStatic::SetDrawMode(int mode) {
  // Only the mode changes: the bound channel pointers stay, and HasChannel decides whether the new
  // mode has anything to draw.
  m_nDrawMode = mode;
  Redraw(-1);
}

// ---- Drawing -------------------------------------------------------------------

void CFStatic::Redraw(int highlight) {
  // A highlight outside the current EQ is ignored rather than indexing past it.
  if (m_pEq && highlight >= 0 && highlight < m_pEq->GetSize()) {
    m_nHighlight = highlight;
    // The highlighted band also becomes the selection and the band index, so the next drag notice
    // names it.
    m_pSelected = m_pEq->GetAt(highlight);
    m_nBandIndex = highlight;
  } else {
    // Selection and band index stay as they were, so Redraw(-1) after a drag step keeps the
    // dragged band selected.
    m_nHighlight = -1;
  }
  RedrawPlot();
}

void CFStatic::RedrawPlot() {
  PrepareScene();
  // The plot rectangle is repainted at once rather than queued, so a drag step shows before the
  // next mouse event.
  repaint(ToQRect(m_layout.Plot()));
}

void CFStatic::Enable(BOOL enable) {
  m_pSelected = nullptr;
  EnablePlot(enable);
  PrepareScene();
  repaint();
}

void CFStatic::EnablePlot(BOOL enable) {
  update();
  setEnabled(enable != FALSE);
}

void CFStatic::ClearSelection() {
  m_pSelected = nullptr;
  m_nHighlight = -1;
  RedrawPlot();
}

// True only when the global left/right link is on and the current output is itself linked.
bool CFStatic::IsLinked() const { return g_bLinkLR && IsOutputLinked(m_nOutIndex); }

void CFStatic::PrepareMusicCurves() {
  m_pMusic->RecalcCurve();
  m_scene.curve = ToQPoints(m_pMusic->GetCurvePointsF());
  m_scene.curveAsBeziers = true;
  m_scene.banner = m_pMusic->UpdateAllBypass() != FALSE;
}

void CFStatic::PrepareOutputCurves() {
  if (g_bShowOtherCurves && m_pData) {
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
      CKTV_OutData* other = m_pData->GetOutData(i);
      // Skipped are the current output, missing outputs and outputs outside its speaker group;
      // each output kept has its curve recomputed first.
      if (i == m_nOutIndex || !other || !SpkRoleIsSameGroup(m_nOutIndex, i)) continue;
      other->RecalcCurve();
      m_scene.others.push_back(ToQPoints(other->GetCurvePointsF()));
    }
  }
  m_pOut->RecalcCurve();
  m_scene.curve = ToQPoints(m_pOut->GetCurvePointsF());
  // UpdateAllBypass is evaluated on every frame, and its result sets the "All Bypass" banner.
  m_scene.banner = m_pOut->UpdateAllBypass() != FALSE;
  m_scene.linkMark = IsLinked();
}

void CFStatic::PrepareEffectCurve() {
  m_pEffect->UpdateResponse();
  m_scene.curve = ToQPoints(m_pEffect->GetCurvePointsF());
  // The effect block shows no banner; its curve colour comes from the model.
  m_scene.curveColour = CEqGraphPainter::FromArgb(m_pEffect->GetCurveColor());
}

void CFStatic::PrepareMicCurve() {
  m_pMic->RecalcCurve();
  m_scene.curve = ToQPoints(m_pMic->GetCurvePointsF());
  m_scene.curveColour = CEqGraphPainter::FromArgb(m_pMic->GetCurveColor());
  m_scene.banner = m_pMic->UpdateAllBypass() != FALSE;
}

// The outputs flagged in g_abShowOutCurve, each in its own colour.
void CFStatic::PrepareFlaggedOutputs() {
  if (!m_pData) return;
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    CKTV_OutData* out = m_pData->GetOutData(i);
    // An unflagged output or a missing one adds no overlay; each flagged one is recomputed and
    // added in index order.
    if (!g_abShowOutCurve[i] || !out) continue;
    out->RecalcCurve();
    m_scene.overlays.push_back({CEqGraphPainter::FromArgb(out->GetCurveColor()), ToQPoints(out->GetCurvePointsF())});
  }
}

// The current draw mode's channel is bound (mode 0 needs only the model).
bool CFStatic::HasChannel() const {
  switch (m_nDrawMode) {
    // Mode 0 draws from the model alone, so it needs no bound EQ.
    case CEqGraphLayout::DRAW_MODE_FLAGGED_OUTPUTS: return m_pData != nullptr;
    case CEqGraphLayout::DRAW_MODE_EFFECT: return m_pEffect && m_pEq;
    case CEqGraphLayout::DRAW_MODE_MIC: return m_pMic && m_pEq;
    case CEqGraphLayout::DRAW_MODE_MUSIC: return m_pMusic && m_pEq;
    case CEqGraphLayout::DRAW_MODE_OUTPUT: return m_pOut && m_pEq && AppModeDrawsGraph();
    // An unknown draw mode has no channel, so nothing is drawn.
    default: return false;
  }
}

// Everything a frame shows is gathered here, before painting: the channel
// curves are recomputed and the labels built, so a paint only draws.
void CFStatic::PrepareScene() {
  // The whole gathering runs under g_csModel, so curves and filters are read under the model's
  // guard.
  CCriticalSectionGuard lock(g_csModel);
  // A fresh scene keeps nothing from the previous frame, because the overlays, other curves and
  // numbers below are appended.
  m_scene = EqGraphScene();
  m_scene.chinese = g_bChinese != 0;
  m_scene.drawPlot = HasChannel();
  // With no channel the scene carries only the language flag and drawPlot false.
  if (!m_scene.drawPlot) return;
  switch (m_nDrawMode) {
    // Mode 0 returns here: it has no selection, numbers or label, and m_pEq may still be null.
    case CEqGraphLayout::DRAW_MODE_FLAGGED_OUTPUTS: PrepareFlaggedOutputs(); return;
    case CEqGraphLayout::DRAW_MODE_EFFECT: PrepareEffectCurve(); break;
    case CEqGraphLayout::DRAW_MODE_MIC: PrepareMicCurve(); break;
    case CEqGraphLayout::DRAW_MODE_MUSIC:
      // The flagged outputs go into the scene first, then the music curve and its banner.
      PrepareFlaggedOutputs();
      PrepareMusicCurves();
      break;
    default: PrepareOutputCurves(); break;
  }
  if (m_pSelected) {
    const CFilter::Polyline& area = m_pSelected->GetPolyline();
    m_scene.hasSelection = true;
    m_scene.selectedArea.reserve(area.size());
    for (const CPoint& p : area) m_scene.selectedArea.emplace_back(p.x, p.y);
    const CFilterGeometry& g = m_pSelected->GetGeometry();
    m_scene.edgeHandles = g.HasEdgeHandles();
    m_scene.lowEdge = g.LowEdge();
    m_scene.highEdge = g.HighEdge();
  }
  for (int index : CEqGraphLayout::NumberedElements(m_nDrawMode, g_nAppMode, m_nOutIndex, m_pEq->GetSize())) {
    CFilter* f = m_pEq->GetAt(index);
    EqGraphNumber n;
    n.text = CEqGraphLayout::NumberText(index, f->GetType());
    n.align = m_layout.NumberAlign(f->GetCenterHandle(), f->GetFreq());
    n.rect = m_layout.NumberRect(f->GetCenterHandle());
    // A valid highlight wins over the selection: with highlight 2 and band 5 selected, only number
    // 2 is highlighted.
    n.highlighted = m_nHighlight >= 0 ? index == m_nHighlight : f == m_pSelected;
    m_scene.numbers.push_back(n);
  }
  // The label follows the same rule: the highlighted band's text, otherwise the selection's,
  // otherwise none.
  CFilter* labelled = m_nHighlight >= 0 ? m_pEq->GetAt(m_nHighlight) : m_pSelected;
  if (labelled) {
    m_scene.label = labelled->GetInfoText();
    m_scene.labelRect = labelled->GetLabelRect();
  }
}

void CFStatic::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  // A layout built while the widget had zero width has an empty client rectangle, so the whole
  // widget is filled black.
  if (m_layout.Client().Width() <= 0) {
    p.fillRect(rect(), Qt::black);
    return;
  }
  // Painting reads only the prepared scene, the layout and the link image, never the model.
  m_painter.Paint(p, m_layout, m_scene, m_linkMark);
}
