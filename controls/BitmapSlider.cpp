/*
 * Implements a vertical fader drawn from a channel bitmap and a thumb bitmap, each with an
 * optional active variant and key-colour transparency. The loaders build layers, and the Rebuild
 * functions turn them into the pixmaps that painting draws, so every layer change must be followed
 * by a rebuild. m_pos is a step index clamped through the CFaderGeometry that Geometry() builds,
 * and the value and frequency calls convert through the fader kind and the maximum. Presses,
 * drags, the wheel and keys move m_pos. While the mouse moves the thumb, a timer posts
 * WM_SLIDER_MOVING; a release, a wheel turn or a key posts WM_SLIDER_MOVED. Both carry the control
 * id and the position.
 */
#include "BitmapSlider.h"

#include "NumEdit.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/KeyMapping.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdlib>

namespace {

// Only a delta of exactly one notch moves the thumb: 120 or -120 moves one step, while 240 or a
// smaller touchpad delta moves nothing but still posts WM_SLIDER_MOVED.
constexpr int kWheelNotch = 120;
// A disabled fader without a disabled-thumb image shows its thumb faded.
constexpr qreal kDimmedThumbOpacity = 0.35;

}  // namespace

CBitmapSlider::CBitmapSlider(QWidget* parent, int id) : CWindow(parent, id) {
  // The hand cursor is set only if m_useHand is already true when the constructor runs.
  if (m_useHand) setCursor(LoadProgramCursor(IDC_HAND_CURSOR));
  setMouseTracking(true);
  // Clicking gives the fader focus, but tabbing does not.
  setFocusPolicy(Qt::ClickFocus);
}

// ---- Set-up -----------------------------------------------------------------

void CBitmapSlider::SetRange(int /*min*/, int max, BOOL redraw) {
  // Only the maximum is kept; Geometry() copies it for clamping, and the value conversions read
  // it.
  m_geometry.maximum = max;
  if (redraw) update();
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom) {
  // Left and right stay in the slider, and the left margin is the thumb's x. Top and bottom go
  // into the geometry that maps positions to pixels.
  m_marginLeft = left;
  m_marginRight = right;
  m_geometry.marginTop = top;
  m_geometry.marginBottom = bottom;
}

void CBitmapSlider::SetBuddyEdit(CNumEdit* buddy) { m_buddy = buddy; }

CNumEdit* CBitmapSlider::GetBuddyEdit() const { return m_buddy; }

void CBitmapSlider::SetMarginLeft(int m) { m_marginLeft = m; }
void CBitmapSlider::SetMarginTop(int m) { m_geometry.marginTop = m; }
void CBitmapSlider::SetMarginRight(int m) { m_marginRight = m; }
void CBitmapSlider::SetMarginBottom(int m) { m_geometry.marginBottom = m; }

// ---- Images -----------------------------------------------------------------

QPixmap CBitmapSlider::Drawn(const Layer& layer, const CKeyColourMask& mask, bool transparent) {
  // An empty layer gives a null pixmap. A transparent layer is masked from its loaded image, while
  // an opaque one is fetched from the image store by id rather than taken from the loaded copy.
  if (layer.image.isNull()) return {};
  return transparent ? mask.Apply(layer.image) : CImageStore::Instance().Bitmap(static_cast<int>(layer.id));
}

bool CBitmapSlider::LoadLayer(UINT id, BOOL transparent, COLORREF key, int x, int y, Layer* out) {
  QImage image;
  if (!LoadImageFromResource(id, nullptr, &image)) return false;
  out->id = id;
  out->image = image;
  // The mask is built only for a transparent layer, from the key colour and the x, y arguments.
  out->mask = transparent ? CKeyColourMask(image, key, x, y) : CKeyColourMask();
  return true;
}

bool CBitmapSlider::LoadPair(UINT id, UINT activeId, BOOL transparent, COLORREF key, int x, int y, Layer* image,
                             Layer* active) {
  // Both loads go into locals first, so a failed load leaves the current layers untouched; an
  // active id of 0 clears the old active layer.
  Layer loaded;
  Layer loadedActive;
  if (!LoadLayer(id, transparent, key, x, y, &loaded)) return false;
  if (activeId != 0 && !LoadLayer(activeId, transparent, key, x, y, &loadedActive)) return false;
  *image = loaded;
  *active = loadedActive;
  return true;
}

