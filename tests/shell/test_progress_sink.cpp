// The link's handle on a window's progress bar: positions reach the bar's
// state and are announced to its window, but a position the bar already
// shows announces nothing, so repeated replies never wake the UI thread.
#include "shell/GradientProgressSink.h"
#include "platform/RecordingTarget.h"

#include <gtest/gtest.h>

namespace KTV_SUITE_ID {

namespace {

struct SinkCase {
  const char* what;
  int upper;
  int before;    // position set before the step
  int step;      // position the link asks for
  int expected;  // position the bar then shows
  size_t posts;  // PBM_SETPOS announced by the step
};

const SinkCase kCases[] = {
    {"a new position", 100, 10, 11, 11, 1},
    {"the same position", 100, 10, 10, 10, 0},
    {"past the top, already full", 100, 100, 250, 100, 0},
    {"past the top, not yet full", 100, 40, 250, 100, 1},
    {"back to the start", 100, 40, 0, 0, 1},
};

}  // namespace

TEST(ProgressSink, OnlyAChangedPositionIsAnnounced) {
  for (const SinkCase& c : kCases) {
    SCOPED_TRACE(c.what);
    auto window = std::make_shared<CRecordingTarget>();
    auto state = std::make_shared<CPostedProgress>(window);
    CGradientProgressSink sink(state);
    sink.SetRange(0, c.upper);
    sink.SetPos(c.before);
    window->Clear();
    sink.SetPos(c.step);
    EXPECT_EQ(c.expected, sink.GetPos());
    EXPECT_EQ(c.expected, state->GetPos());
    EXPECT_EQ(c.posts, window->Count(PBM_SETPOS));
  }
}

TEST(ProgressSink, RangeGoesToTheBarAndIsAnnounced) {
  auto window = std::make_shared<CRecordingTarget>();
  auto state = std::make_shared<CPostedProgress>(window);
  CGradientProgressSink sink(state);
  sink.SetPos(30);
  sink.SetRange(5, 700);
  EXPECT_EQ(700, sink.GetUpper());
  EXPECT_EQ(5, state->GetLower());
  EXPECT_EQ(5, sink.GetPos()) << "a new range starts at its lower bound";
  EXPECT_EQ(1u, window->Count(PBM_SETRANGE));
}

}  // namespace KTV_SUITE_ID
