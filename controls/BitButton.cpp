/*
 * Implements a button whose push kind paints a bitmap chosen from its current state, with the
 * caption on top, while the check and radio kinds keep the system look. A CHoverTracker turns
 * mouse moves, presses and leaves into entered and left changes, and Apply repaints and updates
 * the two buddy buttons on each change. Every state setter funnels into Repaint, which also
 * resizes push buttons to the current bitmap. CurrentFace picks the bitmap, colour and font from
 * the enabled, checked, hovered, pressed and highlighted state, and the paint code only reads that
 * result. A release inside the button after a press sends BN_CLICKED to the parent.
 */
#include "BitButton.h"

#include "BitmapDraw.h"
#include "ControlStyle.h"

#include "platform/Messages.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/WindowStyles.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kRightInset = 19;
}

CBitButton::CBitButton(QWidget* parent, int id) : CWindow(parent, id) {
  setCursor(LoadProgramCursor(IDC_HAND_CURSOR));
  setMouseTracking(true);
  // Qt's own hover handling is off; hovering is tracked from mouse moves by m_hover.
  setAttribute(Qt::WA_Hover, false);
  // A button takes the focus when pressed, so a field that had it commits
  // its value before the click reaches the owner.
  SetTakesFocusOnPress(true);
}

void CBitButton::PreSubclassWindow() {
  // All three reads use the template style, so they must come before SetStyle replaces it.
  m_defaultButton = (GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  m_captionAlign = CaptionAlignFromStyle(GetStyle());
  m_kind = ButtonKindFromStyle(GetStyle());
  SetStyle(OwnerDrawStyleFor(GetStyle()));
  Repaint();
}

UINT CBitButton::OnGetDlgCode() const {
  // Only push buttons report a default or non-default push code; check and radio kinds report
  // DLGC_BUTTON alone.
  if (m_kind != BUTTON_KIND_PUSH) return DLGC_BUTTON;
  return DLGC_BUTTON | (m_defaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void CBitButton::SetBitmaps(UINT normal, UINT hover, UINT pressed, UINT checkedNormal, UINT checkedHover,
                            UINT checkedPressed) {
  m_unchecked.normal = normal;
  m_unchecked.hover = hover;
  m_unchecked.pressed = pressed;
  // Example: SetBitmaps(10, 11, 12) gives the checked set 10, 11 and 12 as well.
  m_checkedSet.normal = checkedNormal ? checkedNormal : normal;
  m_checkedSet.hover = checkedHover ? checkedHover : hover;
  m_checkedSet.pressed = checkedPressed ? checkedPressed : pressed;
  Repaint();
}

void CBitButton::SetDisabledBitmaps(UINT unchecked, UINT checked) {
  m_disabledUnchecked = unchecked;
  m_disabledChecked = checked;
  Repaint();
}

void CBitButton::SetHighlightBitmaps(UINT unchecked, UINT checked) {
  m_unchecked.highlight = unchecked;
  m_checkedSet.highlight = checked;
}

void CBitButton::SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF checkedNormal,
                               COLORREF checkedHover, COLORREF checkedPressed) {
  m_unchecked.normalColor = normal;
  m_unchecked.hoverColor = hover;
  m_unchecked.pressedColor = pressed;
  m_checkedSet.normalColor = checkedNormal;
  m_checkedSet.hoverColor = checkedHover;
  m_checkedSet.pressedColor = checkedPressed;
}

void CBitButton::SetFonts(const QFont* normal, const QFont* hover, const QFont* pressed, const QFont* checkedNormal,
                          const QFont* checkedHover, const QFont* checkedPressed) {
  m_unchecked.normalFont = normal;
  m_unchecked.hoverFont = hover;
  m_unchecked.pressedFont = pressed;
  m_checkedSet.normalFont = checkedNormal ? checkedNormal : normal;
  m_checkedSet.hoverFont = checkedHover ? checkedHover : hover;
  m_checkedSet.pressedFont = checkedPressed ? checkedPressed : pressed;
}

void CBitButton::SetHighlight(BOOL on) {
  const bool value = on != FALSE;
  // Setting the same value again skips the repaint.
  if (value == m_highlighted) return;
  m_highlighted = value;
  Repaint();
}

void CBitButton::SetCheck(BOOL checked) {
  m_checked = checked != FALSE;
  UpdateBuddies(checked);
  Repaint();
}

void CBitButton::SetHover(BOOL hovered) {
  m_hover.SetHovered(hovered != FALSE);
  Repaint();
}

void CBitButton::ShowWindow(int cmdShow) {
  if (cmdShow == SW_HIDE) m_buddies.Forget();
  CWindow::ShowWindow(cmdShow);
}

CBitButton::Face CBitButton::CurrentFace() const {
  Face face;
  if (!isEnabled()) {
    face.disabled = true;
    face.bitmap = m_checked ? m_disabledChecked : m_disabledUnchecked;
    // With no disabled bitmap for this check state, the current set's normal bitmap is drawn in
    // the disabled look instead.
    if (face.bitmap == 0) {
      face.bitmap = (m_checked ? m_checkedSet : m_unchecked).normal;
      face.disabledLook = true;
    }
    // Disabled text uses its own colour and font whatever the check state.
    face.textColor = m_disabledTextColor;
    face.font = m_disabledFont;
    return face;
  }
  const StateSet& set = m_checked ? m_checkedSet : m_unchecked;
  // A press counts only while the pointer is over the button, so a press dragged outside shows the
  // normal face.
  if (!m_hover.IsHovered()) {
    // The highlight swaps only the bitmap; the colour and font stay the normal ones.
    face.bitmap = m_highlighted ? set.highlight : set.normal;
    face.textColor = set.normalColor;
    face.font = set.normalFont;
  } else if (m_hover.IsPressed()) {
    face.bitmap = set.pressed;
    face.textColor = set.pressedColor;
    face.font = set.pressedFont;
  } else {
    face.bitmap = set.hover;
    face.textColor = set.hoverColor;
    face.font = set.hoverFont;
  }
  return face;
}

void CBitButton::Repaint() {
  ++m_repaintRequests;
  // All bitmaps of one button share one size: the button takes it.
  if (m_kind == BUTTON_KIND_PUSH) SizeToBitmap(*this, CurrentFace().bitmap);
  update();
}

void CBitButton::Apply(CHoverTracker::Change change) {
  // On entering, the buddies are updated before this button repaints; on leaving, the button
  // repaints first and the buddies follow.
  if (change == CHoverTracker::Change::Entered) {
    UpdateBuddies(TRUE);
    Repaint();
  } else if (change == CHoverTracker::Change::Left) {
    Repaint();
    UpdateBuddies(FALSE);
  }
}

void CBitButton::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // While the mouse is held the button keeps receiving moves outside itself:
  // leaving its rectangle ends the hover as leaving the window does.
  Apply(m_hover.OnMouseMove(rect().contains(pos)));
  m_moveNotice.OnMouseMove(*this, pos, MouseKeyFlags(event));
  CWindow::mouseMoveEvent(event);
}

void CBitButton::OnMouseLeave() { Apply(m_hover.OnLeave()); }

void CBitButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  m_hover.Press();
  // Feeding the press position right after Press lets the tracker report the pointer as inside at
  // once, so the pressed face shows without waiting for a move.
  Apply(m_hover.OnMouseMove(rect().contains(event->position().toPoint())));
  Repaint();
}

void CBitButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mouseReleaseEvent(event);
  // Read before Release clears it, so the click test knows whether this press began on the button.
  const bool wasPressed = m_hover.IsPressed();
  m_hover.Release();
  Repaint();
  // A click needs all three: the press started here, the release falls inside the rectangle, and
  // the button is enabled.
  if (!wasPressed || !rect().contains(event->position().toPoint()) || !isEnabled()) return;
  // Auto check boxes and radio buttons keep the system behaviour.
  const UINT type = GetStyle() & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX) SetCheck(!m_checked);
  if (type == BS_AUTORADIOBUTTON) SetCheck(TRUE);
  NotifyParent(BN_CLICKED);
}

void CBitButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // Disabling during a press drops the press, so a later release finds wasPressed false and
    // sends no click.
    if (!isEnabled()) m_hover.Release();
    Repaint();
  }
  CWindow::changeEvent(event);
}

void CBitButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Only push buttons paint bitmaps; the other kinds draw the system check box or radio look.
  if (m_kind == BUTTON_KIND_PUSH) {
    PaintPush(painter);
  } else {
    PaintSystemLook(painter);
  }
}

void CBitButton::PaintPush(QPainter& painter) {
  const Face face = CurrentFace();
  if (face.disabledLook) {
    DrawDisabledBitmapById(painter, face.bitmap, size());
  } else {
    DrawBitmapById(painter, face.bitmap, size());
  }
  PaintCaption(painter, face);
}

void CBitButton::PaintCaption(QPainter& painter, const Face& face) {
  const QString caption = QString::fromStdString(GetWindowText());
  // An empty caption is skipped only while enabled; on the disabled path the font, pen and
  // rectangle are still set up.
  if (!face.disabled && caption.isEmpty()) return;
  painter.setFont(face.font ? *face.font : font());
  painter.setPen(ColorFromRef(face.textColor));
  QRect r = rect();
  UINT flags = 0;
  // There are four layouts. Disabled with the inset: the caption is centred in a rectangle 19 px
  // narrower, so for width 100 it ends at 80. Disabled without the inset: it is shifted by the
  // disabled offsets and uses the disabled alignment. Top caption: it moves down by its offset and
  // may wrap, since it has no single-line flag. Otherwise: centred on one line.
  if (face.disabled) {
    if (m_bRightInset) {
      r.setRight(r.right() - kRightInset);
      flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    } else {
      r.setLeft(r.left() + m_disabledOffsetX);
      r.setTop(r.top() + m_disabledOffsetY);
      flags = m_disabledTextAlign | DT_VCENTER | DT_SINGLELINE;
    }
  } else if (m_captionTop) {
    r.setTop(r.top() + m_captionTopOffset);
    flags = static_cast<UINT>(m_captionAlign) | DT_CENTER | DT_VCENTER;
  } else {
    if (m_bRightInset) r.setRight(r.right() - kRightInset);
    flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  }
  painter.drawText(r, DrawTextFlagsToQt(flags), caption);
}

void CBitButton::PaintSystemLook(QPainter& painter) {
  DrawSystemButtonLook(painter, *this, QString::fromStdString(GetWindowText()), m_checked, m_hover.ShowsPressed(),
                       m_kind == BUTTON_KIND_RADIO);
}
