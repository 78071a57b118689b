// Images drawn ahead on a helper thread: the same pixels as drawn on the UI
// thread, in either language; the UI thread waits for an image the helper
// has not drawn yet, and gets nothing for an image that is not the helper's.
#include "support/QtTestApp.h"

#include "platform/qt/ImageDrawAhead.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ResourceScript.h"

#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// A titled page with labels, input connectors (one with a Chinese caption)
// and a button: every kind of text the first screen's images carry.
const std::vector<int> kIds = {654, 675, 4448, 8121};

std::vector<ImageRecipe> RecipesOf(const std::vector<int>& ids) {
  std::vector<ImageRecipe> recipes;
  for (int id : ids) recipes.push_back(*CResourceScript::Instance().FindImage(id));
  return recipes;
}

using ImageDrawAhead = QtFixture;

TEST_F(ImageDrawAhead, TheHelpersImagesAreThoseDrawnHerePixelForPixelInEitherLanguage) {
  for (int id : kIds) ASSERT_NE(nullptr, CResourceScript::Instance().FindImage(id)) << id;
  for (bool chinese : {false, true}) {
    CImageDrawAhead ahead(RecipesOf(kIds), chinese);
    for (int id : kIds) {
      const QImage taken = ahead.Take(id, chinese);
      ASSERT_FALSE(taken.isNull()) << id;
      EXPECT_TRUE(taken == CImageGenerator::Draw(*CResourceScript::Instance().FindImage(id), chinese))
          << "image " << id << (chinese ? " in Chinese" : " in English");
    }
  }
}

TEST_F(ImageDrawAhead, ATakeWaitsForTheHelperToDrawTheImage) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> helperWaiting;
  CImageDrawAhead ahead(RecipesOf({8121}), false, [&helperWaiting, released] {
    helperWaiting.set_value();
    released.wait();
  });
  helperWaiting.get_future().wait();
  std::future<QImage> taken = std::async(std::launch::async, [&ahead] { return ahead.Take(8121, false); });
  // The helper cannot have drawn it: it is held before its first image.
  EXPECT_NE(std::future_status::ready, taken.wait_for(std::chrono::seconds(0)));
  release.set_value();
  const QImage image = taken.get();
  EXPECT_TRUE(image == CImageGenerator::Draw(*CResourceScript::Instance().FindImage(8121), false));
}

TEST_F(ImageDrawAhead, AnImageNotTheHelpersOfTheOtherLanguageOrTakenBeforeIsNull) {
  CImageDrawAhead ahead(RecipesOf({675}), false);
  EXPECT_TRUE(ahead.Take(654, false).isNull()) << "not one of the helper's";
  EXPECT_TRUE(ahead.Take(675, true).isNull()) << "drawn in English only";
  EXPECT_FALSE(ahead.Take(675, false).isNull());
  EXPECT_TRUE(ahead.Take(675, false).isNull()) << "taken once";
}

// Stopped while it still has images to draw (the program ends before its
// first paint): the helper, held before its first image until the stop was
// asked for, draws none of them and ends; the object goes with it.
TEST_F(ImageDrawAhead, EndingBeforeTheImagesAreDrawnStopsTheHelper) {
  std::promise<void> helperStarted;
  std::promise<void> release;
  auto heldByHelper = std::make_shared<int>(0);
  const std::weak_ptr<int> helperAlive = heldByHelper;
  {
    CImageDrawAhead ahead(RecipesOf(kIds), false,
                          [&helperStarted, released = release.get_future().share(), heldByHelper] {
                            helperStarted.set_value();
                            released.wait();
                          });
    heldByHelper.reset();
    helperStarted.get_future().wait();
    ahead.RequestStop();
    release.set_value();
    // Each take waits for its image or for the helper's end.
    for (int id : kIds) EXPECT_TRUE(ahead.Take(id, false).isNull()) << "image " << id << " drawn after the stop";
  }
  EXPECT_TRUE(helperAlive.expired()) << "the helper outlived the object";
}

}  // namespace

}  // namespace KTV_SUITE_ID
