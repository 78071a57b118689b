/*
 * Draws an owner-drawn image button whose picture is one of fourteen looks, picked by its enabled,
 * hover, pressed, checked and language state. The set-up calls store resource ids and clear the
 * picture cache, and Picture then loads, turns and scales each look on its first paint, falling
 * back to the look before it. Mouse moves start a short timer whose WM_MOUSEHOVER turns on the
 * hover look through the hover tracker. A press and release inside the enabled button sends
 * BN_CLICKED, and hover changes are passed on to the buddies.
 */
#include "BtnPng.h"

#include "BitmapDraw.h"
#include "ControlStyle.h"

#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/WindowStyles.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

namespace {
// The hover starts once the mouse has rested this long on the button.
constexpr UINT kHoverTimer = 0x7B01;
constexpr int kHoverTimeMs = 1;
}  // namespace

QImage ApplyRotateFlip(const QImage& image, int type) {
  if (image.isNull() || type <= RotateNoneFlipNone || type > Rotate270FlipX) return image;
  QImage turned = image;
  // type % 4 is the number of clockwise quarter turns, and types 4 to 7 add the mirror, so type 6
  // turns 180 degrees and then flips left to right.
  const int quarterTurns = type % 4;
  if (quarterTurns != 0) turned = turned.transformed(QTransform().rotate(90.0 * quarterTurns));
  if (type >= RotateNoneFlipX) turned = turned.mirrored(true, false);
  return turned;
}

CBtnPng::CBtnPng(QWidget* parent, int id) : CWindow(parent, id) {
  setCursor(LoadProgramCursor(IDC_HAND_CURSOR));
  // Mouse tracking delivers moves with no button held, which the hover timer and the move notices
  // need.
  setMouseTracking(true);
}

void CBtnPng::PreSubclassWindow() {
  // The kind is read before the style's type bits are replaced by owner-draw, since paintEvent
  // chooses what to draw by m_kind.
  m_kind = ButtonKindFromStyle(GetStyle());
  SetStyle((GetStyle() & ~BS_TYPEMASK) | BS_OWNERDRAW);
  Repaint();
}

void CBtnPng::SetLook(Look look, UINT id) { m_ids[look] = id; }

// The size comes from the image's recipe where it has one: the image itself
// is drawn only when a look that shows it is painted.
void CBtnPng::TakeSizeOf(Look look) {
  const QSize size = ResourceImageSize(m_ids[look], "PNG");
  // An id with no known size leaves the button at its present size.
  if (size.isEmpty()) return;
  resize(size);
  raise();
}

void CBtnPng::SetImages(UINT normal, UINT hover, UINT pressed) {
  SetLook(LOOK_NORMAL, normal);
  SetLook(LOOK_HOVER, hover);
  SetLook(LOOK_PRESSED, pressed);
  TakeSizeOf(LOOK_NORMAL);
  Recompose();
}

void CBtnPng::SetCheckedImages(UINT normal, UINT hover, UINT pressed) {
  SetLook(LOOK_CHECKED_NORMAL, normal);
  SetLook(LOOK_CHECKED_HOVER, hover);
  SetLook(LOOK_CHECKED_PRESSED, pressed);
  Recompose();
}

void CBtnPng::SetDisabledImages(UINT disabled, UINT checkedDisabled) {
  SetLook(LOOK_DISABLED, disabled);
  SetLook(LOOK_CHECKED_DISABLED, checkedDisabled);
  // Called after SetImages, the disabled image's size replaces the normal image's size.
  TakeSizeOf(LOOK_DISABLED);
  Recompose();
}

void CBtnPng::SetChineseImages(UINT normal, UINT hover, UINT pressed, UINT checkedNormal, UINT checkedHover,
                               UINT checkedPressed) {
  SetLook(LOOK_ZH_NORMAL, normal);
  SetLook(LOOK_ZH_HOVER, hover);
  SetLook(LOOK_ZH_PRESSED, pressed);
  SetLook(LOOK_ZH_CHECKED_NORMAL, checkedNormal);
  SetLook(LOOK_ZH_CHECKED_HOVER, checkedHover);
  SetLook(LOOK_ZH_CHECKED_PRESSED, checkedPressed);
  // From now on CurrentLook adds the Chinese offset whenever g_bChinese is set.
  m_hasChinese = true;
  Recompose();
}

void CBtnPng::SetRotateFlip(int type) {
  m_rotateFlip = type;
  Recompose();
}

void CBtnPng::Recompose() {
  // Every look is marked uncomposed, so the next paint loads it again at the present size and
  // turn.
  m_pictures.fill({});
  Repaint();
}

// Each look is drawn once, scaled to the button, so a paint is one copy. A
// look without an image shows the picture of the nearest look before it
// that has one.
const QPixmap& CBtnPng::Picture(Look look) const {
  ComposedLook& picture = m_pictures[look];
  if (picture.composed) return picture.pixmap;
  QImage image;
  if (LoadImageFromResource(m_ids[look], "PNG", &image) && !image.isNull()) {
    const QImage turned = ApplyRotateFlip(image, m_rotateFlip);
    picture.pixmap = QPixmap::fromImage(turned.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                            .convertToFormat(QImage::Format_ARGB32_Premultiplied));
  } else if (look != LOOK_NORMAL) {
    // The fallback walks down the enum: a checked hover look with no image takes the checked
    // normal picture, and if that has none either, the pressed one. LOOK_NORMAL without an image
    // stays null.
    picture.pixmap = Picture(static_cast<Look>(look - 1));
  }
  // The look is marked composed even when its picture is null, so a missing image is not looked up
  // again until Recompose.
  picture.composed = true;
  return picture.pixmap;
}

