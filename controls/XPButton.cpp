/*
 * A bitmap button whose setters store bitmap ids in two BitmapSet records (checked and unchecked)
 * and then call Repaint, which resizes an owner-drawn button to the chosen bitmap, schedules a
 * paint and invalidates the area under a linked label. CurrentBitmap picks one id from the set
 * selected by the check flag, by a fixed priority of disabled look, override and then the hover
 * tracker's state. Mouse events drive the CHoverTracker; a left press may start the repeat timer,
 * and the release stops it and notifies BN_CLICKED. paintEvent draws the system push button, the
 * bitmap, or the caption when no bitmap can be drawn.
 */
#include "XPButton.h"

#include "BitmapDraw.h"
#include "ButtonMessages.h"
#include "ControlStyle.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/WindowStyles.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

CXPButton::CXPButton(QWidget* parent, int id) : CWindow(parent, id), m_captionFont(MakeFont("Arial", 15, 700)) {
  setCursor(LoadProgramCursor(IDC_HAND_CURSOR));
  // Tracking makes moves arrive with no button held, which is how hover is noticed.
  setMouseTracking(true);
}

// Only the type bits of the style decide, so other style bits never change the drawing path.
bool CXPButton::IsOwnerDrawn() const { return (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW; }

void CXPButton::SetBitmaps(UINT checkedNormal, UINT checkedHover, UINT checkedPressed, UINT normal, UINT hover,
                           UINT pressed) {
  m_checkedSet.normal = checkedNormal;
  m_checkedSet.hover = checkedHover;
  m_checkedSet.pressed = checkedPressed;
  m_unchecked.normal = normal;
  m_unchecked.hover = hover;
  m_unchecked.pressed = pressed;
  // Repaint also resizes an owner-drawn button, so new bitmaps of another size take effect at
  // once.
  Repaint();
}

void CXPButton::SetCheck(BOOL checked) {
  // Any nonzero BOOL counts as checked.
  m_checked = checked != FALSE;
  Repaint();
}

void CXPButton::SetDisabledBitmaps(UINT checkedDisabled, UINT disabled) {
  m_checkedSet.disabled = checkedDisabled;
  // No repaint here, so the pair shows at the next Repaint or paint.
  m_unchecked.disabled = disabled;
}

void CXPButton::SetDisabledLook(BOOL on) {
  // With this flag set ShowsDisabledLook is false, so the disabled-pair bitmap is drawn as it is
  // rather than greyed.
  m_disabledLook = on != FALSE;
  Repaint();
  EnableWindow(!m_disabledLook);
}

void CXPButton::SetOverrideBitmaps(UINT checkedOverride, UINT override) {
  m_checkedSet.override = checkedOverride;
  m_unchecked.override = override;
  Repaint();
}

void CXPButton::SetOverride(BOOL on) {
  const bool value = on != FALSE;
  // An unchanged value returns before Repaint, so no resize or paint request is made.
  if (value == m_override) return;
  m_override = value;
  Repaint();
}

void CXPButton::SetTextColor(COLORREF c) {
  m_textColor = c;
  Repaint();
}

void CXPButton::SetSecondTextColor(COLORREF c) {
  m_secondTextColor = c;
  Repaint();
}

void CXPButton::SetHoverTextColor(COLORREF c) {
  m_hoverTextColor = c;
  Repaint();
}

void CXPButton::SetSound(BOOL on, const std::string& name) {
  m_soundOn = on != FALSE;
  m_soundName = name;
}

void CXPButton::SetUseHandCursor(BOOL on) {
  m_useHand = on != FALSE;
  setCursor(m_useHand ? LoadProgramCursor(IDC_HAND_CURSOR) : LoadStandardCursor(IDC_ARROW));
}

// Priority example: checked, override on, hovered and pressed gives m_checkedSet.override; the
// press is ignored.
UINT CXPButton::CurrentBitmap() const {
  const BitmapSet& set = m_checked ? m_checkedSet : m_unchecked;
  if (m_disabledLook) return set.disabled;
  if (m_override) return set.override;
  if (!m_hover.IsHovered()) return set.normal;
  return m_hover.IsPressed() ? set.pressed : set.hover;
}

void CXPButton::Repaint() {
  // Counts every call, including ones that change nothing on screen; RepaintRequests exposes the
  // count.
  ++m_repaintRequests;
  // The resize comes before update so the paint uses the new size.
  if (IsOwnerDrawn()) SizeToBitmap(*this, CurrentBitmap());
  update();
  // A label lying over the button is drawn again on top of it.
  if (m_linkedLabel) m_linkedLabel->InvalidateParentRect();
}

void CXPButton::PlayHoverSound() {
  if (!m_soundOn) return;
  if (m_soundName.empty()) QApplication::beep();
}

void CXPButton::StartHover(const QPoint& pos, WPARAM keyFlags) {
  // The hover bitmap is requested before the sound plays and before the move is passed on.
  Repaint();
  if (m_hoverSound) PlayHoverSound();
  // The entering move goes to the move notifier, which EnableMoveNotify switches.
  m_moveNotice.OnMouseMove(*this, pos, keyFlags);
}

void CXPButton::EndHover() {
  if (m_hover.OnLeave() == CHoverTracker::Change::Left) Repaint();
}

void CXPButton::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (!rect().contains(pos)) {
    // A held button dragged off: as if the mouse had left it.
    EndHover();
  } else if (m_hover.OnMouseMove(true) == CHoverTracker::Change::Entered) {
    // StartHover runs only on the move the tracker reports as entering, not on every move inside.
    StartHover(pos, MouseKeyFlags(event));
  }
  // The base class still sees every move, inside or outside.
  CWindow::mouseMoveEvent(event);
}

