/*
 * Turns mouse and key input on the arrow button into steps of its target spin. SetBitmaps sizes
 * the button and cuts it into a left, middle and right zone. While the button is active, mouse
 * moves choose the state from those zones and repaint when it changes. A press or a move arms a
 * one-shot hover timer; if the button is still held when it fires, the repeat timer starts and
 * each period calls Step, which moves the target by one in the lit arrow's direction. Release
 * stops the repeat; leaving the button and losing the focus clear the pressed or lit state.
 */
#include "SpinBtn.h"

#include "BitmapDraw.h"
#include "ControlStyle.h"
#include "NumSpin.h"

#include "platform/Messages.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/KeyMapping.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {
// Our stand-in for the system's hover tracking: the notice comes as this timer.
constexpr UINT kHoverTimerId = 0x7E02;
// A press waits this long for the hover notice. Any move while the button is active re-arms the
// same timer with kMoveHoverMs, so moving with the button held starts the repeat almost at once.
constexpr int kActiveHoverMs = 1000;
constexpr int kMoveHoverMs = 1;
// One wheel notch in angleDelta units.
constexpr int kWheelNotch = 120;

// A rectangle given by its edges, containing left <= x < right, top <= y < bottom.
QRect EdgeRect(int left, int top, int right, int bottom) {
  // QRect built from two corners includes both, so one is taken off each far edge. EdgeRect(0, 0,
  // 20, 30) covers x 0 to 19 and y 0 to 29.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}
}  // namespace

CSpinBtn::CSpinBtn(QWidget* parent, int id)
    : CWindow(parent, id), m_captionColour(RGB(255, 255, 255)), m_disabledCaptionColour(RGB(155, 155, 155)) {
  setCursor(LoadStandardCursor(IDC_ARROW));
  // Moves arrive without a button held, so an arrow can light under a resting mouse.
  setMouseTracking(true);
}

void CSpinBtn::PreSubclassWindow() {
  m_kind = ButtonKindFromStyle(GetStyle());
  SetStyle(OwnerDrawStyleFor(GetStyle()));
}

void CSpinBtn::SetBitmaps(int state0, int state1, int state2, int state3) {
  m_bitmaps[0] = state0;
  m_bitmaps[1] = state1;
  m_bitmaps[2] = state2;
  m_bitmaps[3] = state3;
  SizeToBitmap(*this, static_cast<UINT>(state0));
  // SetZones reads width() and height(), so it runs after the button takes the bitmap's size.
  SetZones();
  update();
}

void CSpinBtn::SetZones() {
  const int l = 0, t = 0, r = width(), b = height();
  // Each end zone is the width over 5.5, truncated. A width of 110 gives z 20: the left zone is x
  // 0 to 19, the middle 20 to 89 and the right 90 to 109.
  const double z = (r - l) / 5.5;
  const int leftEdge = static_cast<int>(std::trunc(l + z));
  const int rightEdge = static_cast<int>(std::trunc(r - z));
  m_left = EdgeRect(l, t, leftEdge, b);
  m_middle = EdgeRect(leftEdge, t, rightEdge, b);
  m_right = EdgeRect(rightEdge, t, r, b);
}

void CSpinBtn::SetTarget(int spinId, CNumSpin* target) {
  m_spinId = spinId;
  m_target = target;
}

void CSpinBtn::SetActiveLook(BOOL on) {
  m_active = on != FALSE;
  // Turning the look on lights no arrow; the next mouse move picks one.
  m_state = m_active ? STATE_ACTIVE : STATE_NORMAL;
  update();
}

void CSpinBtn::Step() {
  // Only a lit arrow steps; state 0 or 2 leaves the target alone.
  if (!m_target || !m_active) return;
  if (m_state == STATE_LEFT_LIT) m_target->StepBy(-1);
  if (m_state == STATE_RIGHT_LIT) m_target->StepBy(+1);
}

// A disabled button shows m_disabledBitmap whatever its state. Otherwise the state (0 to 3)
// indexes the bitmaps.
int CSpinBtn::CurrentBitmap() const { return isEnabled() ? m_bitmaps[m_state] : m_disabledBitmap; }

void CSpinBtn::RequestHover(int ms) { SetTimer(kHoverTimerId, ms); }

void CSpinBtn::OnMouseHover() {
  // A hover notice starts the repeat only while the left button is still down.
  if (m_pressed) SetTimer(REPEAT_TIMER_ID, REPEAT_PERIOD_MS);
}