void CBtnPng::SetCheck(BOOL checked) {
  const bool value = checked != FALSE;
  if (value == m_checked) return;
  m_checked = value;
  // m_checked is already set here, so CBuddyPair::Update skips a checked owner: only an uncheck
  // reaches the buddies, and it clears their hover look.
  UpdateBuddies(checked);
  Repaint();
}

void CBtnPng::SetHover(BOOL hovered) {
  m_hover.SetHovered(hovered != FALSE);
  Repaint();
}

void CBtnPng::ShowWindow(int cmdShow) {
  if (cmdShow == SW_HIDE) m_buddies.Forget();
  Repaint();
  CWindow::ShowWindow(cmdShow);
}

CBtnPng::Look CBtnPng::CurrentLook() const {
  // A disabled button shows a disabled look whatever its hover state, and never the Chinese set.
  if (!isEnabled()) return m_checked ? LOOK_CHECKED_DISABLED : LOOK_DISABLED;
  const bool chinese = m_hasChinese && g_bChinese != 0;
  int look = LOOK_NORMAL;
  // Looks are offsets: pressed counts only while hovered, checked adds 3 and Chinese adds 8, so a
  // checked, hovered, pressed button in Chinese shows 2 + 3 + 8 = 13, LOOK_ZH_CHECKED_PRESSED.
  if (m_hover.IsHovered()) look = m_hover.IsPressed() ? LOOK_PRESSED : LOOK_HOVER;
  if (m_checked) look += LOOK_CHECKED_NORMAL;
  if (chinese) look += LOOK_ZH_NORMAL;
  return static_cast<Look>(look);
}

void CBtnPng::Repaint() {
  ++m_repaintRequests;
  update();
}

LRESULT CBtnPng::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEHOVER) {
    OnMouseHover();
    return 0;
  }
  return CWindow::OnMessage(msg, wParam, lParam);
}

void CBtnPng::OnMouseHover() {
  KillTimer(kHoverTimer);
  // Only the tracker's Entered change repaints and lights the buddies; a repeated hover notice
  // does nothing.
  if (m_hover.OnHoverTime() != CHoverTracker::Change::Entered) return;
  Repaint();
  UpdateBuddies(TRUE);
}

void CBtnPng::OnTimer(UINT id) {
  // The hover arrives as a sent WM_MOUSEHOVER, so OnMessage handles it.
  if (id == kHoverTimer) Send(WM_MOUSEHOVER, 0, 0);
}

void CBtnPng::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (rect().contains(pos)) {
    m_hover.OnMouseMove(true);
    // The timer is started only until the tracker reports the hover, and OnMouseHover stops it.
    if (!m_hover.IsHovered()) SetTimer(kHoverTimer, kHoverTimeMs);
  } else {
    // A held button dragged off: as if the mouse had left it.
    OnMouseLeave();
  }
  m_moveNotice.OnMouseMove(*this, pos, MouseKeyFlags(event));
  CWindow::mouseMoveEvent(event);
}

void CBtnPng::OnMouseLeave() {
  KillTimer(kHoverTimer);
  if (m_hover.OnLeave() != CHoverTracker::Change::Left) return;
  Repaint();
  UpdateBuddies(FALSE);
}

void CBtnPng::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  m_hover.Press();
  Repaint();
}

void CBtnPng::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mouseReleaseEvent(event);
  const bool wasPressed = m_hover.IsPressed();
  m_hover.Release();
  Repaint();
  // A click needs the press to have begun on this button and the release to land inside it while
  // it is enabled; the check state is left to the owner.
  if (wasPressed && isEnabled() && rect().contains(event->position().toPoint())) NotifyParent(BN_CLICKED);
}

void CBtnPng::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    // Disabling drops a held press, so the button does not show as pressed when it is enabled
    // again.
    if (!isEnabled()) m_hover.Release();
    Repaint();
  }
  CWindow::changeEvent(event);
}

void CBtnPng::resizeEvent(QResizeEvent* event) {
  CWindow::resizeEvent(event);
  // The composed pictures were scaled to the old size, so they are dropped.
  Recompose();
}

void CBtnPng::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A check-kind button keeps the system look with its window text; only the push kind draws the
  // PNG looks, and other kinds paint nothing.
  if (m_kind == BUTTON_KIND_CHECK) {
    DrawSystemButtonLook(painter, *this, QString::fromStdString(GetWindowText()), m_checked, m_hover.ShowsPressed(),
                         false);
    return;
  }
  if (m_kind != BUTTON_KIND_PUSH) return;
  const QPixmap& picture = Picture(CurrentLook());
  if (!picture.isNull()) painter.drawPixmap(0, 0, picture);
}
