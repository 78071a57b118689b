#include "BtnPng.h"

#include "BitmapDraw.h"
#include "ControlStyle.h"

#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/Cursors.h"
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
  const int quarterTurns = type % 4;
  if (quarterTurns != 0) turned = turned.transformed(QTransform().rotate(90.0 * quarterTurns));
  if (type >= RotateNoneFlipX) turned = turned.mirrored(true, false);
  return turned;
}

CBtnPng::CBtnPng(QWidget* parent, int id) : CWindow(parent, id) {
  setCursor(LoadProgramCursor(IDC_HAND_CURSOR));
  setMouseTracking(true);
}

void CBtnPng::PreSubclassWindow() {
  m_kind = ButtonKindFromStyle(GetStyle());
  SetStyle((GetStyle() & ~BS_TYPEMASK) | BS_OWNERDRAW);
  Repaint();
}

void CBtnPng::LoadLook(Look look, UINT id) {
  auto holder = std::make_unique<CPngResource>();
  holder->Load(id);
  m_images[look] = std::move(holder);
}

void CBtnPng::TakeSizeOf(Look look) {
  const CPngResource* holder = m_images[look].get();
  if (!holder || holder->IsEmpty()) return;
  resize(holder->Image().size());
  raise();
}

void CBtnPng::SetImages(UINT normal, UINT hover, UINT pressed) {
  LoadLook(LOOK_NORMAL, normal);
  LoadLook(LOOK_HOVER, hover);
  LoadLook(LOOK_PRESSED, pressed);
  TakeSizeOf(LOOK_NORMAL);
  Compose();
}

void CBtnPng::SetCheckedImages(UINT normal, UINT hover, UINT pressed) {
  LoadLook(LOOK_CHECKED_NORMAL, normal);
  LoadLook(LOOK_CHECKED_HOVER, hover);
  LoadLook(LOOK_CHECKED_PRESSED, pressed);
  Compose();
}

void CBtnPng::SetDisabledImages(UINT disabled, UINT checkedDisabled) {
  LoadLook(LOOK_DISABLED, disabled);
  LoadLook(LOOK_CHECKED_DISABLED, checkedDisabled);
  TakeSizeOf(LOOK_DISABLED);
  Compose();
}

void CBtnPng::SetChineseImages(UINT normal, UINT hover, UINT pressed, UINT checkedNormal, UINT checkedHover,
                               UINT checkedPressed) {
  LoadLook(LOOK_ZH_NORMAL, normal);
  LoadLook(LOOK_ZH_HOVER, hover);
  LoadLook(LOOK_ZH_PRESSED, pressed);
  LoadLook(LOOK_ZH_CHECKED_NORMAL, checkedNormal);
  LoadLook(LOOK_ZH_CHECKED_HOVER, checkedHover);
  LoadLook(LOOK_ZH_CHECKED_PRESSED, checkedPressed);
  m_hasChinese = true;
  Compose();
}

void CBtnPng::SetRotateFlip(int type) {
  m_rotateFlip = type;
  Compose();
}

// Each look is drawn once, scaled to the button, so a paint is one copy.
// The looks are composed in order and a look without an image keeps the
// picture before it.
void CBtnPng::Compose() {
  QPixmap previous;
  for (int look = 0; look < LOOK_COUNT; ++look) {
    const CPngResource* holder = m_images[look].get();
    if (holder && !holder->IsEmpty()) {
      const QImage turned = ApplyRotateFlip(holder->Image(), m_rotateFlip);
      previous = QPixmap::fromImage(turned.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                        .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    m_pictures[look] = previous;
  }
  Repaint();
}

void CBtnPng::SetCheck(BOOL checked) {
  const bool value = checked != FALSE;
  if (value == m_checked) return;
  m_checked = value;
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
  if (!isEnabled()) return m_checked ? LOOK_CHECKED_DISABLED : LOOK_DISABLED;
  const bool chinese = m_hasChinese && g_bChinese != 0;
  int look = LOOK_NORMAL;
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
  if (m_hover.OnHoverTime() != CHoverTracker::Change::Entered) return;
  Repaint();
  UpdateBuddies(TRUE);
}

void CBtnPng::OnTimer(UINT id) {
  if (id == kHoverTimer) Send(WM_MOUSEHOVER, 0, 0);
}

void CBtnPng::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (rect().contains(pos)) {
    m_hover.OnMouseMove(true);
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
  if (wasPressed && isEnabled() && rect().contains(event->position().toPoint())) NotifyParent(BN_CLICKED);
}

void CBtnPng::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    if (!isEnabled()) m_hover.Release();
    Repaint();
  }
  CWindow::changeEvent(event);
}

void CBtnPng::resizeEvent(QResizeEvent* event) {
  CWindow::resizeEvent(event);
  Compose();
}

void CBtnPng::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_kind == BUTTON_KIND_CHECK) {
    DrawSystemButtonLook(painter, *this, QString::fromStdString(GetWindowText()), m_checked, m_hover.ShowsPressed(),
                         false);
    return;
  }
  if (m_kind != BUTTON_KIND_PUSH) return;
  const QPixmap& picture = m_pictures[CurrentLook()];
  if (!picture.isNull()) painter.drawPixmap(0, 0, picture);
}
