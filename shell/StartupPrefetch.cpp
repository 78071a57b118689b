#include "shell/StartupPrefetch.h"

#include "platform/ThreadName.h"

#include <QFontDatabase>
#include <QThread>

#include <dlfcn.h>

namespace {

// The window library takes the first thread that asks which thread it is on
// for its main one: the UI thread asks before the helper exists.
void ClaimMainThread() { QThread::currentThread(); }

}  // namespace

void CStartupPrefetch::ReadFontConfiguration() {
  void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  using InitFunction = int (*)();
  if (auto init = reinterpret_cast<InitFunction>(dlsym(library, "FcInit"))) init();
  dlclose(library);
}

CStartupPrefetch::CStartupPrefetch(std::function<void()> readFontConfiguration) {
  ClaimMainThread();
  m_fonts = std::thread([this, read = std::move(readFontConfiguration), wanted = m_fontsWanted.get_future(),
                         application = m_application.get_future()]() mutable {
    NameThisThread("ktv-fonts");
    const bool readFonts = wanted.get();
    if (readFonts && read) read();
    m_configured.set_value();
    // Asking for the families fills the shared font database once.
    if (readFonts && application.get()) (void)QFontDatabase::families();
  });
}

CStartupPrefetch::~CStartupPrefetch() { Join(); }

void CStartupPrefetch::SignalFonts(bool read) {
  if (!m_fontsSignalled.exchange(true)) m_fontsWanted.set_value(read);
}

void CStartupPrefetch::StartFonts() { SignalFonts(true); }

void CStartupPrefetch::WaitForFontConfiguration() {
  StartFonts();
  m_configuredDone.wait();
}

void CStartupPrefetch::ApplicationReady() {
  if (m_applicationSignalled) return;
  m_applicationSignalled = true;
  m_application.set_value(true);
}

void CStartupPrefetch::Join() {
  SignalFonts(false);
  if (!m_applicationSignalled) {
    m_applicationSignalled = true;
    m_application.set_value(false);
  }
  if (m_fonts.joinable()) m_fonts.join();
}
