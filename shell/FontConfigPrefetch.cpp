#include "shell/FontConfigPrefetch.h"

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

}  // namespace

CFontConfigPrefetch::CFontConfigPrefetch() : m_thread(LoadFontConfiguration) {}

CFontConfigPrefetch::~CFontConfigPrefetch() { Join(); }

void CFontConfigPrefetch::Join() {
  if (m_thread.joinable()) m_thread.join();
}