BOOL CBitmapSlider::SetChannelBitmaps(UINT channel, UINT activeChannel, BOOL transparent, COLORREF key, int x, int y) {
  if (channel == 0) {
    // Id 0 clears both channel layers, but the transparency flag and the control's size stay as
    // they were.
    m_channel = Layer();
    m_activeChannel = Layer();
    RebuildChannelPixmaps();
    return TRUE;
  }
  if (!LoadPair(channel, activeChannel, transparent, key, x, y, &m_channel, &m_activeChannel)) return FALSE;
  m_channelTransparent = transparent != FALSE;
  // The control takes the channel image's size.
  resize(m_channel.image.size());
  RebuildChannelPixmaps();
  InvalidateParentRect();
  return TRUE;
}

BOOL CBitmapSlider::SetThumbBitmaps(UINT thumb, UINT activeThumb, BOOL transparent, COLORREF key, int x, int y) {
  // Asking again for the loaded thumb id returns at once, so new active-id or transparency
  // arguments are not applied in that case.
  if (thumb != 0 && thumb == m_thumbId) return TRUE;
  if (thumb == 0) {
    m_thumb = Layer();
    m_activeThumb = Layer();
    m_thumbId = 0;
    RebuildThumbPixmaps();
    return TRUE;
  }
  if (!LoadPair(thumb, activeThumb, transparent, key, x, y, &m_thumb, &m_activeThumb)) return FALSE;
  m_thumbTransparent = transparent != FALSE;
  m_thumbId = thumb;
  RebuildThumbPixmaps();
  InvalidateParentRect();
  return TRUE;
}

BOOL CBitmapSlider::SetDisabledThumbBitmap(UINT id) {
  if (id == 0) {
    m_disabledThumb = Layer();
    RebuildThumbPixmaps();
    return TRUE;
  }
  Layer loaded;
  // A disabled thumb is always loaded as transparent, with CLR_KEY_FROM_PIXEL and the point (0, 0)
  // as its key.
  if (!LoadLayer(id, TRUE, CLR_KEY_FROM_PIXEL, 0, 0, &loaded)) return FALSE;
  m_disabledThumb = loaded;
  // The thumb is drawn through the disabled image's mask from now on.
  m_thumb.mask = loaded.mask;
  RebuildThumbPixmaps();
  update();
  return TRUE;
}

void CBitmapSlider::RebuildChannelPixmaps() {
  m_channelPix = Drawn(m_channel, m_channel.mask, m_channelTransparent);
  // With an active image the two halves cross their masks: the channel below
  // the thumb through the active image's mask, the active image above it
  // through the channel's.
  m_channelBelowThumbPix = Drawn(m_channel, m_activeChannel.mask, m_channelTransparent);
  m_activeAboveThumbPix = Drawn(m_activeChannel, m_channel.mask, m_channelTransparent);
  update();
}

void CBitmapSlider::RebuildThumbPixmaps() {
  m_thumbPix = Drawn(m_thumb, m_thumb.mask, m_thumbTransparent);
  m_activeThumbPix = Drawn(m_activeThumb, m_activeThumb.mask, m_thumbTransparent);
  // When a normal thumb is loaded, the disabled image uses that thumb's mask and transparency;
  // without one it uses its own mask and is always masked.
  m_disabledThumbPix = Drawn(m_disabledThumb, m_thumb.IsLoaded() ? m_thumb.mask : m_disabledThumb.mask,
                             m_thumb.IsLoaded() ? m_thumbTransparent : true);
  update();
}

CFaderGeometry CBitmapSlider::Geometry() const {
  CFaderGeometry g = m_geometry;
  // Without a channel image the client area is the channel.
  g.channelHeight = m_channel.IsLoaded() ? m_channel.image.height() : height();
  // The thumb height comes from the normal thumb, else from the disabled one, else it is 0.
  const QImage& thumb = m_thumb.IsLoaded() ? m_thumb.image : m_disabledThumb.image;
  g.thumbHeight = thumb.isNull() ? 0 : thumb.height();
  return g;
}

// ---- Position and value -------------------------------------------------------

void CBitmapSlider::SetValue(int value) {
  m_pos = FaderPosFromValue(m_valueKind, value, m_geometry.maximum);
  // repaint() paints at once rather than queueing a paint as update() does.
  repaint();
}

int CBitmapSlider::GetValue() const { return FaderValueFromPos(m_valueKind, m_pos, m_geometry.maximum); }

