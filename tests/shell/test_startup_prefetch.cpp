// The start-up helpers: the font configuration is waited for on its own,
// the application object is signalled once, and the helpers end whether or
// not it ever came.
#include "shell/StartupPrefetch.h"
#include "support/QtTestApp.h"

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
