/*
 * Shows a cell's clipped text in a pop-up over the cell. Show maps the cell to screen coordinates,
 * sizes the tip to its text and grabs the mouse. Moves inside the hover rectangle keep the tip up.
 * Any other move, a press or a key hides it and is posted on to the window underneath, and the
 * release of a forwarded press goes to that same window. PreTranslateMessage handles presses and
 * keys, the Qt handlers handle moves and releases, and Show does nothing until Create has run.
 */
#include "TitleTip.h"

#include "platform/Messages.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/WindowStyles.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CTitleTip::CTitleTip() : CWindow(nullptr) {
  // Tool-tip and stay-on-top flags, with no activation, let the tip float over the grid while
  // keyboard focus stays in the grid.
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // Moves reach it without a button down, to tell when the mouse has left.
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
}

CTitleTip::~CTitleTip() = default;

BOOL CTitleTip::Create(QWidget* parent) {
  m_pParentWnd = parent;
  m_bCreated = true;
  hide();
  return TRUE;
}

void CTitleTip::Show(QRect titleRect, const std::string& text, int xOffset, const QRect* hoverRect,
                     const LOGFONT* font) {
  // The hover rectangle is stored even while a tip is already up, so moving to another cell
  // updates where the mouse keeps the tip.
  if (titleRect.isEmpty() || !m_bCreated || !m_pParentWnd) return;
  const QRect hover = hoverRect ? *hoverRect : titleRect;
  // Kept on the screen, where the tip's own position does not matter.
  m_rectHover = QRect(m_pParentWnd->mapToGlobal(hover.topLeft()), hover.size());
  // Nothing new is shown while a tip is visible, or while the application has no focus widget.
  if (isVisible() || !QApplication::focusWidget()) return;

  const QRect screenTitle(m_pParentWnd->mapToGlobal(titleRect.topLeft()), titleRect.size());
  // The spaces on either side give the text a margin inside the border.
  m_text = QStringLiteral(" ") + QString::fromStdString(text) + QStringLiteral(" ");
  m_font = font ? QFontFromLogFont(*font) : m_pParentWnd->font();
  const int textWidth = QFontMetrics(m_font).horizontalAdvance(m_text);
  const int left = screenTitle.left() + xOffset;
  // Example: cell left 100, width 80, xOffset 4, text 90 wide. Left becomes 104 and the end 198,
  // which is past 176, so the tip shows. A text 60 wide ends at 168 and shows nothing.
  const int width = textWidth + xOffset;
  // Only a text that does not fit into its cell is shown.
  if (left + width <= screenTitle.left() + screenTitle.width() - xOffset) return;
  setGeometry(QRect(left, screenTitle.top(), width, screenTitle.height()));
  show();
  raise();
  update();
  // With the mouse grabbed, every move reaches mouseMoveEvent even outside the tip, which is how
  // leaving the hover rectangle is noticed.
  grabMouse();
}

void CTitleTip::Hide() {
  if (!m_bCreated) return;
  // The grab is released only when this tip holds it, so another widget's grab stays untouched.
  if (QWidget::mouseGrabber() == this) releaseMouse();
  hide();
}

QWidget* CTitleTip::WindowUnder(QPoint screenPoint) const {
  QWidget* under = QApplication::widgetAt(screenPoint);
  if (!under || under == this) under = m_pParentWnd;
  return under;
}

void CTitleTip::ForwardMouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                             Qt::KeyboardModifiers modifiers, QPoint screenPoint) {
  // The tip is hidden before the target is looked for, so the window found is the one beneath it.
  Hide();
  QWidget* target = WindowUnder(screenPoint);
  if (!target) return;
  // Remembered so mouseReleaseEvent sends the matching release to the same window, even if the
  // mouse has moved elsewhere.
  if (type == QEvent::MouseButtonPress) m_pressTarget = target;
  const QPointF local = target->mapFromGlobal(QPointF(screenPoint));
  // Posted rather than sent, so the copy is handled later from the event loop, after this handler
  // returns.
  QApplication::postEvent(target, new QMouseEvent(type, local, QPointF(screenPoint), button, buttons, modifiers));
}

void CTitleTip::mouseMoveEvent(QMouseEvent* event) {
  const QPoint screen = event->globalPosition().toPoint();
  // Moves inside the hover rectangle are swallowed; the first one outside hides the tip and is
  // passed on.
  if (m_rectHover.contains(screen)) return;
  ForwardMouse(QEvent::MouseMove, Qt::NoButton, event->buttons(), event->modifiers(), screen);
}

void CTitleTip::mouseReleaseEvent(QMouseEvent* event) {
  // The release of a click passed on goes where its press went.
  QWidget* target = m_pressTarget;
  // Cleared, so a later release with no forwarded press is dropped.
  m_pressTarget = nullptr;
  if (!target) return;
  const QPointF screen = event->globalPosition();
  QApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, target->mapFromGlobal(screen), screen,
                                                  event->button(), event->buttons(), event->modifiers()));
}

BOOL CTitleTip::PreTranslateMessage(MSG* pMsg) {
  // Only messages aimed at the tip itself are handled here.
  if (pMsg->hwnd != this) return FALSE;
  switch (pMsg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const Qt::MouseButton button = pMsg->message == WM_LBUTTONDOWN   ? Qt::LeftButton
                                     : pMsg->message == WM_RBUTTONDOWN ? Qt::RightButton
                                                                       : Qt::MiddleButton;
      ForwardMouse(QEvent::MouseButtonPress, button, button, pMsg->modifiers, pMsg->pt);
      return TRUE;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Hide();
      if (m_pParentWnd) {
        // Keys go to the grid, not to the window under the mouse.
        QApplication::postEvent(m_pParentWnd, new QKeyEvent(QEvent::KeyPress, pMsg->qtKey, pMsg->modifiers));
      }
      return TRUE;
    default: break;
  }
  // Any other message while the application has no focus widget hides the tip and is consumed.
  if (!QApplication::focusWidget()) {
    Hide();
    return TRUE;
  }
  return FALSE;
}

void CTitleTip::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setFont(m_font);
  painter.setPen(palette().color(QPalette::ToolTipText));
  painter.drawText(QRect(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
  painter.setPen(palette().color(QPalette::Shadow));
  // The size minus one keeps the right and bottom edges of the outline inside the widget.
  painter.drawRect(0, 0, width() - 1, height() - 1);
}