void CBitmapSlider::SetFreq(int hz) {
  // Other kinds keep the current position, which is still clamped.
  if (m_valueKind == FADER_KIND_FREQ || m_valueKind == FADER_KIND_FREQ_FROM_192)
    m_pos = FaderPosFromValue(m_valueKind, hz, m_geometry.maximum);
  m_pos = Geometry().ClampPos(m_pos);
  update();
}

int CBitmapSlider::GetFreq() const { return FaderGridFreq(m_valueKind, m_pos, m_geometry.maximum); }

void CBitmapSlider::SetPos(int pos) { MovePos(pos); }

bool CBitmapSlider::MovePos(int pos) {
  const int old = m_pos;
  m_pos = Geometry().ClampPos(pos);
  update();
  // Reports whether clamping left a different position; callers set m_moved only on true.
  return m_pos != old;
}

void CBitmapSlider::Enable(BOOL enable) {
  m_enabled = enable != FALSE;
  // Disabling during a drag clears the press, releases the mouse and stops the timer, so the later
  // release posts nothing.
  if (!m_enabled && m_dragging) EndDrag();
  update();
}

void CBitmapSlider::EndDrag() {
  m_dragging = false;
  m_pressed = false;
  if (mouseGrabber() == this) releaseMouse();
  KillTimer(kMoveTimer);
}

void CBitmapSlider::SetFocusLook(BOOL on) {
  if (m_focusLook == (on != FALSE)) return;
  m_focusLook = on != FALSE;
  update();
}

void CBitmapSlider::PostToOwner(UINT msg) {
  PostToParent(msg, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(m_pos));
}

// ---- Messages, timer and focus ----------------------------------------------------

LRESULT CBitmapSlider::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Lets other code move the focus here by message, with the same focus look a press gives.
  if (msg == WM_FADER_TAKE_FOCUS) {
    TakeFocus();
    return 0;
  }
  return CWindow::OnMessage(msg, wParam, lParam);
}

void CBitmapSlider::TakeFocus() {
  setFocus(Qt::OtherFocusReason);
  m_focusLook = true;
  update();
}

void CBitmapSlider::OnTimer(UINT id) {
  // Posts at most one WM_SLIDER_MOVING per timer tick, and only if the thumb moved since the last
  // one.
  if (id != kMoveTimer || !m_moved) return;
  PostToOwner(WM_SLIDER_MOVING);
  m_moved = false;
}

void CBitmapSlider::OnSetFocus(QWidget* /*oldFocus*/) {
  // The buddy edit shows as active while the fader has the focus, and the owner gets a moving
  // notice with the current position.
  if (m_buddy) m_buddy->SetActive(TRUE);
  m_focusLook = true;
  PostToOwner(WM_SLIDER_MOVING);
  update();
}

void CBitmapSlider::OnKillFocus(QWidget* /*newFocus*/) {
  m_focusLook = false;
  if (m_buddy) m_buddy->SetActive(FALSE);
  update();
}

// ---- Mouse, wheel and keys ----------------------------------------------------------

void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  // A disabled fader ignores the press completely (no focus, no capture).
  if (!IsEnabled()) return;
  m_pressed = true;
  TakeFocus();
  m_dragging = true;
  const int y = event->position().toPoint().y();
  const CFaderGeometry g = Geometry();
  const int thumbCentre = g.Pos2Pixel(m_pos);
  const int offset = y - thumbCentre;
  // Example: with a 20 px thumb centred at row 100, a press at 106 keeps an offset of 6, while a
  // press at 115 gets 0.
  m_grabOffset = std::abs(offset) <= g.thumbHeight / 2 ? offset : 0;
  const int row = PointerRow(y);
  if (row != thumbCentre) {
    // A press beside the thumb moves one step toward it and starts no drag.
    const int step = g.Pixel2Pos(row) < m_pos ? -1 : 1;
    if (MovePos(m_pos + step)) m_moved = true;
    m_dragging = false;
  }
  // The timer also runs for a single-step press; the release stops it and posts WM_SLIDER_MOVED.
  SetTimer(kMoveTimer, kMoveTimerMs);
  update();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (m_dragging && IsEnabled()) {
    const CFaderGeometry g = Geometry();
    const int row = PointerRow(point.y());
    // Moves only when the pointer row is off the thumb centre, and marks the move for the next
    // timer tick.
    if (row != g.Pos2Pixel(m_pos) && MovePos(g.Pixel2Pos(row))) m_moved = true;
    return;
  }
  // Without a drag, moves go to the move notifier instead.
  m_moveNotice.OnMouseMove(*this, point, MouseKeyFlags(event));
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mouseReleaseEvent(event);
  // A drag whose fader was disabled meanwhile ends here too (OnCancelMode).
  if (!m_pressed) return;
  m_pressed = false;
  m_dragging = false;
  update();
  PostToOwner(WM_SLIDER_MOVED);
  m_moved = false;
  KillTimer(kMoveTimer);
}

