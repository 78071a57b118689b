// What the program has to say about data it has just taken in, said once
// they are in: values from the device or a file that their fields cannot
// show (OutOfRangeValue). The refresh that meets one runs while the data
// are taken in, under the link's lock and with every window covered by the
// transfer display, where a box would stop the link and nobody could answer
// it. So each value is kept (once, however often a refresh meets it) and
// all of them are said together in one box that takes input: after the
// transfer display has lifted (its end calls ShowPending) or, with no
// transfer running, as soon as the window thread is back in its event loop.
#pragma once

#include "model/OutOfRangeValue.h"

#include <string>
#include <vector>

class CDeferredNotices {
public:
  static CDeferredNotices& Instance();

  // Keeps `value` (a later word about the same field replaces it); with no
  // transfer display up, the box follows.
  void Add(const OutOfRangeValue& value);
  // The box for what is kept, once the window thread is back in its event
  // loop (posted, so no caller ever waits on it); while the transfer display
  // covers the windows it waits for the display's end, which calls this.
  void ShowPending();

  const std::vector<OutOfRangeValue>& Pending() const { return m_pending; }
  // The box's text for `values`.
  static std::string TextOf(const std::vector<OutOfRangeValue>& values, bool chinese);
  // Forgets what is kept (a test starting afresh).
  void Clear();

private:
  void ShowNow();
  // The transfer display stands over the windows.
  static bool Covered();

  std::vector<OutOfRangeValue> m_pending;
  bool m_bPosted = false;
};
