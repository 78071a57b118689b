// Mouse editing of the EQ graph: hit-testing, the drag of a band's centre,
// of a peaking band's bandwidth edges and of a cut filter's marker, the
// cursors, and the notices to the page.
//
// The hot and drag flags live in each CFilter: the pointer over a handle
// makes it hot, a press on a hot handle starts its drag, and the release
// ends it. A drag keeps going wherever the pointer goes until the release.
#include "CFStatic.h"

#include "model/Effect_Data.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"

#include <QMouseEvent>

namespace {

CPoint PointOf(const QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  return CPoint(p.x(), p.y());
}

bool AppModeTracksMouse() { return g_nAppMode == 1 || g_nAppMode == 2; }

}  // namespace

void CFStatic::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (TracksMouse()) BeginDrag(PointOf(event));
  m_bReleased = FALSE;
  UpdateCursor();
}

void CFStatic::mouseMoveEvent(QMouseEvent* event) {
  if (TracksMouse() && AppModeTracksMouse()) TrackPointer(PointOf(event));
  UpdateCursor();
}

void CFStatic::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_bReleased = TRUE;
  if (TracksMouse()) EndDrag();
  UpdateCursor();
}

void CFStatic::OnKillFocus(QWidget* /*newFocus*/) { PostMessage(m_pNotify, WM_EQGRAPH_KILLFOCUS, 0, 0); }

// A tick after changed drag steps, one notice for each band they changed,
// the band changed last at the end (the pointer may be over another band's
// handle by then, the page may have highlighted another, or a second drag
// may have followed the first within the tick); after a release, one every
// tick until the page clears m_bReleased or the next press does.
void CFStatic::OnTimer(UINT id) {
  if (id != TIMER_NOTICE || !m_pNotify) return;
  if (!m_bChanged) {
    if (m_bReleased) PostNotice(m_nBandIndex);
    return;
  }
  m_bChanged = FALSE;
  const std::uint64_t earlier = m_changedBands & ~BandBit(m_nChangedBand);
  m_changedBands = 0;
  for (int band = 0; band < 64; ++band) {
    if (earlier & BandBit(band)) PostNotice(band);
  }
  PostNotice(m_nChangedBand);
}

void CFStatic::PostNotice(int band) {
  PostMessage(m_pNotify, WM_EQGRAPH_CHANGED, static_cast<WPARAM>(band), static_cast<LPARAM>(m_nChannelCode));
}

std::uint64_t CFStatic::BandBit(int band) { return band >= 0 && band < 64 ? std::uint64_t{1} << band : 0; }

void CFStatic::NoteChangedStep() {
  m_bChanged = TRUE;
  m_nChangedBand = m_nBandIndex;
  m_changedBands |= BandBit(m_nBandIndex);
}

// ---- Drag state ------------------------------------------------------------------

void CFStatic::BeginDrag(CPoint point) {
  CFilter* f = m_pSelected;
  if (!f || !m_bOverHandle) return;
  if (f->IsHot(CFilter::HANDLE_CENTER)) {
    f->SetDragging(CFilter::HANDLE_CENTER, TRUE);
    f->BeginDrag(point);
    return;
  }
  if (f->GetType() != CFilter::TYPE_PEAK) return;
  if (f->IsHot(CFilter::HANDLE_LOW_EDGE))
    f->SetDragging(CFilter::HANDLE_LOW_EDGE, TRUE);
  else if (f->IsHot(CFilter::HANDLE_HIGH_EDGE))
    f->SetDragging(CFilter::HANDLE_HIGH_EDGE, TRUE);
  f->BeginEdgeDrag(point.x);
}

void CFStatic::EndDrag() {
  CFilter* f = m_pSelected;
  if (!f) return;
  if (f->IsHot(CFilter::HANDLE_CENTER)) {
    for (CFilter::Handle h : {CFilter::HANDLE_CENTER, CFilter::HANDLE_LOW_EDGE, CFilter::HANDLE_HIGH_EDGE}) {
      f->SetDragging(h, FALSE);
      f->SetHot(h, FALSE);
    }
    m_bOverHandle = FALSE;
    return;
  }
  for (CFilter::Handle h : {CFilter::HANDLE_LOW_EDGE, CFilter::HANDLE_HIGH_EDGE}) {
    if (!f->IsHot(h)) continue;
    f->SetDragging(h, FALSE);
    f->SetHot(h, FALSE);
    m_bOverHandle = FALSE;
  }
}

// A refused step ends the drag: the element stays as the model holds it.
bool CFStatic::MayStep() {
  if (!m_editGate || m_editGate()) return true;
  if (m_pSelected) {
    for (CFilter::Handle h : {CFilter::HANDLE_CENTER, CFilter::HANDLE_LOW_EDGE, CFilter::HANDLE_HIGH_EDGE})
      m_pSelected->SetDragging(h, FALSE);
  }
  Redraw(-1);
  return false;
}

void CFStatic::TrackPointer(CPoint point) {
  m_bOverHandle = FALSE;
  if (!m_pEq) return;
  if (m_pSelected && m_pSelected->IsCutFilter()) {
    TrackCutFilter(point);
    return;
  }
  if (m_pSelected && TrackSelectedBand(point)) return;
  HitTest(point);
}

namespace {

void SetHotHandle(CFilter& f, CFilter::Handle hot) {
  for (CFilter::Handle h : {CFilter::HANDLE_CENTER, CFilter::HANDLE_LOW_EDGE, CFilter::HANDLE_HIGH_EDGE})
    f.SetHot(h, h == hot);
}

}  // namespace

