#include "shell/StartupPrefetch.h"

#include "platform/qt/ResourceScript.h"

#include <QFontDatabase>
#include <QThread>

#include <dlfcn.h>

namespace {

// The font library is loaded with the program's window libraries; it is
// asked to read its configuration now, and only if it is there (nothing new
// is loaded).
void LoadFontConfiguration() {
  void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  using InitFunction = int (*)();
  if (auto init = reinterpret_cast<InitFunction>(dlsym(library, "FcInit"))) init();
  dlclose(library);
}

void LoadResourceScript() { CResourceScript::Instance(); }

// The window library takes the first thread that asks which thread it is on
// for its main one: the UI thread asks before the helper exists.
void ClaimMainThread() { QThread::currentThread(); }

}  // namespace

CStartupPrefetch::CStartupPrefetch() {
  ClaimMainThread();
  m_resources = std::thread(LoadResourceScript);
  m_fonts = std::thread([this, application = m_application.get_future()]() mutable {
    LoadFontConfiguration();
    m_configured.set_value();
    // Asking for the families fills the shared font database once.
    if (application.get()) (void)QFontDatabase::families();
  });
}

CStartupPrefetch::~CStartupPrefetch() { Join(); }

void CStartupPrefetch::WaitForFontConfiguration() { m_configuredDone.wait(); }

void CStartupPrefetch::ApplicationReady() {
  if (m_applicationSignalled) return;
  m_applicationSignalled = true;
  m_application.set_value(true);
}

void CStartupPrefetch::Join() {
  if (!m_applicationSignalled) {
    m_applicationSignalled = true;
    m_application.set_value(false);
  }
  for (std::thread* helper : {&m_resources, &m_fonts}) {
    if (helper->joinable()) helper->join();
  }
}
