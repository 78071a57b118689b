/*
 * A skinned push, check or radio button: SetSkin loads the images from the image store and turns
 * an optional mask into the window region, and CurrentSkin chooses which image the face shows from
 * the enabled, pressed, checked, hover and focus state. Check state goes through OnMessage, so
 * clicks and space keys send BM_SETCHECK to the button itself, and a radio that becomes checked
 * posts WM_SKIN_UNCHECK to the rest of its dialog group. Press, move, release and focus events
 * keep m_buttonDown, m_pushed and m_tracking in step, and paintEvent draws the chosen image
 * through DrawSkin, then edge, focus rectangle and caption.
 */
#include "xSkinButton.h"

#include "BitmapDraw.h"
#include "ButtonMessages.h"
#include "ControlStyle.h"
#include "DialogGroup.h"

#include "platform/qt/Cursors.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/WindowStyles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The classic 3-D colours of edges and etched captions.
const QColor kEdgeHighlight(255, 255, 255);
const QColor kEdgeLight(227, 227, 227);
const QColor kEdgeShadow(160, 160, 160);
const QColor kEdgeDarkShadow(105, 105, 105);
// Grey of a disabled caption, drawn over a white copy offset by one pixel.
const QColor kGrayText(109, 109, 109);

// A zero id gives a null image, which the rest of the code reads as no skin.
QImage LoadSkinImage(UINT id) { return id ? CImageStore::Instance().Image(static_cast<int>(id)) : QImage(); }

// Opaque where the mask has a colour other than the transparent one.
QImage MaskAlpha(const QImage& mask, QRgb transparent) {
  QImage alpha(mask.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x)
      alpha.setPixel(x, y, (mask.pixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF) ? 0 : 0xFF000000);
  return alpha;
}

// White is the mask colour that is cut out.
constexpr QRgb kMaskTransparent = 0xFFFFFF;

}  // namespace

// Example: a row reading clear, clear, opaque, opaque, clear, opaque in a mask 6 wide gives runs
// at x 2 width 2 and at x 5 width 1.
std::vector<QRect> MaskRuns(const QImage& mask, QRgb transparent) {
  std::vector<QRect> runs;
  const QRgb clear = transparent & 0xFFFFFF;
  for (int y = mask.height() - 1; y >= 0; --y) {
    int start = -1;
    for (int x = 0; x < mask.width(); ++x) {
      const bool opaque = (mask.pixel(x, y) & 0xFFFFFF) != clear;
      if (opaque && start < 0) start = x;
      if (!opaque && start >= 0) {
        runs.emplace_back(start, y, x - start, 1);
        start = -1;
      }
    }
    // A run still open at the row's end closes at the mask width.
    if (start >= 0) runs.emplace_back(start, y, mask.width() - start, 1);
  }
  return runs;
}

CxSkinButton::CxSkinButton(QWidget* parent, int id) : CWindow(parent, id), m_captionFont(MakeFont("Arial", 18, 500)) {
  // Always the program's hand: it is built in, so the pointer never vanishes.
  setCursor(LoadProgramCursor(IDC_HAND_CURSOR));
  setMouseTracking(true);
  // Strong focus lets the button take focus by tab or click, which the space keys and the focus
  // skin need.
  setFocusPolicy(Qt::StrongFocus);
}

void CxSkinButton::PreSubclassWindow() {
  // The kind is read before the type bits are overwritten with BS_OWNERDRAW, after which the style
  // no longer holds it.
  m_kind = ButtonKindFromStyle(GetStyle());
  SetStyle((GetStyle() & ~BS_TYPEMASK) | BS_OWNERDRAW);
  update();
}

