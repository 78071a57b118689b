// The start-up helpers: the font configuration is waited for on its own,
// the font list is made only once the application object exists, and the
// helpers end whether or not it ever did.
#include "shell/StartupPrefetch.h"
#include "support/QtTestApp.h"

#include <QFontDatabase>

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

TEST_F(StartupPrefetchQt, TheFontListIsMadeOnceTheApplicationIsReady) {
  CStartupPrefetch prefetch;
  prefetch.WaitForFontConfiguration();
  prefetch.ApplicationReady();
  prefetch.ApplicationReady();  // once is what counts
  prefetch.Join();
  EXPECT_FALSE(QFontDatabase::families().isEmpty());
}
