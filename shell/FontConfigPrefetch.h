// Work the first paint needs that does not need the UI thread, done on a
// helper thread while the UI thread builds the application object: the font
// configuration (the system's font list and substitution rules, read once by
// the first text the program measures or draws). The helper touches nothing
// of the window library, which takes the first thread that uses it for the
// main one. If the UI thread needs the configuration before the helper has
// it, the font library guards its own set-up; only the time differs.
#pragma once

#include <thread>

class CFontConfigPrefetch {
public:
  CFontConfigPrefetch();
  ~CFontConfigPrefetch();
  CFontConfigPrefetch(const CFontConfigPrefetch&) = delete;
  CFontConfigPrefetch& operator=(const CFontConfigPrefetch&) = delete;

  // Waits for the helper (the destructor does too).
  void Join();

private:
  std::thread m_thread;
};