void CxSkinButton::SetSkin(UINT normal, UINT pressed, UINT hover, UINT disabled, UINT focus, UINT mask, int drawMode,
                           short border, short focusMargin) {
  m_normal = LoadSkinImage(normal);
  m_pressed = LoadSkinImage(pressed);
  m_hoverImage = LoadSkinImage(hover);
  // A disabled id of 0 reuses the normal bitmap.
  m_disabled = LoadSkinImage(disabled ? disabled : normal);
  m_focus = LoadSkinImage(focus);
  m_mask = LoadSkinImage(mask);
  // Out-of-range modes are clamped: -1 becomes DRAW_NORMAL, 5 becomes DRAW_TILE.
  m_drawMode = drawMode < 0 ? DRAW_NORMAL : (drawMode > 1 ? DRAW_TILE : drawMode);
  m_border = border;
  m_focusMargin = focusMargin < 0 ? 0 : focusMargin;
  // Cleared so a region from an earlier mask does not outlive a new skin.
  m_region = QRegion();
  if (!m_mask.isNull()) {
    for (const QRect& run : MaskRuns(m_mask, kMaskTransparent)) m_region += run;
    // Only 1:1 drawing takes the mask's size; the region itself is built from unscaled mask pixels
    // in every mode.
    if (m_drawMode == DRAW_NORMAL) resize(m_mask.size());
  }
  // A mask that leaves nothing keeps the button rectangular.
  if (m_region.isEmpty())
    clearMask();
  else
    setMask(m_region);
  // The parent is repainted because cut-out parts of the button now show it.
  InvalidateParentRect();
  update();
}

COLORREF CxSkinButton::SetTextColor(COLORREF colour) {
  const COLORREF previous = m_textColor;
  m_textColor = colour;
  update();
  return previous;
}

COLORREF CxSkinButton::SetHoverTextColor(COLORREF colour) {
  const COLORREF previous = m_hoverTextColor;
  m_hoverTextColor = colour;
  update();
  return previous;
}

void CxSkinButton::SetToolTipText(const std::string& text) { setToolTip(QString::fromStdString(text)); }

void CxSkinButton::SetToolTipColor(COLORREF text, COLORREF background) {
  // Colours are applied only once a tool tip text exists, so SetToolTipText must come first.
  if (toolTip().isEmpty()) return;
  // The style sheet replaces any style sheet already set on this widget.
  setStyleSheet(QString("QToolTip { color: %1; background-color: %2; }")
                    .arg(ColorFromRef(text).name(), ColorFromRef(background).name()));
}

void CxSkinButton::SetPressRepeat(int value) {
  m_repeat = true;
  m_repeatValue = value;
}

// The hover colour also shows while the button is held.
COLORREF CxSkinButton::CaptionColor() const { return (m_tracking || m_buttonDown) ? m_hoverTextColor : m_textColor; }

CxSkinButton::Skin CxSkinButton::CurrentSkin() const {
  // Example: an enabled, checked button with no pressed image gets SKIN_FACE even when a normal
  // image exists.
  if (!isEnabled()) return m_disabled.isNull() ? SKIN_FACE : SKIN_DISABLED;
  if (m_pushed || m_checked) return m_pressed.isNull() ? SKIN_FACE : SKIN_PRESSED;
  if (m_normal.isNull()) return SKIN_FACE;
  if (m_tracking && !m_hoverImage.isNull()) return SKIN_HOVER;
  if (hasFocus() && !m_focus.isNull()) return SKIN_FOCUS;
  return SKIN_NORMAL;
}

// ---- Check state.

LRESULT CxSkinButton::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case BM_SETCHECK: SetCheckState(wParam != 0); return 0;
    case BM_GETCHECK: return m_checked ? BST_CHECKED : BST_UNCHECKED;
    // Clears the flag without posting to the group, so unchecking never starts a chain of
    // messages.
    case WM_SKIN_UNCHECK:
      if (m_checked) {
        m_checked = false;
        update();
      }
      return 0;
    default: return CWindow::OnMessage(msg, wParam, lParam);
  }
}

void CxSkinButton::SetCheckState(bool checked) {
  const bool was = m_checked;
  // A push-kind button never stays checked.
  m_checked = m_kind == BUTTON_KIND_PUSH ? false : checked;
  // Only an unchecked-to-checked change of a radio posts to the group; the posts arrive after this
  // call returns.
  if (m_kind == BUTTON_KIND_RADIO && m_checked && !was) {
    for (CWindow* other : DialogGroupOf(*this)) {
      if (other != this) PostMessage(other, WM_SKIN_UNCHECK, 0, 0);
    }
  }
  update();
}

