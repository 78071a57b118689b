// What a fader needs of its buddy field: the shared focus look. The fader
// turns the field active while it has the focus itself.
#pragma once

#include "platform/WinTypes.h"

class IFaderBuddy {
public:
  virtual ~IFaderBuddy() = default;
  virtual void SetActive(BOOL active) = 0;
};
