/*
 * Draws a check box or radio indicator through the widget style and turns a left click or the
 * space key into a click. Click applies the kind given by the style's type bits and then always
 * sends BN_CLICKED. BM_SETCHECK and BM_GETCHECK give the owner the same check state that SetCheck
 * holds.
 */
#include "ButtonRadio.h"

#include "BitmapDraw.h"
#include "ButtonMessages.h"
#include "DialogGroup.h"

#include "platform/qt/WindowStyles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

CButtonRadio::CButtonRadio(QWidget* parent, int id) : CWindow(parent, id) {
  // The default kind is the automatic radio button; strong focus lets the space key reach
  // keyPressEvent.
  SetStyle(BS_AUTORADIOBUTTON);
  setFocusPolicy(Qt::StrongFocus);
}

void CButtonRadio::SetTextColor(COLORREF colour) {
  m_textColor = colour;
  update();
}

bool CButtonRadio::IsRadio() const {
  const UINT type = GetStyle() & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void CButtonRadio::SetCheck(BOOL checked) {
  const bool value = checked != FALSE;
  if (value == m_checked) return;
  m_checked = value;
  update();
}

LRESULT CButtonRadio::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == BM_SETCHECK) {
    // Any nonzero wParam checks the button.
    SetCheck(wParam != 0);
    return 0;
  }
  if (msg == BM_GETCHECK) return m_checked ? BST_CHECKED : BST_UNCHECKED;
  return CWindow::OnMessage(msg, wParam, lParam);
}

void CButtonRadio::Click() {
  const UINT type = GetStyle() & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX) SetCheck(!m_checked);
  if (type == BS_AUTORADIOBUTTON) {
    // Only other CButtonRadio controls of the same dialog group that have the automatic radio kind
    // are unchecked, before this one is checked; plain radio buttons keep their state.
    for (CWindow* other : DialogGroupOf(*this)) {
      auto* radio = dynamic_cast<CButtonRadio*>(other);
      if (radio && radio != this && (radio->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON) radio->SetCheck(FALSE);
    }
    SetCheck(TRUE);
  }
  NotifyParent(BN_CLICKED);
}

void CButtonRadio::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  m_pressed = true;
  update();
}

void CButtonRadio::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mouseReleaseEvent(event);
  const bool wasPressed = m_pressed;
  m_pressed = false;
  update();
  // The click counts only when the release lands inside the enabled button that was pressed.
  if (wasPressed && isEnabled() && rect().contains(event->position().toPoint())) Click();
}

void CButtonRadio::keyPressEvent(QKeyEvent* event) {
  // Auto-repeat is ignored, so holding the space key clicks once.
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) return Click();
  CWindow::keyPressEvent(event);
}

void CButtonRadio::paintEvent(QPaintEvent*) {
  // Only the indicator and the caption: the parent's background shows through.
  QPainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.text = QString::fromStdString(GetWindowText());
  option.state |= m_checked ? QStyle::State_On : QStyle::State_Off;
  if (m_pressed) option.state |= QStyle::State_Sunken;
  // Both text roles are set, so the caption takes the owner's colour whichever role the style
  // draws it with.
  option.palette.setColor(QPalette::WindowText, ColorFromRef(m_textColor));
  option.palette.setColor(QPalette::ButtonText, ColorFromRef(m_textColor));
  style()->drawControl(IsRadio() ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &option, &painter, this);
}
