// Work the first paint needs that does not need the UI thread, done on two
// helper threads while the UI thread builds the application object: the font
// configuration (the system's font list and substitution rules, which the
// first font the program makes would read) and the resource script (the
// templates, menus, strings and image recipes, parsed once from the embedded
// files). Once the application object exists, the font helper goes on to
// list the fonts (the window library's font database, shared by all threads
// and locked by it) while the UI thread builds the frames and the view. The
// helpers create no other object of the window library; the UI thread claims
// the library's main thread before they start, and waits for the font
// configuration before its first font. If it needs the script, or the font
// list, before a helper has it, it waits for the same one-time set-up; only
// the time differs.
#pragma once

#include <future>
#include <thread>

class CStartupPrefetch {
public:
  CStartupPrefetch();
  ~CStartupPrefetch();
  CStartupPrefetch(const CStartupPrefetch&) = delete;
  CStartupPrefetch& operator=(const CStartupPrefetch&) = delete;

  // Waits for the font configuration (not the font list): the UI thread
  // calls it before its first font, so the configuration is read once, not
  // again beside the helper still reading it.
  void WaitForFontConfiguration();
  // The application object exists: the font helper goes on to list the
  // fonts (which needs it). Without this call the helper lists nothing.
  void ApplicationReady();
  // Waits for the helpers (the destructor does too); call it before the
  // application object goes.
  void Join();

private:
  std::thread m_resources;
  std::thread m_fonts;
  std::promise<void> m_configured;
  std::future<void> m_configuredDone = m_configured.get_future();
  std::promise<bool> m_application;
  bool m_applicationSignalled = false;
};
