// Where a modal dialog opens: centred over its owner's window and kept on
// the screen, worked out without a display.
#include "platform/qt/DialogPlacement.h"

#include <gtest/gtest.h>

namespace KTV_SUITE_ID {

namespace {

// Each expected point is the owner's left and top plus half the space the dialog leaves, then
// pulled onto the screen: a 1204x679 owner at (0,0) gives (1204−400)/2 = 402 and (679−200)/2 =
// 239, while an owner at x 1100, width 600 would give 1200, pulled back to 1280−400 = 880.
TEST(DialogPlacement, CentredOverTheOwnerAndKeptOnTheScreen) {
  const QRect screen(0, 0, 1280, 800);
  const QSize dialog(400, 200);
  const struct {
    const char* name;
    QRect owner;
    QRect screen;
    QPoint expected;
  } cases[] = {
      {"over the owner", QRect(0, 0, 1204, 679), screen, QPoint(402, 239)},
      {"over an owner moved right and down", QRect(100, 60, 1000, 600), screen, QPoint(400, 260)},
      {"an owner hanging off the right edge: the dialog's right edge on the screen's", QRect(1100, 0, 600, 400), screen,
       QPoint(880, 100)},
      {"an owner hanging off the bottom edge", QRect(0, 700, 1204, 679), screen, QPoint(402, 600)},
      {"an owner above and left of the screen", QRect(-900, -600, 1000, 700), screen, QPoint(0, 0)},
      {"no owner: the middle of the screen", QRect(), screen, QPoint(440, 300)},
      {"a second screen to the right", QRect(1400, 100, 800, 600), QRect(1280, 0, 1920, 1080), QPoint(1600, 300)},
      {"no owner on the second screen", QRect(), QRect(1280, 0, 1920, 1080), QPoint(2040, 440)},
  };
  for (const auto& c : cases) EXPECT_EQ(DialogPositionOver(dialog, c.owner, c.screen), c.expected) << c.name;
}

TEST(DialogPlacement, ADialogLargerThanTheScreenShowsItsTopLeftCorner) {
  // The 1400x900 dialog overflows the 1280x800 screen both ways, so the screen's top-left wins
  // over centring.
  EXPECT_EQ(DialogPositionOver(QSize(1400, 900), QRect(0, 0, 1204, 679), QRect(0, 0, 1280, 800)), QPoint(0, 0));
  // With no owner, the corner is that offset screen's own (1280,40), not the origin.
  EXPECT_EQ(DialogPositionOver(QSize(1400, 900), QRect(), QRect(1280, 40, 1280, 800)), QPoint(1280, 40));
}

}  // namespace

}  // namespace KTV_SUITE_ID
