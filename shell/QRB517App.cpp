#include "shell/QRB517App.h"

#include "controls/ControlServices.h"
#include "model/DataDefine.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "platform/qt/Edit.h"
#include "platform/qt/FontGate.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/ResourceScript.h"
#include "platform/ThreadName.h"
#include "shell/AboutDlg.h"
#include "shell/CaptionView.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"
#include "platform/qt/MessageBoxQueue.h"
#include "shell/MessageBoxRules.h"
#include "shell/QRB517View.h"
#include "shell/RegistrationSwitch.h"
#include "shell/ShellArt.h"
#include "shell/ShellServices.h"
#include "shell/SplashWnd.h"
#include "shell/SharedObjects.h"
#include "shell/StartupTrace.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <csignal>
#include <utility>

namespace {
CQRB517App* s_app = nullptr;
}

CQRB517App::CQRB517App(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) { s_app = this; }

CQRB517App::~CQRB517App() {
  ExitInstance();
  if (m_bFontGateSet) CFontGate::Set(nullptr);  // the wait may refer to what ends with the caller
  if (s_app == this) s_app = nullptr;
}

CQRB517App* CQRB517App::Instance() { return s_app; }

bool CQRB517App::InitSockets() {
  // A write to a device that dropped the connection must not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

BOOL CQRB517App::InitInstance() {
  CStartupTrace::Record("command-line");
  if (m_beforeFirstText) {
    CFontGate::Set(std::exchange(m_beforeFirstText, nullptr));
    m_bFontGateSet = true;
  }
  CSplashWnd::EnableSplashScreen(TRUE);  // the command line's splash switch; no splash is shown
  InstallControlServices();
  m_pServices = std::make_unique<CShellServices>(*this);
  SetShellServices(m_pServices.get());
  CStartupTrace::Record("sockets");
  if (!(m_socketsInit ? m_socketsInit() : InitSockets())) {
    // The program speaks English: the English warning caption.
    DoMessageBox(CResourceScript::Instance().LoadString(IDS_SOCKETS_FAILED, false), MB_OK, MSG_WARNING_EN);
    return FALSE;
  }
  CStartupTrace::Record("registration-switch");
  if (!InitATL()) return FALSE;
  // The screen is laid out at 96 dpi: scaling is off (set before the
  // application object) and fonts are made by pixel size.
  CStartupTrace::Record("dpi-96");
  CStartupTrace::Record("performance-frequency");
  g_liPerfFreq = 1'000'000'000;
  CStartupTrace::Record("device-defaults");
  const bool documentStarted = m_pendingDocument.valid();  // the defaults were set before it
  if (!documentStarted) InitDeviceData();
  CStartupTrace::Record("fonts");
  CreateSharedFonts();
  CStartupTrace::Record("language");
  g_nSystemLCID = SystemLocaleId();
  g_bChinese = 0;
  CStartupTrace::Record("brush");
  CreateBackgroundBrush();
  // Every global the model reads is set by now, and nothing sets one until
  // the first document takes the model.
  if (!documentStarted) m_pendingDocument = BuildDocumentOnHelper();
  CStartupTrace::Record("role-menu");
  CreateRoleMenu();
  CStartupTrace::Record("main-frame");
  m_pMainFrame = std::make_unique<CMainFrame>();
  if (!m_pMainFrame->LoadFrame()) return FALSE;
  m_pMainFrame->SetExitQuestion([this] { return !m_pView || m_pView->ConfirmExit(); });
  m_pMainFrame->SetDocumentHost(this);
  m_pMainFrame->SetCloseHandler([this] {
    if (m_pView) m_pView->ShutdownLinkOnce();
    // The main window's close ends the program, whatever other window
    // (the transfer dialog) is still up.
    QCoreApplication::quit();
  });
  CStartupTrace::Record("icon");
  CShellArt::RegisterAll();
  if (m_imagesDrawnBefore) CImageStore::Instance().OfferDrawn(std::exchange(m_imagesDrawnBefore, nullptr));
  const QIcon icon(CImageStore::Instance().Bitmap(IDI_SMALL_ICON));
  QApplication::setWindowIcon(icon);
  m_pMainFrame->setWindowIcon(icon);
  CStartupTrace::Record("first-document");
  // The first screen's fields show their text without laying it out until
  // the screen is painted (the view makes them then).
  CEdit::SetBoxesWait(true);
  if (!OpenFirstDocument()) return FALSE;
  CStartupTrace::Record("show");
  RemoveMenuAndShow();
  CStartupTrace::Record("init-instance-done");
  return TRUE;
}

CQRB517App::StartedDocument CQRB517App::BuildDocumentOnHelper() {
  return std::async(std::launch::async, [] {
    NameThisThread("ktv-document");
    return std::make_unique<CQRB517Doc>();
  });
}

CQRB517App::StartedDocument CQRB517App::StartFirstDocument() {
  InitDeviceData();
  return BuildDocumentOnHelper();
}

BOOL CQRB517App::InitATL() {
  switch (ScanRegistrationSwitch(m_arguments)) {
    case RegistrationSwitch::Register:
    case RegistrationSwitch::Unregister:
      // Nothing to register: the program ends without a window.
      m_bEndedBySwitch = true;
      return FALSE;
    case RegistrationSwitch::None: break;
  }
  return TRUE;
}

BOOL CQRB517App::OpenFirstDocument() {
  m_pDocument = m_pendingDocument.valid() ? m_pendingDocument.get() : std::make_unique<CQRB517Doc>();
  m_pDocument->OnNewDocument();
  m_pChildFrame = new CChildFrame(m_pMainFrame.get());
  m_pView = new CQRB517View(m_pDocument.get(), m_pChildFrame);
  m_pView->OnInitialUpdate();
  m_pChildFrame->FitToView(m_pView->size());
  return TRUE;
}

void CQRB517App::RemoveMenuAndShow() { m_pMainFrame->show(); }

// ---- The document the main frame's commands replace ----------------------------------

CChildFrame* CQRB517App::NewChildFrame() {
  m_pChildFrame = new CChildFrame(m_pMainFrame.get());
  return m_pChildFrame;
}

// The command that closes the document may come from inside one of its own
// windows (a start-page button): the frame and its view go once that
// handler has returned, and the document with them.
void CQRB517App::CloseDocument() {
  if (m_pView) m_pView->ShutdownLinkOnce();
  if (m_pChildFrame) {
    m_pChildFrame->hide();
    CQRB517Doc* document = m_pDocument.release();
    QObject::connect(m_pChildFrame, &QObject::destroyed, [document] { delete document; });
    m_pChildFrame->deleteLater();
  }
  m_pDocument.reset();
  m_pChildFrame = nullptr;
  m_pView = nullptr;
  m_pStartPage = nullptr;
}

CQRB517View* CQRB517App::OpenEditorDocument() {
  if (!m_pMainFrame) return nullptr;
  m_pDocument = std::make_unique<CQRB517Doc>();
  m_pDocument->OnNewDocument();
  CChildFrame* frame = NewChildFrame();
  m_pView = new CQRB517View(m_pDocument.get(), frame);
  m_pView->OnInitialUpdate();
  frame->FitToView(m_pView->size());
  frame->show();
  frame->raise();
  return m_pView;
}

CCaptionView* CQRB517App::OpenStartPageDocument() {
  if (!m_pMainFrame) return nullptr;
  m_pDocument = std::make_unique<CQRB517Doc>();
  m_pDocument->OnNewDocument();
  CChildFrame* frame = NewChildFrame();
  m_pStartPage = new CCaptionView(frame);
  m_pStartPage->OnInitialUpdate();
  // The page fills the frame, as a maximised view fills its frame.
  m_pStartPage->setGeometry(QRect(QPoint(0, 0), m_pMainFrame->size()));
  frame->FitToView(m_pStartPage->size());
  frame->show();
  frame->raise();
  m_pStartPage->show();
  return m_pStartPage;
}

bool CQRB517App::OnAppCommand(int id) {
  if (id != static_cast<int>(ID_APP_ABOUT)) return false;
  OnAppAbout();
  return true;
}

void CQRB517App::OnAppAbout() {
  CAboutDlg about(m_pMainFrame.get());
  about.DoModal();
}

void CQRB517App::CloseMainWindow() {
  if (m_pMainFrame) {
    m_pMainFrame->CloseWithoutQuestion();
  } else if (QCoreApplication::instance()) {
    QCoreApplication::quit();
  }
}

int CQRB517App::ExitInstance() {
  if (m_bExited) return 0;
  m_bExited = true;
  CEdit::SetBoxesWait(false);
  if (m_pView) m_pView->ShutdownLinkOnce();
  m_pMainFrame.reset();  // the child frame, the view and its pages go with it
  m_pView = nullptr;
  m_pStartPage = nullptr;
  m_pChildFrame = nullptr;
  m_pDocument.reset();
  DestroyRoleMenu();
  if (GetShellServices() == m_pServices.get()) SetShellServices(nullptr);
  m_pServices.reset();
  CStartupTrace::Record("exit-instance");
  return 0;
}

std::string CQRB517App::AppTitle() {
  const std::string title = CResourceScript::Instance().LoadString(IDS_APP_TITLE, false);
  return title.empty() ? g_strAppTitle : title;
}

int CQRB517App::DoMessageBox(const std::string& text, UINT type, int displayCode) {
  MessageBoxRequest request;
  request.text = text;
  request.type = type;
  request.caption = CMessageBoxRules::CaptionOf(displayCode, AppTitle(), g_bChinese != 0);
  request.autoCloseMs = CMessageBoxRules::AutoCloseMsOf(displayCode);
  // A covered window would pass its cover on to a box it owns: the main
  // window takes the box then, and the cover judges it (shell/TransferCover.h).
  return CMessageBoxQueue::Instance().Show(request, [this]() -> QWidget* {
    QWidget* active = QApplication::activeWindow();
    return active && active->isEnabled() ? active : m_pMainFrame.get();
  });
}

int AppMessageBox(const std::string& text, UINT type, int displayCode) {
  if (CQRB517App* app = CQRB517App::Instance()) return app->DoMessageBox(text, type, displayCode);
  MessageBoxRequest request;
  request.text = text;
  request.type = type;
  request.caption = CMessageBoxRules::CaptionOf(displayCode, g_strAppTitle, g_bChinese != 0);
  request.autoCloseMs = CMessageBoxRules::AutoCloseMsOf(displayCode);
  return CMessageBoxQueue::Instance().Show(request);
}

int ShowMsgBox(QWidget* /*owner*/, const std::string& text, const std::string& /*caption*/, UINT type, UINT /*spare*/,
               int displayCode) {
  return AppMessageBox(text, type, displayCode);
}
