#include "DropListWnd.h"

#include "ButtonMessages.h"
#include "DropListBox.h"

#include <QKeyEvent>

CDropListWnd::CDropListWnd(CWindow* owner) : CWindow(owner), m_owner(owner) {
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating, false);
  m_list = new CDropListBox(this, kListId);
  setFocusProxy(m_list);
  // Made hidden: it exists from the owner's set-up on but shows only when opened.
  hide();
}

void CDropListWnd::Open(const QRect& screenRect) {
  m_chosen = false;
  setGeometry(screenRect);
  show();
  raise();
  m_list->setFocus(Qt::PopupFocusReason);
}

void CDropListWnd::Dismiss() { hide(); }

bool CDropListWnd::OnCommand(int id, UINT code) {
  if (id != kListId || code != LBN_SELCHANGE) return false;
  const int index = m_list->GetCurSel();
  if (index < 0 || m_list->IsHeader(index)) return true;  // a header is no choice: the list stays open
  const bool inside = m_list->LastChoiceInside();
  m_chosen = inside;
  hide();
  if (inside) SendMessage(m_owner, WM_DROPLIST_SELECT, static_cast<WPARAM>(index), 0);
  return true;
}

void CDropListWnd::resizeEvent(QResizeEvent* event) {
  CWindow::resizeEvent(event);
  m_list->setGeometry(rect());
}

void CDropListWnd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return Dismiss();
  CWindow::keyPressEvent(event);
}

void CDropListWnd::hideEvent(QHideEvent* event) {
  // Closed without a choice: what the mouse or the keys lit up is undone.
  if (!m_chosen) m_list->SetCurSel(m_list->GetRemembered());
  m_chosen = false;
  CWindow::hideEvent(event);
}