// The selected band under or dragged by the pointer; false when the pointer
// is on none of its handles and drags none of them (then the hit-test runs).
bool CFStatic::TrackSelectedBand(CPoint point) {
  CFilter& f = *m_pSelected;
  const CFilterGeometry& g = f.GetGeometry();
  const bool inCentre = g.Center().PtInRect(point);
  if (inCentre || f.IsDragging(CFilter::HANDLE_CENTER)) {
    if (inCentre) SetHotHandle(f, CFilter::HANDLE_CENTER);
    if (f.IsDragging(CFilter::HANDLE_CENTER) && MayStep()) {
      m_bLastResult = DragsOutputElement() ? m_pOut->DragBandCentre(m_nBandIndex, point) : f.DragPoint(point);
      if (m_bLastResult) NoteChangedStep();
      if (m_bLastResult || !inCentre) Redraw(-1);
    }
    m_bOverHandle = inCentre ? TRUE : FALSE;
    return true;
  }
  // Only the edges an unlocked peaking band shows respond.
  if (!g.HasEdgeHandles()) return false;
  const struct {
    CFilter::Handle handle, other;
    const CRect& rect;
  } edges[] = {{CFilter::HANDLE_LOW_EDGE, CFilter::HANDLE_HIGH_EDGE, g.LowEdge()},
               {CFilter::HANDLE_HIGH_EDGE, CFilter::HANDLE_LOW_EDGE, g.HighEdge()}};
  for (const auto& e : edges) {
    const bool inside = e.rect.PtInRect(point);
    if (!inside && !f.IsDragging(e.handle)) continue;
    if (inside) {
      SetHotHandle(f, e.handle);
      f.SetDragging(e.other, FALSE);
    }
    if (f.IsDragging(e.handle)) DragEdge(point);
    m_bOverHandle = inside ? TRUE : FALSE;
    return true;
  }
  return false;
}

bool CFStatic::DragEdge(CPoint point) {
  if (!MayStep()) return false;
  m_bLastResult =
      DragsOutputElement() ? m_pOut->DragBandEdge(m_nBandIndex, point.x) : m_pSelected->DragBandwidth(point.x);
  if (m_bLastResult) {
    NoteChangedStep();
    Redraw(-1);
  }
  return m_bLastResult != FALSE;
}

void CFStatic::TrackCutFilter(CPoint point) {
  CFilter& f = *m_pSelected;
  const bool inside = f.GetCenterHandle().PtInRect(point);
  if (!inside && !f.IsDragging(CFilter::HANDLE_CENTER)) {
    m_pSelected = nullptr;  // the pointer left a marker it was not dragging
    m_bOverHandle = FALSE;
    return;
  }
  if (f.IsDragging(CFilter::HANDLE_CENTER) && MayStep()) {
    const bool highPass = f.GetType() == CFilter::TYPE_HIGH_PASS;
    m_bLastResult = DragsOutputElement() ? m_pOut->DragCutMarker(highPass, point, OtherCutFreq())
                                         : f.DragCutFreq(point, OtherCutFreq());
    if (m_bLastResult) NoteChangedStep();
    if (m_bLastResult || !inside) Redraw(-1);
  }
  m_bOverHandle = TRUE;
}

// An output's element is dragged through the output, which copies the
// drag to its linked outputs; the other channels' elements drag alone.
bool CFStatic::DragsOutputElement() const {
  return m_nChannelKind == CHANNEL_KIND_OUTPUT && m_pOut && m_pOut->GetEQBand(m_nBandIndex) == m_pSelected;
}

int CFStatic::OtherCutFreq() const {
  CFilter* other = nullptr;
  const bool highPass = m_pSelected->GetType() == CFilter::TYPE_HIGH_PASS;
  if (m_nChannelKind == CHANNEL_KIND_MUSIC && m_pMusic)
    other = highPass ? m_pMusic->GetLowPass() : m_pMusic->GetHighPass();
  else if (m_nChannelKind == CHANNEL_KIND_OUTPUT && m_pOut)
    other = highPass ? m_pOut->GetLowPass() : m_pOut->GetHighPass();
  else if (m_nChannelKind == CHANNEL_KIND_MIC && m_pMic)
    other = highPass ? m_pMic->GetLowPass() : m_pMic->GetHighPass();
  else if (m_nChannelKind == CHANNEL_KIND_EFFECT && m_pEffect)
    other = highPass ? m_pEffect->GetLowPass() : m_pEffect->GetHighPass();
  if (other) return other->GetFreq();
  return highPass ? FREQ_MAX_HZ : FREQ_MIN_HZ;
}

void CFStatic::HitTest(CPoint point) {
  const int n = CEqGraphLayout::PickCount(m_nDrawMode, m_pEq->GetSize());
  for (int i = 0; i < n; ++i) {
    if (!CEqGraphLayout::IsPickable(m_nDrawMode, m_nOutIndex, i)) continue;
    CFilter* f = m_pEq->GetAt(i);
    if (!f || !f->GetCenterHandle().PtInRect(point)) continue;
    m_pSelected = f;
    f->SetHot(CFilter::HANDLE_CENTER, TRUE);
    m_nBandIndex = i;
    Redraw(-1);
    m_bOverHandle = TRUE;
    return;
  }
  m_bOverHandle = FALSE;
}

// ---- Cursor -------------------------------------------------------------------------

QCursor CFStatic::CurrentCursor() const {
  if (m_pSelected && m_bOverHandle) {
    if (m_pSelected->IsHot(CFilter::HANDLE_LOW_EDGE) || m_pSelected->IsHot(CFilter::HANDLE_HIGH_EDGE) ||
        m_pSelected->IsCutFilter())
      return m_horzCursor;
    if (m_pSelected->IsFreqLocked()) return m_vertCursor;
  }
  return m_bOverHandle ? m_moveCursor : QCursor(Qt::ArrowCursor);
}

void CFStatic::UpdateCursor() { setCursor(CurrentCursor()); }