void CBitmapSlider::wheelEvent(QWheelEvent* event) {
  // A disabled fader ignores the wheel: no move and no notice.
  if (!IsEnabled()) return event->ignore();
  const int delta = event->angleDelta().y();
  // Turning the wheel down raises the position, and turning it up lowers it.
  if (delta == -kWheelNotch) MovePos(m_pos + 1);
  if (delta == kWheelNotch) MovePos(m_pos - 1);
  PostToOwner(WM_SLIDER_MOVED);
  event->accept();
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event) {
  if (!IsEnabled()) return CWindow::keyPressEvent(event);
  int target = 0;
  switch (VirtualKeyFromQt(event->key())) {
    // Page keys step by m_pageStep, End goes to the maximum and Home to 0; MovePos clamps each
    // target.
    case VK_PRIOR: target = m_pos - m_pageStep; break;
    case VK_NEXT: target = m_pos + m_pageStep; break;
    case VK_END: target = m_geometry.maximum; break;
    case VK_HOME: target = 0; break;
    case VK_RIGHT:
    case VK_DOWN: target = m_pos + 1; break;
    case VK_LEFT:
    case VK_UP: target = m_pos - 1; break;
    default: return CWindow::keyPressEvent(event);
  }
  MovePos(target);
  // Every handled key posts WM_SLIDER_MOVED, even when the position was already at its limit.
  PostToOwner(WM_SLIDER_MOVED);
  event->accept();
}

// ---- Painting -------------------------------------------------------------------------

CBitmapSlider::ThumbShown CBitmapSlider::CurrentThumb() const {
  if (m_thumb.IsLoaded() && IsEnabled()) {
    // The active thumb shows while dragging or with the focus look, and only when an active image
    // exists.
    const bool active = !m_activeThumbPix.isNull() && (m_dragging || m_focusLook);
    return active ? ThumbShown::Active : ThumbShown::Normal;
  }
  // A loaded disabled image also shows for an enabled fader that has no normal thumb.
  if (!m_disabledThumbPix.isNull()) return ThumbShown::Disabled;
  return m_thumb.IsLoaded() ? ThumbShown::Dimmed : ThumbShown::None;
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool seeThrough = m_channelTransparent || !m_channel.IsLoaded();
  // The dotted focus frame is drawn only when the channel is transparent or absent; the channel
  // and thumb then paint over it.
  if (seeThrough && m_drawFocusRect && m_focusLook && IsEnabled()) {
    painter.setPen(QPen(CImageGenerator::Accent(), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  PaintChannel(painter);
  PaintThumb(painter);
}

void CBitmapSlider::PaintChannel(QPainter& painter) {
  if (!m_channel.IsLoaded()) return;
  if (m_activeChannel.IsLoaded() && IsEnabled()) {
    // Splits at the thumb centre: with height 200 and centre 80, rows 0 to 79 show the active
    // image and rows 80 to 199 show the channel.
    const int centre = std::clamp(Geometry().Pos2Pixel(m_pos), 0, height());
    painter.save();
    painter.setClipRect(QRect(0, centre, width(), height() - centre));
    painter.drawPixmap(0, 0, m_channelBelowThumbPix);
    painter.setClipRect(QRect(0, 0, width(), centre));
    painter.drawPixmap(0, 0, m_activeAboveThumbPix);
    painter.restore();
    return;
  }
  painter.drawPixmap(0, 0, m_channelPix);
}

void CBitmapSlider::PaintThumb(QPainter& painter) {
  const QPoint at(m_marginLeft, Geometry().ThumbTop(m_pos));
  switch (CurrentThumb()) {
    case ThumbShown::Normal: painter.drawPixmap(at, m_thumbPix); break;
    case ThumbShown::Active: painter.drawPixmap(at, m_activeThumbPix); break;
    case ThumbShown::Disabled: painter.drawPixmap(at, m_disabledThumbPix); break;
    case ThumbShown::Dimmed:
      // Opacity is set back to 1.0 afterwards, so later drawing is not faded.
      painter.setOpacity(kDimmedThumbOpacity);
      painter.drawPixmap(at, m_thumbPix);
      painter.setOpacity(1.0);
      break;
    case ThumbShown::None: break;
  }
}
