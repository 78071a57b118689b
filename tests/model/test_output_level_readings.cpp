// The output readings a status notice carries: bytes 6-13 of the status
// block, one per output, through the notice's wParam and back unchanged.
#include <gtest/gtest.h>

#include "model/OutputLevelReadings.h"

namespace KTV_SUITE_ID {

namespace {

TEST(OutputLevelReadings, TakeBytesSixToThirteenOfTheStatusBlock) {
  int status[16];
  for (int i = 0; i < 16; ++i) status[i] = 100 + i;
  const COutputLevelReadings readings = COutputLevelReadings::FromStatus(status);
  for (int o = 0; o < 8; ++o) EXPECT_EQ(readings.Reading(o), 106 + o) << o;
}

TEST(OutputLevelReadings, EveryByteValueCrossesTheNoticeUnchanged) {
  // Each output sees every byte value once, with neighbours of other values.
  for (int value = 0; value < 256; ++value) {
    int status[16] = {};
    for (int o = 0; o < 8; ++o) status[6 + o] = (value + 37 * o) % 256;
    const COutputLevelReadings sent = COutputLevelReadings::FromStatus(status);
    const COutputLevelReadings received = COutputLevelReadings::Unpack(sent.Pack());
    EXPECT_EQ(received, sent);
    for (int o = 0; o < 8; ++o) ASSERT_EQ(received.Reading(o), (value + 37 * o) % 256) << value << " " << o;
  }
}

TEST(OutputLevelReadings, NoOutputOutsideOneToEightReadsAnything) {
  int status[16];
  for (int& s : status) s = 0x7F;
  const COutputLevelReadings readings = COutputLevelReadings::FromStatus(status);
  EXPECT_EQ(readings.Reading(-1), 0);
  EXPECT_EQ(readings.Reading(8), 0);
  EXPECT_EQ(COutputLevelReadings{}.Reading(0), 0) << "no block: every lamp dark";
}

}  // namespace

}  // namespace KTV_SUITE_ID
