#include "shell/MainFrame.h"

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ModalPresenter.h"
#include "shell/CaptionView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTimer>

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
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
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

// Every modal window ends unanswered first. An open exit question then
// returns inside this window's closeEvent, which goes on closing; any other
// window's run returns to the code that opened it, and the close comes once
// that code has finished (the link is not shut down under code that still
// runs a dialog).
void CMainFrame::CloseWithoutQuestion() {
  m_bCloseWithoutQuestion = true;
  EndModalWindowsForExit();
  if (!m_bAsking) CloseOnceNoModalRuns();
}

void CMainFrame::CloseOnceNoModalRuns() {
  if (CDialogWindow::RunningModals().empty() && !QApplication::activeModalWidget()) {
    close();
    return;
  }
  QTimer::singleShot(0, this, [this] { CloseOnceNoModalRuns(); });
}

// The application's quit closes every window before it ends the program:
// nobody asked this window to close, so it does not ask either.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) m_bCloseWithoutQuestion = true;
  return CWindow::eventFilter(watched, event);
}

bool CMainFrame::MayClose() {
  if (m_bCloseWithoutQuestion || (qGuiApp && qGuiApp->isSavingSession()) || !m_exitQuestion) return true;
  if (m_bAsking) return false;
  m_bAsking = true;
  const bool goOn = m_exitQuestion();
  m_bAsking = false;
  // A termination signal during the question overrides its answer.
  return goOn || m_bCloseWithoutQuestion;
}

bool CMainFrame::OnCommand(int id, UINT code) {
  switch (id) {
    case ID_OPEN_MODE1: OnOpenMode1(); return true;
    case ID_OPEN_MODE2: OnOpenMode2(); return true;
    case ID_OPEN_START_PAGE: OnOpenStartPage(); return true;
    default: return m_pHost ? m_pHost->OnAppCommand(id) : CWindow::OnCommand(id, code);
  }
}

// Both modes open the editor from the application's one document template
// and run the view's first display before it shows.
void CMainFrame::OpenEditorInMode(int mode) {
  if (!m_pHost) return;
  m_pHost->CloseDocument();
  g_nAppMode = mode;
  g_bChinese = 0;
  m_pHost->OpenEditorDocument();
  setWindowTitle(QString::fromStdString(g_strDeviceName));
}

void CMainFrame::OnOpenStartPage() {
  if (!m_pHost) return;
  m_pHost->CloseDocument();
  m_pHost->OpenStartPageDocument();
  setWindowTitle(QString::fromStdString(g_strDeviceName));
}

// The close handler shuts the link down (once, however often it runs).
void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!MayClose()) return event->ignore();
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
