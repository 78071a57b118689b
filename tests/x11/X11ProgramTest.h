// A suite of the program's windows on the shared X server: the server and
// the window layer on it, the test's own connection to it, and the
// program's pages registered (once for the test program).
#pragma once

#include "XcbSession.h"

#include <gtest/gtest.h>

class CXvfbDisplay;

class X11ProgramTest : public ::testing::Test {
protected:
  void SetUp() override;

  CXvfbDisplay* m_display = nullptr;
  CXcbSession m_x;
};
