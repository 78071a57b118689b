// A window's ring of fields for the keys that walk it (Tab, Return and the
// Left and Right arrows in a field): the keys of its fields in their order,
// each step going to the next or previous field that is shown. Every page
// and dialog gives its order once, as data, and walks it with this; a value
// type, tested without a display: the window tells it which fields are shown
// and finds the field a key names.
//
// A key is a field's control id, or a number of the window's own for a field
// that shares its id with others (the output page's strips).
//
// Past either end, the window chooses:
//   - ToFirstEntry: forward past the last shown field the ring starts again
//     at its first entry, shown or not; back from the first entry it wraps to
//     the last shown field. A key outside the ring counts as the first entry.
//   - ToNextShown: the ring is walked round, hidden fields skipped at either
//     end alike; 0 when no other field is shown or the key is not in the ring.
#pragma once

#include <functional>
#include <vector>

class CFocusRing {
public:
  using IsShown = std::function<bool(int key)>;
  enum class Wrap { ToFirstEntry, ToNextShown };

  explicit CFocusRing(std::vector<int> keys, Wrap wrap = Wrap::ToFirstEntry);

  // `count` keys numbered on from `first`: a run of like fields.
  static std::vector<int> Run(int first, int count);
  // `keys` with `more` added at the end.
  static std::vector<int> Join(std::vector<int> keys, const std::vector<int>& more);

  int Next(int key, const IsShown& shown) const;
  int Previous(int key, const IsShown& shown) const;
  int Step(int key, bool forward, const IsShown& shown) const {
    return forward ? Next(key, shown) : Previous(key, shown);
  }

  bool Contains(int key) const;
  const std::vector<int>& Ids() const { return m_keys; }

private:
  int PositionOf(int key) const;
  int RoundFrom(int key, bool forward, const IsShown& shown) const;

  std::vector<int> m_keys;
  Wrap m_wrap;
};
