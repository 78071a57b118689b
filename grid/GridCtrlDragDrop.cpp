// CGridCtrl: text dragged over the grid and dropped on it. Drops are taken
// only while drag-and-drop is allowed (it is off unless the owner turns it
// on); until then every drag is told no drop can happen here.
#include "GridCtrl.h"

#include "platform/qt/WindowStyles.h"

#include <QMimeData>
#include <QPainter>
#include <QPixmap>

namespace {

// Holding Ctrl means copy. Any other key state means move.
DROPEFFECT EffectOfKeys(DWORD keyState) { return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE; }

bool OffersText(const QMimeData* data) { return data && data->hasText(); }

}  // namespace

// Sets or clears the drop-highlight flag on one cell and redraws it. An invalid id, such as the
// empty one stored after the pointer leaves the cells, is ignored.
void CGridCtrl::SetDropHighlight(const CCellID& cell, bool on) {
  if (!IsValid(cell)) return;
  const UINT state = GetItemState(cell.row, cell.col);
  SetItemState(cell.row, cell.col, on ? (state | GVIS_DROPHILITED) : (state & ~GVIS_DROPHILITED));
  RedrawCell(cell.row, cell.col);
}

// Only text dragged onto an editable cell is accepted. The cell under the pointer is remembered,
// because OnDrop pastes there.
DROPEFFECT CGridCtrl::OnDragEnter(const QMimeData* data, DWORD keyState, QPoint point) {
  if (!m_bAllowDragAndDrop || !OffersText(data)) return DROPEFFECT_NONE;
  m_LastDragOverCell = GetCellFromPt(point, false);
  if (!IsValid(m_LastDragOverCell) || !IsCellEditable(m_LastDragOverCell)) return DROPEFFECT_NONE;
  SetDropHighlight(m_LastDragOverCell, true);
  return EffectOfKeys(keyState);
}

// Unlike OnDragEnter, this also requires the grid to be editable. Leaving the cells removes the
// highlight and forgets the cell. Over a read-only cell, the earlier highlight and remembered cell
// stay as they were.
DROPEFFECT CGridCtrl::OnDragOver(const QMimeData* data, DWORD keyState, QPoint point) {
  if (!m_bAllowDragAndDrop || !OffersText(data) || !m_bEditable) return DROPEFFECT_NONE;
  const CCellID cell = GetCellFromPt(point, false);
  if (!IsValid(cell)) {
    SetDropHighlight(m_LastDragOverCell, false);
    m_LastDragOverCell = CCellID();
    return DROPEFFECT_NONE;
  }
  if (!IsCellEditable(cell)) return DROPEFFECT_NONE;
  // The highlight moves only when the cell changes, so repeated drag-over events on one cell cause
  // no redraw.
  if (cell != m_LastDragOverCell) {
    SetDropHighlight(m_LastDragOverCell, false);
    m_LastDragOverCell = cell;
    SetDropHighlight(cell, true);
  }
  return EffectOfKeys(keyState);
}

void CGridCtrl::OnDragLeave() { SetDropHighlight(m_LastDragOverCell, false); }

// The drop goes to the last remembered drag-over cell; the drop point and effect are ignored. The
// mouse mode is reset and the highlight removed before the text is pasted as a clipboard paste
// would be.
BOOL CGridCtrl::OnDrop(const QMimeData* data, DROPEFFECT /*effect*/, QPoint /*point*/) {
  if (!m_bAllowDragAndDrop || !IsValid(m_LastDragOverCell) || !IsCellEditable(m_LastDragOverCell)) return FALSE;
  m_MouseMode = MOUSE_NOTHING;
  SetDropHighlight(m_LastDragOverCell, false);
  return PasteText(m_LastDragOverCell, data);
}

// Paints the current cell into a transparent pixmap the size of its rect, with the cell placed at
// the pixmap's origin. The cell id is also reported through cell when that pointer is non-null.
// Returns a null pixmap when there is no current cell or it has no rect.
QPixmap CGridCtrl::MakeDragImage(CCellID* cell) {
  const CCellID focus = m_idCurrentCell;
  if (cell) *cell = focus;
  GridRect rect;
  if (!IsValid(focus) || !GetCellRect(focus.row, focus.col, &rect)) return QPixmap();
  QPixmap image(rect.GrownFillArea().size());
  image.fill(Qt::transparent);
  QPainter painter(&image);
  DrawCell(painter, focus.row, focus.col, GridRect{0, 0, rect.Width(), rect.Height()}, TRUE);
  return image;
}