// ---- Mouse and keys.

void CxSkinButton::Press() {
  // Hover ends while pressed; it comes back only on a later move that enters without the button
  // held.
  m_tracking = false;
  m_buttonDown = true;
  m_pushed = true;
  if (m_repeat) SetTimer(kRepeatTimer, kRepeatMs);
  update();
}

void CxSkinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mousePressEvent(event);
  Press();
}

void CxSkinButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is a second press.
  if (event->button() != Qt::LeftButton) return CWindow::mouseDoubleClickEvent(event);
  Press();
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return CWindow::mouseReleaseEvent(event);
  const bool over = rect().contains(event->position().toPoint());
  const bool wasDown = m_buttonDown;
  // Sent to itself so the check goes through OnMessage and SetCheckState before BN_CLICKED is
  // sent.
  if (wasDown && over && m_kind == BUTTON_KIND_RADIO) Send(BM_SETCHECK, BST_CHECKED, 0);
  m_buttonDown = false;
  m_pushed = false;
  // Killed whether or not repeat was on.
  KillTimer(kRepeatTimer);
  update();
  if (wasDown && over && isEnabled()) NotifyParent(BN_CLICKED);
}

void CxSkinButton::mouseMoveEvent(QMouseEvent* event) {
  const bool over = rect().contains(event->position().toPoint());
  // While held, m_pushed follows whether the mouse is inside, so dragging off shows the raised
  // look and a release outside sends no click.
  if (m_buttonDown) {
    // The pressed look follows the mouse while the button is held.
    if (over != m_pushed) {
      m_pushed = over;
      update();
    }
  } else if (!m_tracking && over) {
    m_tracking = true;
    update();
  }
  CWindow::mouseMoveEvent(event);
}

void CxSkinButton::OnMouseLeave() {
  m_tracking = false;
  update();
}

void CxSkinButton::keyPressEvent(QKeyEvent* event) {
  // Only a first, non-repeated space press acts; a check-kind button toggles and a radio-kind
  // button checks, while a push-kind button changes nothing here.
  if (event->key() != Qt::Key_Space || event->isAutoRepeat()) return CWindow::keyPressEvent(event);
  if (m_kind == BUTTON_KIND_CHECK) Send(BM_SETCHECK, m_checked ? BST_UNCHECKED : BST_CHECKED, 0);
  if (m_kind == BUTTON_KIND_RADIO) Send(BM_SETCHECK, BST_CHECKED, 0);
}

void CxSkinButton::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Space || event->isAutoRepeat()) return CWindow::keyReleaseEvent(event);
  // Each non-repeated space release notifies BN_CLICKED, whatever the kind.
  NotifyParent(BN_CLICKED);
}

void CxSkinButton::focusInEvent(QFocusEvent* event) {
  CWindow::focusInEvent(event);
  update();
}

void CxSkinButton::focusOutEvent(QFocusEvent* event) {
  // Losing the focus ends a press (and its repeat) without a click.
  if (m_buttonDown) {
    m_buttonDown = false;
    m_pushed = false;
    KillTimer(kRepeatTimer);
  }
  update();
  CWindow::focusOutEvent(event);
}

void CxSkinButton::OnTimer(UINT id) {
  if (id != kRepeatTimer) return CWindow::OnTimer(id);
  // The same SetPressRepeat value rides in each tick, with the control id in wParam.
  PostToParent(WM_SKIN_REPEAT, static_cast<WPARAM>(GetDlgCtrlID()), m_repeatValue);
}

// ---- Painting.

