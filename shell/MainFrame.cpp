#include "shell/MainFrame.h"

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

CMainFrame::CMainFrame() : CWindow(nullptr) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

BOOL CMainFrame::LoadFrame() {
  setGeometry(0, 0, WIDTH, HEIGHT);
  move(0, 0);
  setFixedSize(WIDTH, HEIGHT);
  setWindowTitle(QString::fromStdString(g_strDeviceName));
  OnSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QObject::connect(screen, &QScreen::geometryChanged, this, [this] { OnDisplayChange(); });
  }
  return TRUE;
}

QRect CMainFrame::RegionRect() const {
  return rect().adjusted(REGION_INSET, REGION_INSET, -REGION_INSET, -REGION_INSET);
}

void CMainFrame::OnSize() {
  const bool shownWhole = !isMinimized();
  if (shownWhole && (g_nAppMode == 1 || g_nAppMode == 2)) {
    setWindowTitle(QString::fromStdString(g_strDeviceName));
  }
  setMask(QRegion(RegionRect()));
}

void CMainFrame::OnDisplayChange() {
  setFixedSize(DISPLAY_CHANGE_WIDTH, DISPLAY_CHANGE_HEIGHT);
  setGeometry(0, 0, DISPLAY_CHANGE_WIDTH, DISPLAY_CHANGE_HEIGHT);
  move(0, 0);
  show();
  raise();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_closeHandler) m_closeHandler();
  event->accept();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  CWindow::resizeEvent(event);
  OnSize();
}

void CMainFrame::changeEvent(QEvent* event) {
  CWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) OnSize();
}
