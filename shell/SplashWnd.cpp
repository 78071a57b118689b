/*
 * A splash popup tracked by one static pointer. ShowSplashScreen creates it, and Create loads the
 * bitmap, centres and shows the window, then installs an application-wide event filter and a hide
 * timer. The filter turns input events into MSG codes for PreTranslateAppMessage, which hides the
 * current splash on any key or button press and swallows that event. HideSplashScreen clears the
 * pointer, removes the filter and defers deletion; the destructor clears the pointer too.
 */
#include "shell/SplashWnd.h"

#include "platform/Messages.h"
#include "platform/Trace.h"
#include "platform/qt/InputMessage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// Off until EnableSplashScreen turns it on.
bool s_enabled = false;
// The splash now showing; while it is non-null no other can be created.
CSplashWnd* s_splash = nullptr;

bool EndsSplash(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: return true;
    default: return false;
  }
}

// Called only for NonClientAreaMouseButtonPress events. Any button other than right or middle
// counts as left.
UINT NonClientPressOf(const QEvent* event) {
  switch (static_cast<const QMouseEvent*>(event)->button()) {
    case Qt::RightButton: return WM_NCRBUTTONDOWN;
    case Qt::MiddleButton: return WM_NCMBUTTONDOWN;
    default: return WM_NCLBUTTONDOWN;
  }
}

}  // namespace

void CSplashWnd::EnableSplashScreen(BOOL enable) { s_enabled = enable != FALSE; }

BOOL CSplashWnd::IsSplashEnabled() { return s_enabled ? TRUE : FALSE; }

CSplashWnd* CSplashWnd::Current() { return s_splash; }

BOOL CSplashWnd::ShowSplashScreen(UINT timeoutMs, const std::string& bitmapPath, QWidget* parent) {
  if (!s_enabled || s_splash || bitmapPath.empty()) return FALSE;
  // On failure it is deleted here; on success the window ends itself through deleteLater in
  // HideSplashScreen.
  auto* splash = new CSplashWnd(bitmapPath, parent);
  if (!splash->Create(timeoutMs)) {
    Trace(TraceLevel::Warning, "splash", "Failed to create splash screen.");
    delete splash;
    return FALSE;
  }
  return TRUE;
}

CSplashWnd::CSplashWnd(const std::string& path, QWidget* parent) : CWindow(parent), m_path(path), m_pParent(parent) {
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // Closing does not delete the window; HideSplashScreen's deleteLater does.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

CSplashWnd::~CSplashWnd() {
  if (s_splash == this) s_splash = nullptr;
  qApp->removeEventFilter(this);
}

bool CSplashWnd::Create(UINT timeoutMs) {
  if (!ReloadBitmap()) return false;
  // Set only once the bitmap has loaded, so a failed Create leaves no current splash.
  s_splash = this;
  resize(m_bitmap.size());
  // Centred over the parent, else over the screen.
  const QRect over = m_pParent ? QRect(m_pParent->mapToGlobal(QPoint(0, 0)), m_pParent->size())
                               : (screen() ? screen()->geometry() : QRect(QPoint(0, 0), size()));
  // A parent at (100, 100) sized 800×600 has its centre at (500, 400), so a 400×300 bitmap is
  // placed at (300, 250).
  move(over.center() - QPoint(width() / 2, height() / 2));
  show();
  // repaint paints at once, where update would only queue a paint.
  repaint();
  qApp->installEventFilter(this);
  SetTimer(TIMER_HIDE, timeoutMs);
  return true;
}

BOOL CSplashWnd::ReloadBitmap() {
  QImage image;
  // On failure m_bitmap keeps its old image.
  if (!image.load(QString::fromStdString(m_path)) || image.isNull()) return FALSE;
  m_bitmap = image;
  update();
  return TRUE;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, m_bitmap);
}

void CSplashWnd::OnTimer(UINT id) {
  if (id == TIMER_HIDE) HideSplashScreen();
}

void CSplashWnd::HideSplashScreen() {
  KillTimer(TIMER_HIDE);
  qApp->removeEventFilter(this);
  if (s_splash == this) s_splash = nullptr;
  hide();
  // The parent's top-level window repaints the area the splash covered.
  if (m_pParent) m_pParent->window()->update();
  // The press that ended it may still be on its way through this window.
  deleteLater();
}

BOOL CSplashWnd::PreTranslateAppMessage(const MSG* msg) {
  // With no splash, no message, or a message that does not end it, FALSE lets the message pass on.
  if (!s_splash || !msg || !EndsSplash(msg->message)) return FALSE;
  s_splash->HideSplashScreen();
  return TRUE;
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event) {
  // Each input event passes the filter once for every widget on its way up:
  // only the first pass counts.
  if (s_splash != this) return false;
  MSG msg;
  if (event->type() == QEvent::NonClientAreaMouseButtonPress) {
    msg.message = NonClientPressOf(event);
  } else if (!watched->isWidgetType() || !MessageFromEvent(static_cast<QWidget*>(watched), event, &msg)) {
    return CWindow::eventFilter(watched, event);
  }
  return PreTranslateAppMessage(&msg) != FALSE;
}
