/*
 * Connects a grid widget to Qt's drag-and-drop. Register turns on drops for the grid and installs
 * this object as its event filter. eventFilter turns each Qt drag event into the matching
 * callback, and the callbacks forward to the grid's own handlers only for the registered grid. The
 * DROPEFFECT each callback returns becomes acceptance, with a drop action, or an ignore of the Qt
 * event. Revoke, which the destructor also runs, removes the filter and turns drops off again.
 */
#include "GridDropTarget.h"

#include "GridCtrl.h"

#include "platform/qt/KeyMapping.h"
#include "platform/qt/WindowStyles.h"

#include <QDebug>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace {

// Any effect other than exactly copy or move, combined bits included, maps to IgnoreAction, so the
// event carries no action.
Qt::DropAction ActionOf(DROPEFFECT effect) {
  switch (effect) {
    case DROPEFFECT_COPY: return Qt::CopyAction;
    case DROPEFFECT_MOVE: return Qt::MoveAction;
    default: return Qt::IgnoreAction;
  }
}

// Packs the event's buttons and modifiers into the keyState the callbacks take, which lets
// OnDragScroll test MK_CONTROL.
DWORD KeyStateOf(const QDropEvent& event) {
  return static_cast<DWORD>(MouseKeyFlagsFrom(event.buttons(), event.modifiers()));
}

// Answers a drag event with an effect: accepted with its action, or ignored.
void Answer(QDropEvent& event, DROPEFFECT effect) {
  if (effect == DROPEFFECT_NONE) {
    event.ignore();
    return;
  }
  event.setDropAction(ActionOf(effect));
  event.accept();
}

}  // namespace

CGridDropTarget::~CGridDropTarget() { Revoke(); }

BOOL CGridDropTarget::Register(QWidget* window) {
  // A second registration is refused, even for the same grid, until Revoke has run.
  if (m_bRegistered) return FALSE;
  auto* grid = dynamic_cast<CGridCtrl*>(window);
  if (!grid) return FALSE;
  m_pGridCtrl = grid;
  grid->setAcceptDrops(true);
  grid->installEventFilter(this);
  m_bRegistered = true;
  return TRUE;
}

void CGridDropTarget::Revoke() {
  if (!m_bRegistered) return;
  // m_pGridCtrl is kept after revoking, so Grid() still returns the last grid until a later
  // Register replaces it.
  m_bRegistered = false;
  if (m_pGridCtrl) {
    m_pGridCtrl->removeEventFilter(this);
    m_pGridCtrl->setAcceptDrops(false);
  }
}

bool CGridDropTarget::IsGridWindow(const QWidget* window) const {
  // False while no grid has been registered, since m_pGridCtrl is then null.
  return m_pGridCtrl && window == static_cast<const QWidget*>(m_pGridCtrl);
}

DROPEFFECT CGridDropTarget::OnDragEnter(QWidget* window, const QMimeData* data, DWORD keyState, QPoint point) {
  qDebug("In CGridDropTarget::OnDragEnter");
  if (!IsGridWindow(window)) return DROPEFFECT_NONE;
  return m_pGridCtrl->OnDragEnter(data, keyState, point);
}

DROPEFFECT CGridDropTarget::OnDragOver(QWidget* window, const QMimeData* data, DWORD keyState, QPoint point) {
  if (!IsGridWindow(window)) return DROPEFFECT_NONE;
  return m_pGridCtrl->OnDragOver(data, keyState, point);
}

void CGridDropTarget::OnDragLeave(QWidget* window) {
  qDebug("In CGridDropTarget::OnDragLeave");
  if (IsGridWindow(window)) m_pGridCtrl->OnDragLeave();
}

BOOL CGridDropTarget::OnDrop(QWidget* window, const QMimeData* data, DROPEFFECT effect, QPoint point) {
  qDebug("In CGridDropTarget::OnDrop");
  if (!IsGridWindow(window)) return FALSE;
  return m_pGridCtrl->OnDrop(data, effect, point);
}

DROPEFFECT CGridDropTarget::OnDragScroll(QWidget* window, DWORD keyState, QPoint /*point*/) {
  if (!IsGridWindow(window) || !m_pGridCtrl->GetDragAndDrop()) return DROPEFFECT_NONE;
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

bool CGridDropTarget::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QWidget*>(watched);
  // After Revoke, or for a watched object that is not a widget, events pass through untouched.
  if (!m_bRegistered || !window) return false;
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* drag = static_cast<QDragEnterEvent*>(event);
      Answer(*drag, OnDragEnter(window, drag->mimeData(), KeyStateOf(*drag), drag->position().toPoint()));
      // Returning true consumes the event, so the grid widget's own drag handlers never receive
      // it.
      return true;
    }
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      const QPoint point = drag->position().toPoint();
      // The scroll answer never scrolls, so the drag-over answer is the one shown.
      OnDragScroll(window, KeyStateOf(*drag), point);
      Answer(*drag, OnDragOver(window, drag->mimeData(), KeyStateOf(*drag), point));
      return true;
    }
    case QEvent::DragLeave: OnDragLeave(window); return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      // Only a proposed copy becomes DROPEFFECT_COPY; every other action, a link included, reaches
      // the grid as a move.
      const DROPEFFECT effect = (drop->dropAction() == Qt::CopyAction) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
      const BOOL dropped = OnDrop(window, drop->mimeData(), effect, drop->position().toPoint());
      if (dropped) {
        drop->acceptProposedAction();
      } else {
        drop->ignore();
      }
      return true;
    }
    default: return false;
  }
}
