// A page's ring of fields for the keys that walk it (Tab, Return and the
// Left and Right arrows in a field): the fields in their order, each step
// going to the next or previous field that is shown and wrapping round at
// either end. A value type, tested without a display; the page tells it
// which fields are shown.
#pragma once

#include <functional>
#include <vector>

class CFocusRing {
public:
  using IsShown = std::function<bool(int id)>;

  explicit CFocusRing(std::vector<int> ids);

  // The first shown field after `id` (an id outside the ring counts as the
  // first entry); past the last entry, or when none after it is shown, the
  // first entry.
  int Next(int id, const IsShown& shown) const;
  // The first shown field before `id`; from the first entry the search
  // starts at the last entry, so it wraps. The first entry when none is shown.
  int Previous(int id, const IsShown& shown) const;

  bool Contains(int id) const;
  const std::vector<int>& Ids() const { return m_ids; }

private:
  int PositionOf(int id) const;

  std::vector<int> m_ids;
};
