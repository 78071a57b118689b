// The start-up font helper: the font configuration is read only once asked
// for and waited for on its own, the application object is signalled once,
// and the helper ends whether or not it ever came.
#include "platform/ThreadName.h"
#include "shell/StartupPrefetch.h"
#include "support/QtTestApp.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace KTV_SUITE_ID {

// Made on the test's own thread (the window library's main thread is the
// first to ask); a helper waiting for the application forever would hang here.
TEST(StartupPrefetch, HelpersEndWhenTheApplicationObjectNeverCame) {
  {
    CStartupPrefetch prefetch;
    prefetch.WaitForFontConfiguration();
    prefetch.Join();
  }
  { CStartupPrefetch prefetch; }  // the destructor alone
  SUCCEED();
}

using StartupPrefetchQt = QtFixture;

// A second signal (a promise kept twice would throw) and a join after the
// helper listed the fonts both end quietly.
TEST_F(StartupPrefetchQt, TheApplicationMayBeSignalledTwiceAndTheHelpersEnd) {
  CStartupPrefetch prefetch;
  prefetch.WaitForFontConfiguration();
  EXPECT_NO_THROW(prefetch.ApplicationReady());
  EXPECT_NO_THROW(prefetch.ApplicationReady());
  EXPECT_NO_THROW(prefetch.Join());
  EXPECT_NO_THROW(prefetch.Join());
}

// A start that shows kept images draws no text before its first paint: the
// fonts must not compete with it. They are read when asked for, once.
TEST(StartupPrefetch, TheFontsAreReadOnlyOnceAskedForAndOnlyOnce) {
  std::atomic<int> reads{0};
  {
    CStartupPrefetch prefetch([&reads] { ++reads; });
    prefetch.Join();
  }
  EXPECT_EQ(reads, 0) << "a start that never needed fonts read them";

  CStartupPrefetch prefetch([&reads] { ++reads; });
  prefetch.StartFonts();
  prefetch.StartFonts();
  prefetch.WaitForFontConfiguration();
  EXPECT_EQ(reads, 1);
  prefetch.Join();
  EXPECT_EQ(reads, 1);
}

// top and a debugger show the helper by its name.
TEST(StartupPrefetch, TheFontHelperCarriesItsName) {
  std::string name;
  CStartupPrefetch prefetch([&name] { name = ThisThreadName(); });
  prefetch.WaitForFontConfiguration();
  EXPECT_EQ("ktv-fonts", name);
}

// The wait asks for the fonts itself and returns only once they are read.
TEST(StartupPrefetch, TheWaitStartsTheFontsAndReturnsOnceTheyAreRead) {
  std::atomic<bool> read{false};
  CStartupPrefetch prefetch([&read] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow font library
    read = true;
  });
  prefetch.WaitForFontConfiguration();
  EXPECT_TRUE(read);
}

// The start's image helper may ask for the fonts from its own thread while
// the UI thread waits for them.
TEST(StartupPrefetch, FontsAskedForFromAnotherThreadWhileTheUiThreadWaits) {
  std::atomic<int> reads{0};
  CStartupPrefetch prefetch([&reads] { ++reads; });
  std::thread imageHelper([&prefetch] { prefetch.StartFonts(); });
  prefetch.WaitForFontConfiguration();
  imageHelper.join();
  prefetch.Join();
  EXPECT_EQ(reads, 1);
}

}  // namespace KTV_SUITE_ID