void CxSkinButton::DrawSkin(QPainter& painter, const QImage& skin, const QRect& r) const {
  if (m_drawMode == DRAW_TILE) {
    painter.save();
    painter.setClipRect(r);
    // CurrentSkin hands over only non-null images, so the tile steps are positive; the clip trims
    // the last row and column of tiles.
    for (int y = r.top(); y <= r.bottom(); y += skin.height())
      for (int x = r.left(); x <= r.right(); x += skin.width()) painter.drawImage(x, y, skin);
    painter.restore();
    return;
  }
  const bool stretch = m_drawMode == DRAW_STRETCH;
  // The skin is composed off-screen so the mask can cut it before anything reaches the widget.
  QImage layer(r.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter p(&layer);
    if (stretch)
      p.drawImage(layer.rect(), skin);
    else
      p.drawImage(0, 0, skin);
    if (!m_mask.isNull()) {
      // White in the mask lets the parent through.
      p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      const QImage alpha = MaskAlpha(m_mask, kMaskTransparent);
      if (stretch)
        p.drawImage(layer.rect(), alpha);
      else
        p.drawImage(0, 0, alpha);
    }
  }
  painter.drawImage(r.topLeft(), layer);
}

void CxSkinButton::DrawEdge(QPainter& painter, const QRect& r, bool sunken) const {
  const QColor outerLight = sunken ? kEdgeShadow : kEdgeLight;
  const QColor outerDark = sunken ? kEdgeHighlight : kEdgeDarkShadow;
  const QColor innerLight = sunken ? kEdgeDarkShadow : kEdgeHighlight;
  const QColor innerDark = sunken ? kEdgeLight : kEdgeShadow;
  auto frame = [&painter](const QRect& f, const QColor& light, const QColor& dark) {
    painter.setPen(light);
    painter.drawLine(f.topLeft(), f.topRight());
    painter.drawLine(f.topLeft(), f.bottomLeft());
    painter.setPen(dark);
    painter.drawLine(f.bottomLeft(), f.bottomRight());
    painter.drawLine(f.topRight(), f.bottomRight());
  };
  // Two one-pixel frames; sunken swaps the light and dark colours so the edge looks pressed in.
  frame(r, outerLight, outerDark);
  frame(r.adjusted(1, 1, -1, -1), innerLight, innerDark);
}

void CxSkinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  // The caption is inset by the focus margin plus 2 on each side: a margin of 3 leaves 5 pixels.
  QRect captionRect = r.adjusted(m_focusMargin + 2, 0, -(m_focusMargin + 2), 0);
  const QString caption = QString::fromStdString(GetWindowText());
  const int textFlags = DrawTextFlagsToQt(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const Skin skin = CurrentSkin();
  // The array follows the Skin enum order; its null first entry stands for SKIN_FACE, which is
  // filled instead of drawn.
  const QImage* images[] = {nullptr, &m_normal, &m_pressed, &m_hoverImage, &m_focus, &m_disabled};
  if (skin == SKIN_FACE)
    painter.fillRect(r, ButtonFaceColour());
  else
    DrawSkin(painter, *images[skin], r);

  if (!isEnabled()) {
    if (m_border) DrawEdge(painter, r, false);
    // An etched caption in the window's own font.
    if (m_checked) captionRect.translate(1, 1);
    // The white copy goes at the caption's position and the grey copy one pixel up and left, in
    // the window's font rather than the caption font.
    painter.setPen(kEdgeHighlight);
    painter.drawText(captionRect, textFlags, caption);
    painter.setPen(kGrayText);
    painter.drawText(captionRect.translated(-1, -1), textFlags, caption);
    return;
  }
  const bool down = m_pushed || m_checked;
  // A held or checked button moves its caption 1 pixel right and down.
  if (down) captionRect.translate(1, 1);
  if (m_border) DrawEdge(painter, r, down);
  if (hasFocus() && m_focusMargin > 0) {
    painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
    // A 100 by 30 button with a margin of 3 gets the dotted rectangle from (3,3) to (95,25).
    painter.drawRect(r.adjusted(m_focusMargin, m_focusMargin, -m_focusMargin - 1, -m_focusMargin - 1));
  }
  painter.setFont(m_captionFont);
  painter.setPen(ColorFromRef(CaptionColor()));
  painter.drawText(captionRect, textFlags, caption);
}
