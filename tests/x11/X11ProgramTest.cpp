/*
 * Each test's setup brings up the shared X server and application, opens the test's own connection
 * to that server, and registers the pages once.
 */
#include "X11ProgramTest.h"

#include "X11TestApp.h"
#include "XvfbDisplay.h"

#include "pages/Pages.h"

void X11ProgramTest::SetUp() {
  std::string error;
  ASSERT_TRUE(EnsureX11Application(error)) << error;
  m_display = SharedXvfbDisplay(error);
  ASSERT_TRUE(m_x.Open(m_display->Name())) << m_display->Name();
  static bool registered = false;
  if (!registered) RegisterPages();
  registered = true;
}
