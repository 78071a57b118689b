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

#include <algorithm>

int CRecordingMessageBoxPresenter::Show(const MessageBoxRequest& request) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.push_back(request);
    m_deepest = std::max(m_deepest, ++m_open);
  }
  if (whileOpen) whileOpen(request);
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_open;
  if (m_answers.empty()) return TimedOutAnswer(request.type);
  const int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

std::vector<MessageBoxRequest> CRecordingMessageBoxPresenter::Seen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_seen;
}

std::vector<std::string> CRecordingMessageBoxPresenter::Texts() const {
  std::vector<std::string> texts;
  for (const MessageBoxRequest& request : Seen()) texts.push_back(request.text);
  return texts;
}

void CRecordingMessageBoxPresenter::Answer(int answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.push_back(answer);
}

void CRecordingMessageBoxPresenter::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_seen.clear();
  m_answers.clear();
  m_deepest = m_open;
}

int CRecordingMessageBoxPresenter::DeepestNesting() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_deepest;
}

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
