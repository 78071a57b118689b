// Built only where the window layer is (the sanitizer builds have no Qt).
#if __has_include(<QApplication>)
#include "support/ShellTestRig.h"

#include "platform/qt/ModalPresenter.h"
#include "shell/DisplayDlg.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/StartupTrace.h"
#include "support/LinkShrunkTimings.h"
#include "support/QtTestApp.h"

#include <QCoreApplication>

CShellTestRig::CShellTestRig(std::vector<std::string> arguments)
    : m_settings("KTV_SETTINGS_FILE", (m_folder.Path() + "/settings.ini").c_str()),
      m_claims("KTV_USB_CLAIM_DIR", (m_folder.Path() + "/claims").c_str()),
      m_installed(&presenter) {
  // The suites on this rig drive a device that answers; one that makes it
  // fall silent sets ShrunkLinkTimings after.
  GetLinkTimings() = PatientLinkTimings();
  EnsureQApplication();
  CStartupTrace::Clear();
  m_app = std::make_unique<CQRB517App>(std::move(arguments));
}

CShellTestRig::~CShellTestRig() {
  m_app.reset();
  // Posts left for the windows that are gone.
  QCoreApplication::sendPostedEvents();
  // A termination signal refuses modal windows for the rest of the process;
  // the next rig is a program of its own.
  AllowModalWindows();
}

bool CShellTestRig::Start() { return m_app->InitInstance() != FALSE; }

CQRB517View& CShellTestRig::View() { return *m_app->GetView(); }

bool CShellTestRig::StartIntoDataTransmission(bool chinese) {
  if (!Start()) return false;
  CQRB517View& view = View();
  if (chinese) view.SetLanguage(TRUE);
  CDisplayDlg* transfer = view.GetDisplayDlg();
  return PumpUntil([&] { return !view.isEnabled() && transfer->isVisible(); });
}

#endif
