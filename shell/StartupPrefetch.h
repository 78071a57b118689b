// The font configuration (the system's font list and substitution rules,
// which the first font the program makes would read), read on a helper
// thread once it is asked for. A start that shows images kept from the run
// before draws no text before its first paint, and the fonts would only
// compete with it for the machine: they are read when the start turns out
// to draw (StartFonts) or when the first text is about to be drawn
// (WaitForFontConfiguration), whichever comes first. Once the configuration
// is read and the application object exists, the helper goes on to list the
// fonts (the window library's font database, shared by all threads and
// locked by it). The helper creates no other object of the window library;
// the UI thread claims the library's main thread before it starts. If the
// UI thread needs the font list before the helper has it, it waits for the
// same one-time set-up; only the time differs.
#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <thread>

class CStartupPrefetch {
public:
  // `readFontConfiguration` is what the font helper runs first (tests watch it).
  explicit CStartupPrefetch(std::function<void()> readFontConfiguration = ReadFontConfiguration);
  ~CStartupPrefetch();
  CStartupPrefetch(const CStartupPrefetch&) = delete;
  CStartupPrefetch& operator=(const CStartupPrefetch&) = delete;

  // The font helper starts reading the font configuration now; later calls
  // do nothing. Any thread may call it.
  void StartFonts();
  // Starts the fonts if need be and waits for their configuration (not the
  // font list): the UI thread calls it before its first font, so the
  // configuration is read once, not again beside the helper still reading it.
  void WaitForFontConfiguration();
  // The application object exists: the font helper, once it has read the
  // configuration, lists the fonts (which needs it). Without this call the
  // helper lists nothing.
  void ApplicationReady();
  // Waits for the helper (the destructor does too); call it before the
  // application object goes. Fonts never asked for are not read.
  void Join();

  // Asks the font library loaded with the window libraries to read its
  // configuration (nothing new is loaded).
  static void ReadFontConfiguration();

private:
  void SignalFonts(bool read);

  std::thread m_fonts;
  std::promise<bool> m_fontsWanted;
  std::atomic<bool> m_fontsSignalled{false};
  std::promise<void> m_configured;
  std::future<void> m_configuredDone = m_configured.get_future();
  std::promise<bool> m_application;
  bool m_applicationSignalled = false;
};
