// Posted messages of the window layer: pending messages of one kind removed
// for one window while every other keeps its place, with nothing run
// meanwhile.
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "platform/Messages.h"
#include "platform/qt/Window.h"

#include <thread>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

class WindowLayerMessages : public QtFixture {};

std::vector<std::pair<UINT, WPARAM>> Seen(const CRecordingWindow& w) {
  std::vector<std::pair<UINT, WPARAM>> out;
  for (const auto& m : w.messages) out.push_back({m.msg, m.wParam});
  return out;
}

TEST_F(WindowLayerMessages, PendingMessagesOfOneKindAreDroppedForOneWindowOnly) {
  CRecordingWindow view, other;
  // A status block read before the input change, from the I/O thread.
  std::thread io([&] {
    view.Post(WM_DATA_CURRENT, 1, 0);
    view.Post(WM_DEVICE_STATUS, 2, 0);
    other.Post(WM_DEVICE_STATUS, 3, 0);
    view.Post(WM_QUEUE_PROGRESS, 4, 0);
    view.Post(WM_DEVICE_STATUS, 5, 0);
  });
  io.join();
  view.RemovePendingMessages(WM_DEVICE_STATUS);
  EXPECT_TRUE(view.messages.empty()) << "removing runs nothing";
  view.Post(WM_DEVICE_STATUS, 6, 0);  // a report that comes after the change
  PumpEvents();
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_DATA_CURRENT, 1}, {WM_QUEUE_PROGRESS, 4}, {WM_DEVICE_STATUS, 6}};
  EXPECT_EQ(Seen(view), expected);
  EXPECT_EQ(Seen(other), (std::vector<std::pair<UINT, WPARAM>>{{WM_DEVICE_STATUS, 3}}));
}

TEST_F(WindowLayerMessages, RemovingWhenNothingIsPendingChangesNothing) {
  CRecordingWindow view;
  view.RemovePendingMessages(WM_DEVICE_STATUS);
  view.Post(WM_DEVICE_STATUS, 1, 0);
  view.RemovePendingMessages(WM_LINK_LOST);
  PumpEvents();
  EXPECT_EQ(Seen(view), (std::vector<std::pair<UINT, WPARAM>>{{WM_DEVICE_STATUS, 1}}));
}

TEST_F(WindowLayerMessages, SentMessagesAreNeverRemoved) {
  CRecordingWindow view;
  view.RemovePendingMessages(WM_DEVICE_STATUS);
  EXPECT_EQ(view.Send(WM_DEVICE_STATUS, 7, 0), 0);
  EXPECT_EQ(Seen(view), (std::vector<std::pair<UINT, WPARAM>>{{WM_DEVICE_STATUS, 7}}));
}

}  // namespace

}  // namespace KTV_SUITE_ID
