/*
 * Routes the keys and focus changes of a drop-down list's edit field to its owning CInPlaceList.
 * Key events pass through the shared RouteKeys filter first. Ending keys are held back until
 * released and then handed to the list. Every loss of focus is reported to the list along with the
 * widget that now has the focus.
 */
#include "InPlaceListEdit.h"

#include "InPlaceEndKeys.h"

#include "InPlaceList.h"
#include "platform/Messages.h"
#include "platform/qt/InputMessage.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {

bool IsNavigationKey(int key) {
  return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Left || key == Qt::Key_Up ||
         key == Qt::Key_Right || key == Qt::Key_Down;
}

}  // namespace

CInPlaceListEdit::CInPlaceListEdit(CInPlaceList* list) : QLineEdit(list), m_list(list) {}

bool CInPlaceListEdit::event(QEvent* event) {
  switch (CInPlaceEditorBase::RouteKeys(event)) {
    // A routed Tab goes through keyPressEvent, so it follows the same rule as Return and Escape:
    // its press is held here and its release reaches the list.
    case CInPlaceEditorBase::KeyRoute::TabToKeyHandler: keyPressEvent(static_cast<QKeyEvent*>(event)); return true;
    case CInPlaceEditorBase::KeyRoute::Swallowed: return true;
    default: return QLineEdit::event(event);
  }
}

void CInPlaceListEdit::keyPressEvent(QKeyEvent* event) {
  // Alt with a character (a menu mnemonic) is swallowed.
  if ((event->modifiers() & Qt::AltModifier) && !event->text().isEmpty()) {
    event->accept();
    return;
  }
  // Tab, Return and Escape act when released; their presses stay here.
  if (EndsOnRelease(event->key())) {
    event->accept();
    return;
  }
  // Only with Ctrl held do the page and arrow keys leave the field as presses for the list; alone
  // they stay with the line edit.
  if (IsNavigationKey(event->key()) && GetKeyState(VK_CONTROL) < 0 && GetDlgCtrlID() == kControlId) {
    m_list->OnComboKeyDown(event);
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void CInPlaceListEdit::keyReleaseEvent(QKeyEvent* event) {
  if (EndsOnRelease(event->key())) {
    m_list->OnComboKeyUp(event);
    return;
  }
  QLineEdit::keyReleaseEvent(event);
}

void CInPlaceListEdit::focusOutEvent(QFocusEvent* event) {
  // The base handler runs first, then the list learns which widget took the focus, or null when
  // none did.
  QLineEdit::focusOutEvent(event);
  m_list->OnFocusLost(QApplication::focusWidget(), event->reason());
}
