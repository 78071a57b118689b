// The ALL BYPASS button of an EQ page, as every page runs it. Switching it
// on keeps each band's own bypass aside and switching it off gives it back
// (the model's SetAllBypass). The question is chosen from the button and the
// bands, nothing changed: off asked over an EQ whose every band would stay
// off by itself has nothing to restore and stays on without a question.
// The door is asked only after Yes, since the answer may come while the
// device's data are read (and replace what was asked about); its pass goes
// at once to the page, which switches the channel it shows then, reloads
// its rows and sends the channel (or its link group) whole, since the
// switch stamps nothing. Whatever the answer, the page then shows the
// button as the bands are.
#pragma once

#include "link/DoorPass.h"
#include "platform/WinTypes.h"

#include <optional>

class IViewServices;

class CAllBypassSwitch {
public:
  // A switch the user asked for and the door let through.
  struct Switch {
    BOOL on;                        // bypass every band (else give each its own back)
    std::optional<CDoorPass> pass;  // none: a page without a door changes the model only
    // Whether the switch still does something to the channel shown now
    // (`offOnceRestored` its AllOffOnceRestored): the answer may come after
    // a read replaced the channel asked about.
    bool Applies(BOOL offOnceRestored) const { return on || !offOnceRestored; }
  };
  // `checked` is the button as it was; `offOnceRestored` the shown channel's
  // AllOffOnceRestored. Nothing: declined, refused (the door told why) or
  // nothing to switch.
  static std::optional<Switch> Confirm(BOOL checked, BOOL offOnceRestored, IViewServices* services);
};
