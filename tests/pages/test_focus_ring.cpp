// The focus ring of a page without a display: the next and previous shown
// field from any field, wrapping at either end, with hidden fields skipped.
#include "platform/qt/FocusRing.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace KTV_SUITE_ID {

namespace {

// The level page's ring in small: master 1, inputs 10-12, delays 20-22, outputs 30-32.
const CFocusRing kRing({1, 10, 11, 12, 20, 21, 22, 30, 31, 32});

struct StepCase {
  const char* name;
  std::set<int> hidden;
  int from;
  int next;
  int previous;
};

TEST(FocusRing, StepsToTheNextOrPreviousShownFieldAndWraps) {
  const StepCase cases[] = {
      {"inside the ring", {}, 11, 12, 10},
      {"hidden fields are skipped", {12, 20, 21}, 11, 22, 10},
      {"the first field goes back to the last", {}, 1, 10, 32},
      {"back from the first to the last shown", {31, 32}, 1, 10, 30},
      {"the last field goes on to the first", {}, 32, 1, 31},
      {"nothing shown after: the first field", {31, 32}, 30, 1, 22},
      {"a field outside the ring counts as the first", {}, 99, 10, 32},
      {"only the first field shown", {10, 11, 12, 20, 21, 22, 30, 31, 32}, 1, 1, 1},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shown = [&](int id) { return c.hidden.count(id) == 0; };
    EXPECT_EQ(kRing.Next(c.from, shown), c.next);
    EXPECT_EQ(kRing.Previous(c.from, shown), c.previous);
  }
}

TEST(FocusRing, AHiddenFirstFieldIsStillWhereTheRingStartsAgain) {
  const auto shown = [](int id) { return id != 1 && id != 32; };
  EXPECT_EQ(kRing.Next(31, shown), 1) << "past the end the ring starts again at its first field";
  EXPECT_EQ(kRing.Previous(10, shown), 1) << "nothing shown before: the first field";
}

// Walked round: a hidden field is never a stop at either end, and a key
// outside the ring moves nowhere.
TEST(FocusRing, WalkedRoundNoHiddenFieldIsAStopAtEitherEnd) {
  const CFocusRing ring({1, 10, 11, 12, 20}, CFocusRing::Wrap::ToNextShown);
  const StepCase cases[] = {
      {"inside the ring", {}, 11, 12, 10},
      {"past the end to the first shown", {1, 10}, 20, 11, 12},
      {"back past the start to the last shown", {20}, 1, 10, 12},
      {"the only field shown stays", {1, 10, 12, 20}, 11, 11, 11},
      {"none shown", {1, 10, 11, 12, 20}, 11, 0, 0},
      {"a field outside the ring", {}, 99, 0, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shown = [&](int id) { return c.hidden.count(id) == 0; };
    EXPECT_EQ(ring.Next(c.from, shown), c.next);
    EXPECT_EQ(ring.Previous(c.from, shown), c.previous);
  }
}

TEST(FocusRing, ARingNeedsAField) { EXPECT_THROW(CFocusRing({}), std::invalid_argument); }

}  // namespace

}  // namespace KTV_SUITE_ID
