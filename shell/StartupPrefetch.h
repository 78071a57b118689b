// Work the first paint needs that does not need the UI thread, done on two
// helper threads while the UI thread builds the application object: the font
// configuration (the system's font list and substitution rules, which the
// first font the program makes would read) and the resource script (the
// templates, menus, strings and image recipes, parsed once from the embedded
// files). The helpers create no object of the window library; the UI thread
// claims the library's main thread before they start, and waits for the font
// helper before its first font. If it needs the script before its helper has
// it, it waits for the same one-time set-up; only the time differs.
#pragma once

#include <thread>

class CStartupPrefetch {
public:
  CStartupPrefetch();
  ~CStartupPrefetch();
  CStartupPrefetch(const CStartupPrefetch&) = delete;
  CStartupPrefetch& operator=(const CStartupPrefetch&) = delete;

  // Waits for the font configuration: the UI thread calls it before its
  // first font, so the configuration is read once, not again beside the
  // helper still reading it.
  void WaitForFontConfiguration();
  // Waits for the helpers (the destructor does too).
  void Join();

private:
  std::thread m_resources;
  std::thread m_fonts;
};
