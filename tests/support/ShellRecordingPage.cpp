// Built only where the window layer is (the sanitizer builds have no Qt).
#if __has_include(<QApplication>)
#include "support/ShellRecordingPage.h"

#include <algorithm>

CShellRecordingPage::CShellRecordingPage(QWidget* parent, std::string name, Log* log)
    : CWindow(parent), m_name(std::move(name)), m_log(log) {}

PageFactory CShellRecordingPage::Factory(std::string name, Log* log, CShellRecordingPage** built) {
  // The lambda keeps copies of `name`, `log` and `built`. Each call makes a new page parented to
  // `host`, and `*built` is overwritten each time, so it ends up holding the last one.
  return [name, log, built](QWidget* host, IViewServices&, CKTV_Data*) -> IViewPage* {
    auto* page = new CShellRecordingPage(host, name, log);
    if (built) *built = page;
    return page;
  };
}

void CShellRecordingPage::Note(const std::string& hook) {
  // The page's own list keeps the hook without the name. The shared log adds the name as a prefix,
  // so several pages can write to one log.
  m_own.push_back(hook);
  if (m_log) m_log->push_back(m_name + "." + hook);
}

int CShellRecordingPage::Count(const std::string& hook) const {
  // Only whole entries match, so a hook noted with arguments is counted only with those same
  // arguments.
  return static_cast<int>(std::count(m_own.begin(), m_own.end(), hook));
}

#endif