LRESULT CSpinBtn::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEHOVER) {
    OnMouseHover();
    return 0;
  }
  return CWindow::OnMessage(msg, wParam, lParam);
}

void CSpinBtn::OnTimer(UINT id) {
  if (id == kHoverTimerId) {
    // The hover timer fires once per request, so it is killed before the notice is handled.
    KillTimer(kHoverTimerId);
    OnMouseHover();
  } else if (id == REPEAT_TIMER_ID) {
    Step();
  }
}

void CSpinBtn::mousePressEvent(QMouseEvent* event) {
  // Other buttons go on to the base class.
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  // Taking the focus ends the field's focus (and its look) first.
  setFocus(Qt::MouseFocusReason);
  m_hasFocus = true;
  m_pressed = true;
  // An inactive button arms no hover timer, so holding it never repeats.
  if (m_active) RequestHover(kActiveHoverMs);
  // The field takes the focus back and tells its page, as a click on it does.
  PostToParent(WM_LBUTTONDOWN, 0, 0);
}

void CSpinBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mouseReleaseEvent(event);
  m_pressed = false;
  // A hover timer that is still pending may fire later, but OnMouseHover then sees m_pressed false
  // and starts nothing.
  KillTimer(REPEAT_TIMER_ID);
}

void CSpinBtn::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mouseDoubleClickEvent(event);
  Step();
}

void CSpinBtn::mouseMoveEvent(QMouseEvent* event) {
  if (m_active) {
    const QPoint p = event->position().toPoint();
    int state = m_state;
    // The middle zone is checked first. A point in none of the zones keeps the current state.
    if (m_middle.contains(p)) {
      state = STATE_ACTIVE;
    } else if (m_left.contains(p)) {
      state = STATE_LEFT_LIT;
    } else if (m_right.contains(p)) {
      state = STATE_RIGHT_LIT;
    }
    if (state != m_state) {
      m_state = state;
      update();
    }
    // Every move while active re-arms the hover timer at 1 ms.
    RequestHover(kMoveHoverMs);
  } else {
    // An inactive button drops to state 0 on every move and repaints each time.
    m_state = STATE_NORMAL;
    update();
  }
  CWindow::mouseMoveEvent(event);
}

void CSpinBtn::OnMouseLeave() {
  m_pressed = false;
  m_state = m_active ? STATE_ACTIVE : STATE_NORMAL;
  KillTimer(kHoverTimerId);
  update();
}

void CSpinBtn::OnKillFocus(QWidget* /*newFocus*/) {
  m_hasFocus = false;
  m_state = STATE_NORMAL;
  update();
}

void CSpinBtn::keyPressEvent(QKeyEvent* event) {
  const UINT vk = VirtualKeyFromQt(event->key());
  if (vk == VK_UP || vk == VK_RIGHT) {
    // Up and Right hand the focus back to the parent field; the key still goes on to the base
    // class.
    if (QWidget* field = parentWidget()) field->setFocus(Qt::OtherFocusReason);
  }
  CWindow::keyPressEvent(event);
}

void CSpinBtn::wheelEvent(QWheelEvent* event) {
  // Without the focus the wheel is accepted here and goes no further.
  if (!m_hasFocus) {
    event->accept();
    return;
  }
  // The wheel never steps the value; the notches are only counted.
  const int sum = m_wheel + event->angleDelta().y();
  // The running sum resets to 0 once it reaches a full notch either way. For example, 60 and then
  // 60 gives 120, which becomes 0; 60 and then -30 is kept as 30.
  m_wheel = static_cast<short>(std::abs(sum) >= kWheelNotch ? 0 : sum);
  CWindow::wheelEvent(event);
}

void CSpinBtn::paintEvent(QPaintEvent*) {
  // Only push-kind buttons paint anything.
  if (m_kind != BUTTON_KIND_PUSH) return;
  QPainter painter(this);
  DrawBitmapById(painter, static_cast<UINT>(CurrentBitmap()), size());
  const QString caption = QString::fromStdString(GetWindowText());
  const bool disabled = !isEnabled();
  // An enabled button with no caption shows just its bitmap.
  if (!disabled && caption.isEmpty()) return;
  painter.setFont(m_captionFont ? *m_captionFont : font());
  painter.setPen(ColorFromRef(disabled ? m_disabledCaptionColour : m_captionColour));
  painter.drawText(rect(), DrawTextFlagsToQt(DT_CENTER | DT_VCENTER | DT_SINGLELINE), caption);
}
