// A fixture for filter tests: offline edits and English texts before and
// after every case, so no case sees another's stamps or language.
#pragma once

#include <gtest/gtest.h>

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"

class ModelEditGlobalsTest : public ::testing::Test {
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

private:
  static void Reset() {
    ResetShellGlobals();
    ResetModelGlobals();
  }
};
