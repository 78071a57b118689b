/*
 * Holds one edit's cell, owner and initial text, and turns the edit's end into a single WM_NOTIFY
 * to the grid, guarded by an ended flag that the destructor also sets. Closing is posted, so the
 * editor is deleted only after the code that ended the edit has returned.
 */
#include "InPlaceEditorBase.h"

#include "GridItem.h"

#include "platform/Messages.h"
#include "platform/qt/Window.h"

#include <QKeyEvent>

CInPlaceEditorBase::CInPlaceEditorBase(QWidget* self, CWindow* owner, UINT id, int row, int col,
                                       const std::string& initialText)
    : m_self(self), m_owner(owner), m_id(id), m_nRow(row), m_nColumn(col), m_sInitText(initialText) {}

// A window going away reports nothing more.
CInPlaceEditorBase::~CInPlaceEditorBase() { m_bEnded = true; }

void CInPlaceEditorBase::EndWithKey(UINT key) {
  // Set before the focus moves, because taking the focus can end the edit and the report carries
  // this key.
  m_nLastChar = key;
  if (m_owner) m_owner->setFocus(Qt::OtherFocusReason);
  EndEdit();
}

void CInPlaceEditorBase::EndEdit() {
  if (m_bEnded) return;
  m_bEnded = true;
  GridEditNotify notify;
  notify.hdr.hwndFrom = this;
  notify.hdr.idFrom = m_id;
  notify.hdr.code = LVN_ENDLABELEDIT;
  notify.item.row = m_nRow;
  notify.item.col = m_nColumn;
  notify.item.mask = GVIF_TEXT | GVIF_PARAM;
  notify.item.szText = CurrentText().toStdString();
  notify.item.lParam = static_cast<LPARAM>(m_nLastChar);
  if (m_owner) m_owner->Send(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&notify));
  Post(WM_CLOSE, 0, 0);
}

BOOL CInPlaceEditorBase::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Queued on the editor's event loop, so the close runs later.
  QMetaObject::invokeMethod(
      m_self, [this, msg, wParam, lParam] { Send(msg, wParam, lParam); }, Qt::QueuedConnection);
  return TRUE;
}

LRESULT CInPlaceEditorBase::Send(UINT msg, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  // Closing deletes the editor (it was made for this one edit).
  if (msg == WM_CLOSE) m_self->close();
  return 0;
}

CInPlaceEditorBase::KeyRoute CInPlaceEditorBase::RouteKeys(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt deliver the key to the editor as a key press instead of
    // firing a shortcut.
    event->accept();
    return KeyRoute::Swallowed;
  }
  if (event->type() != QEvent::KeyPress) return KeyRoute::Normal;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Tab || key == Qt::Key_Backtab ? KeyRoute::TabToKeyHandler : KeyRoute::Normal;
}
