// CGridCtrl: the scroll bars, scrolling by lines, pages, the thumb and the
// ends, the mouse wheel and size changes.
#include "GridCtrl.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace {

// Set only while one grid handles its size change; shared by all grids.
bool g_bHandlingSize = false;

int ScrollBarExtent(const QWidget* widget) { return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

}  // namespace

QRect CGridCtrl::GetClientRect() const {
  const int extent = ScrollBarExtent(this);
  const int clientWidth = width() - (m_vBar.IsShown() ? extent : 0);
  const int clientHeight = height() - (m_hBar.IsShown() ? extent : 0);
  return QRect(0, 0, std::max(0, clientWidth), std::max(0, clientHeight));
}

void CGridCtrl::UpdateScrollBars() {
  if (!m_bAllowDraw) return;
  // Showing or hiding one bar changes the client area the other is measured
  // against, so the bars are measured again until neither changes.
  for (int pass = 0; pass < 3; ++pass) {
    const QRect client = GetClientRect();
    const int fixedColWidth = GetFixedColumnWidth();
    const int fixedRowHeight = GetFixedRowHeight();
    const int visibleWidth = client.width() - fixedColWidth;
    const int visibleHeight = client.height() - fixedRowHeight;
    if (visibleWidth <= 0 || visibleHeight <= 0) return;
    // Cells shown in part count too: a window showing only part of a
    // column (or row) still needs the bar that brings the rest into view.
    if (!IsValid(GetVisibleRange())) {
      // With nothing left to scroll, bars of earlier contents must not stay.
      if (m_nRows <= m_nFixedRows || m_nCols <= m_nFixedCols) ApplyScrollBars(0, 0, 0, 0);
      return;
    }
    const int virtualWidth = GetVirtualWidth() - fixedColWidth;
    const int virtualHeight = GetVirtualHeight() - fixedRowHeight;
    const bool vShown = m_vBar.IsShown();
    const bool hShown = m_hBar.IsShown();
    ApplyScrollBars(visibleHeight < virtualHeight ? virtualHeight - 1 : 0,
                    visibleWidth < virtualWidth ? virtualWidth - 1 : 0, visibleHeight, visibleWidth);
    if (vShown == m_vBar.IsShown() && hShown == m_hBar.IsShown()) return;
  }
}

void CGridCtrl::ApplyScrollBars(int vMax, int hMax, int vPage, int hPage) {
  m_vBar.SetPage(vPage);
  m_hBar.SetPage(hPage);
  m_vBar.SetRange(0, vMax);
  m_hBar.SetRange(0, hMax);
  m_nVScrollMax = vMax;
  m_nHScrollMax = hMax;
  LayoutScrollBars();
}

void CGridCtrl::LayoutScrollBars() {
  const int extent = ScrollBarExtent(this);
  const bool vShown = m_vBar.IsShown();
  const bool hShown = m_hBar.IsShown();
  for (int bar : {SB_VERT, SB_HORZ}) {
    QScrollBar* widget = WidgetOf(bar);
    const CScrollBarState& state = ScrollBar(bar);
    const QSignalBlocker blocker(widget);
    widget->setRange(0, state.MaxPos());
    widget->setPageStep(std::max(1, state.Page()));
    widget->setSingleStep(1);
    widget->setValue(state.Pos());
    widget->setSliderPosition(state.Pos());
  }
  m_pVScroll->setGeometry(width() - extent, 0, extent, height() - (hShown ? extent : 0));
  m_pHScroll->setGeometry(0, height() - extent, width() - (vShown ? extent : 0), extent);
  m_pVScroll->setVisible(vShown);
  m_pHScroll->setVisible(hShown);
}

int CGridCtrl::GetScrollPos32(int bar, bool track) const {
  const CScrollBarState& state = ScrollBar(bar);
  return track ? state.TrackPos() : state.Pos();
}

BOOL CGridCtrl::SetScrollPos32(int bar, int pos, BOOL /*redraw*/) {
  BarOf(bar).SetPos(pos);
  QScrollBar* widget = WidgetOf(bar);
  const QSignalBlocker blocker(widget);
  widget->setValue(ScrollBar(bar).Pos());
  widget->setSliderPosition(ScrollBar(bar).Pos());
  return TRUE;
}

void CGridCtrl::OnHScroll(UINT code, UINT thumbPos) { OnScroll(SB_HORZ, code, thumbPos); }
void CGridCtrl::OnVScroll(UINT code, UINT thumbPos) { OnScroll(SB_VERT, code, thumbPos); }

