// The ALL BYPASS button of an EQ page, as every page runs it. Switching it
// on keeps each band's own bypass aside and switching it off gives it back
// (the model's SetAllBypass). Off asked over an EQ whose every band is off
// by itself leaves it on without a question; otherwise the user is asked,
// and a declined switch puts the model back as it was. The page then shows
// the outcome and, when it says so, reloads its rows and sends the channel
// (or its link group) whole, since these changes stamp nothing.
#pragma once

#include "platform/WinTypes.h"

#include <functional>

class CAllBypassSwitch {
public:
  struct Outcome {
    BOOL checked;  // the button's state now
    bool send;     // the switch was made: the page reloads and sends
  };
  // `checked` is the button as it was; `setAll` and `allOff` are the
  // channel's SetAllBypass and UpdateAllBypass.
  static Outcome Toggle(BOOL checked, const std::function<void(BOOL)>& setAll, const std::function<BOOL()>& allOff);
};
