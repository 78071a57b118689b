// The device's status block reaches the view at once when it changed and
// only now and then when it did not; every other notice passes as it comes.
#include "model/DataDefine.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "shell/StatusNoticeFilter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace KTV_SUITE_ID {

namespace {

class CStepClock : public CClock {
public:
  std::int64_t NowMs() override { return now; }
  void SleepMs(std::int64_t ms) override { now += ms; }
  std::int64_t now = 1000;
};

class StatusNoticeFilter : public ::testing::Test {
protected:
  StatusNoticeFilter() { std::fill(std::begin(g_anDeviceStatus), std::end(g_anDeviceStatus), 0); }
  ~StatusNoticeFilter() override { std::fill(std::begin(g_anDeviceStatus), std::end(g_anDeviceStatus), 0); }

  // The link stores the block, then posts its notice.
  void Status(int level, int input, LPARAM length = DEVICE_STATUS_SIZE) {
    g_anDeviceStatus[0] = level;
    g_anDeviceStatus[14] = input;
    filter.Post(WM_DEVICE_STATUS, 0, length);
  }

  CRecordingTarget view;
  CStepClock clock;
  bool choiceUnacknowledged = false;
  CStatusNoticeFilter filter{UnownedTarget(view), [this] { return choiceUnacknowledged; }, clock};
};

TEST_F(StatusNoticeFilter, AChangedBlockPassesAtOnceAnUnchangedOneAFewTimesASecond) {
  struct Step {
    const char* what;
    std::int64_t afterMs;
    int level, input;
    LPARAM length;
    size_t seen;  // WM_DEVICE_STATUS the view has by then
  } const steps[] = {
      {"the first block", 0, 0, 0, 16, 1},
      {"the same, 10 ms on", 10, 0, 0, 16, 1},
      {"the same again", 10, 0, 0, 16, 1},
      {"a level moved", 10, 5, 0, 16, 2},
      {"the device's input changed", 10, 5, 2, 16, 3},
      {"a shorter block", 10, 5, 2, 8, 4},
      {"the full one again", 10, 5, 2, 16, 5},
      {"unchanged, just before the repeat", CStatusNoticeFilter::kRepeatMs - 1, 5, 2, 16, 5},
      {"unchanged, at the repeat", 1, 5, 2, 16, 6},
      {"unchanged right after it", 5, 5, 2, 16, 6},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    clock.now += step.afterMs;
    Status(step.level, step.input, step.length);
    EXPECT_EQ(step.seen, view.Count(WM_DEVICE_STATUS));
  }
  EXPECT_EQ(16, view.MessagesOf(WM_DEVICE_STATUS).back().lParam);
}

TEST_F(StatusNoticeFilter, ANewLinkHearsItsFirstBlockWhateverItHolds) {
  Status(3, 1);
  Status(3, 1);
  EXPECT_EQ(1u, view.Count(WM_DEVICE_STATUS));
  filter.PassNextStatus();
  Status(3, 1);
  EXPECT_EQ(2u, view.Count(WM_DEVICE_STATUS));
  Status(3, 1);
  EXPECT_EQ(2u, view.Count(WM_DEVICE_STATUS));
}

// While the device has not acknowledged the user's input choice, a block it
// sent shows the input it replaces: none reaches the view, changed or due for
// a repeat or the first of a link, and none is remembered, so the first block
// after the device took the choice is compared with what the view last heard.
TEST_F(StatusNoticeFilter, NoBlockPassesWhileAnInputChoiceIsUnacknowledged) {
  Status(3, 1);
  ASSERT_EQ(1u, view.Count(WM_DEVICE_STATUS));
  choiceUnacknowledged = true;
  Status(4, 1);  // a level moved
  clock.now += CStatusNoticeFilter::kRepeatMs;
  Status(4, 1);  // due for a repeat
  filter.PassNextStatus();
  Status(4, 1);  // a new link's first
  EXPECT_EQ(1u, view.Count(WM_DEVICE_STATUS));
  for (UINT msg : {WM_LINK_LOST, WM_QUEUE_PROGRESS}) filter.Post(msg, 1, 2);
  EXPECT_EQ(1u, view.Count(WM_LINK_LOST)) << "other notices pass";
  EXPECT_EQ(1u, view.Count(WM_QUEUE_PROGRESS));

  choiceUnacknowledged = false;
  Status(3, 1);  // the block the view showed last, but the new link's first
  EXPECT_EQ(2u, view.Count(WM_DEVICE_STATUS));
  Status(3, 4);  // the device took the choice
  EXPECT_EQ(3u, view.Count(WM_DEVICE_STATUS));
}

TEST_F(StatusNoticeFilter, EveryOtherNoticePassesEachTime) {
  for (UINT msg : {WM_LINK_LOST, WM_QUEUE_PROGRESS, WM_SYSTEM_DATA, WM_FIRST_CONNECT}) {
    filter.Post(msg, 1, 2);
    filter.Post(msg, 1, 2);
    EXPECT_EQ(2u, view.Count(msg)) << msg;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