void CGridCtrl::OnScroll(int bar, UINT code, UINT /*thumbPos*/) {
  if (m_pTitleTip) m_pTitleTip->Hide();
  TakeFocus();
  const bool vertical = bar == SB_VERT;
  const int pos = GetScrollPos32(bar);
  const CCellID topLeft = GetTopLeftScrollCell();
  const int firstShown = vertical ? topLeft.row : topLeft.col;
  const int fixedCount = vertical ? m_nFixedRows : m_nFixedCols;
  const int maximum = vertical ? m_nVScrollMax : m_nHScrollMax;
  const QRect client = GetClientRect();
  const int fixedExtent = vertical ? GetFixedRowHeight() : GetFixedColumnWidth();
  const int clientExtent = vertical ? client.height() : client.width();
  // The scrolling part: below the fixed rows, or right of the fixed columns.
  const QRect area = vertical ? QRect(0, fixedExtent, client.width(), client.height() - fixedExtent)
                              : QRect(fixedExtent, 0, client.width() - fixedExtent, client.height());
  const std::vector<int>& sizes = SizesOf(bar);

  // Moves the pixels by one line when the first shown line really moved by
  // one; any other change repaints the scrolling part.
  auto scrollByLine = [&](int delta, int expectedFirst) {
    const CCellID now = GetTopLeftScrollCell();
    const int first = vertical ? now.row : now.col;
    if (!m_bAllowDraw) return;
    if (first == expectedFirst && !area.isEmpty()) {
      scroll(vertical ? 0 : delta, vertical ? delta : 0, area);
    } else {
      update(area);
    }
  };

  switch (code) {
    case SB_LINEUP:
      if (pos > 0 && firstShown > fixedCount) {
        const int step = sizes[static_cast<size_t>(firstShown - 1)];
        SetScrollPos32(bar, std::max(0, pos - step));
        scrollByLine(step, firstShown - 1);
      }
      break;
    case SB_LINEDOWN:
      if (pos < maximum && firstShown < static_cast<int>(sizes.size())) {
        const int step = sizes[static_cast<size_t>(firstShown)];
        SetScrollPos32(bar, pos + step);
        if (GetScrollPos32(bar) == pos) break;
        scrollByLine(-step, firstShown + 1);
      }
      break;
    case SB_PAGEUP:
      if (pos > 0) {
        SetScrollPos32(bar, std::max(0, pos - (clientExtent - fixedExtent)));
        update(area);
      }
      break;
    case SB_PAGEDOWN:
      if (pos < maximum) {
        SetScrollPos32(bar, std::min(maximum, pos + (clientExtent - fixedExtent)));
        update(area);
      }
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      SetScrollPos32(bar, GetScrollPos32(bar, true));
      if (!(GetTopLeftScrollCell() == topLeft)) update(area);
      break;
    case SB_TOP:
      if (pos > 0) {
        SetScrollPos32(bar, 0);
        InvalidateAll();
      }
      break;
    case SB_BOTTOM:
      if (pos < maximum) {
        SetScrollPos32(bar, maximum);
        InvalidateAll();
      }
      break;
    default: break;
  }
}

void CGridCtrl::OnScrollBarAction(int bar, int action) {
  QScrollBar* widget = WidgetOf(bar);
  UINT code = SB_ENDSCROLL;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove:
      code = SB_THUMBTRACK;
      BarOf(bar).SetTrackPos(widget->sliderPosition());
      break;
    default: return;
  }
  Send(bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code, 0);
  // The grid decides where the bar stands, not the slider's own step.
  widget->setSliderPosition(ScrollBar(bar).Pos());
}

void CGridCtrl::OnMouseWheel(int delta) {
  if (delta == 0) return;
  // Fine-grained wheels and touch pads send parts of a notch; they add up
  // until a whole line (or page) is reached. A change of direction starts
  // afresh.
  if ((delta > 0) != (m_nWheelRemainder > 0) && m_nWheelRemainder != 0) m_nWheelRemainder = 0;
  const bool pageMode = m_nRowsPerWheelNotch == -1;
  m_nWheelRemainder += pageMode ? delta : delta * m_nRowsPerWheelNotch;
  const int steps = m_nWheelRemainder / 120;
  m_nWheelRemainder -= steps * 120;
  const UINT code = pageMode ? (steps > 0 ? SB_PAGEUP : SB_PAGEDOWN) : (steps > 0 ? SB_LINEUP : SB_LINEDOWN);
  for (int i = 0; i < std::abs(steps); ++i) Post(WM_VSCROLL, code, 0);
}

void CGridCtrl::OnSize() {
  if (g_bHandlingSize) return;
  g_bHandlingSize = true;
  TakeFocus();
  LayoutScrollBars();
  UpdateScrollBars();
  g_bHandlingSize = false;
}

void CGridCtrl::TakeFocus() {
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
}