void CXPButton::OnMouseLeave() { EndHover(); }

void CXPButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  m_hover.Press();
  if (m_repeat) {
    // Reset so the first WM_XP_REPEAT carries a count of 1.
    m_repeatCount = 0;
    SetTimer(kRepeatTimer, kRepeatMs);
  }
  Repaint();
}

void CXPButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mouseReleaseEvent(event);
  // Read before Release so the click test sees the state the press left.
  const bool wasPressed = m_hover.IsPressed();
  m_hover.Release();
  StopRepeat();
  Repaint();
  // A click needs a press that was held on this button, an enabled window and a release inside its
  // rectangle.
  if (wasPressed && isEnabled() && rect().contains(event->position().toPoint())) NotifyParent(BN_CLICKED);
}

void CXPButton::StopRepeat() {
  // Returns without killing anything when repeat is off and its timer is not running.
  if (!m_repeat && !IsTimerRunning(kRepeatTimer)) return;
  KillTimer(kRepeatTimer);
  m_repeatCount = 0;
}

void CXPButton::OnTimer(UINT id) {
  if (id != kRepeatTimer) return CWindow::OnTimer(id);
  ++m_repeatCount;
  // The count grows once per tick: a hold of 400 ms sends counts 1 to 5 in lParam, with the
  // control id in wParam.
  PostToParent(WM_XP_REPEAT, static_cast<WPARAM>(GetDlgCtrlID()), m_repeatCount);
}

void CXPButton::changeEvent(QEvent* event) {
  // A press held when it is disabled ends through OnCancelMode.
  if (event->type() == QEvent::EnabledChange) Repaint();
  CWindow::changeEvent(event);
}

void CXPButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QString caption = QString::fromStdString(GetWindowText());
  if (!IsOwnerDrawn()) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = caption;
    // The system look shows the press through the sunken state.
    if (m_hover.ShowsPressed()) option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    return;
  }
  const UINT id = CurrentBitmap();
  const bool drawn = id != 0 && (ShowsDisabledLook() ? DrawDisabledBitmapById(painter, id, size())
                                                     : DrawBitmapById(painter, id, size()));
  // A zero id or a bitmap that fails to draw falls through to the caption.
  if (drawn) return;
  // The bitmaps carry the labels; a state without one still shows what the
  // button is, in the caption font.
  if (caption.isEmpty()) return;
  painter.setFont(m_captionFont);
  painter.setPen(ColorFromRef(m_hover.IsHovered() ? m_hoverTextColor : m_textColor));
  painter.drawText(rect(), DrawTextFlagsToQt(DT_CENTER | DT_VCENTER | DT_SINGLELINE), caption);
}
