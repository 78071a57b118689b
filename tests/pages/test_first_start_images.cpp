// The first start's images: a start with nothing kept draws the Signal
// Input page's images ahead on a helper, and shows the same screen.
#include "pages/Pages.h"
#include "platform/qt/ImageDrawAhead.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "shell/StartImages.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QImage>
#include <QPixmap>

#include <vector>

namespace KTV_SUITE_ID {

namespace {

class FirstStartImages : public QtFixture {
protected:
  void SetUp() override {
    QtFixture::SetUp();
    RegisterPages();
  }
};

// Every image the first start draws ahead is, pixel for pixel, the image
// the UI thread draws from the same recipe.
TEST_F(FirstStartImages, EveryImageDrawnAheadIsTheOneDrawnHere) {
  const std::vector<ImageRecipe> recipes = CStartImages::FirstScreenRecipes();
  ASSERT_EQ(CStartImages::FirstScreenRecipeIds().size(), recipes.size()) << "every id has a recipe";
  CImageDrawAhead ahead(recipes, false);
  for (const ImageRecipe& recipe : recipes) {
    const QImage taken = ahead.Take(recipe.id, false);
    ASSERT_FALSE(taken.isNull()) << recipe.id;
    EXPECT_TRUE(taken == CImageGenerator::Draw(recipe, false)) << "image " << recipe.id;
  }
}

// The list a start with nothing kept draws ahead is what its first screen
// asks for, in that order, and with the images drawn ahead the screen looks
// as it does when it draws every image itself. (The first start in a
// process paints the glow behind "All Bypass" a shade apart from later
// ones, whoever draws the images: the screens compared are later ones.)
TEST_F(FirstStartImages, AStartDrawsAheadWhatItsScreenAsksForAndLooksTheSame) {
  CImageStore& store = CImageStore::Instance();
  auto startAndShoot = [&](CImageStore::DrawnAhead drawnAhead) {
    store.ForgetDrawn();
    CShellTestRig rig;
    rig.App().SetImagesDrawnBefore([] { return CImageStore::Images{}; });
    store.SetDrawnAhead(std::move(drawnAhead));
    EXPECT_TRUE(rig.Start());
    const QImage shot = rig.App().GetMainFrame()->grab().toImage();
    store.SetDrawnAhead(nullptr);
    store.OfferDrawn({});
    return shot;
  };
  std::vector<int> asked;
  auto record = [&asked](int id, bool chinese) {
    if (!chinese) asked.push_back(id);
    return QImage();
  };
  startAndShoot(record);
  EXPECT_EQ(CStartImages::FirstScreenRecipeIds(), asked);
  asked.clear();
  const QImage drawnHere = startAndShoot(record);
  EXPECT_EQ(CStartImages::FirstScreenRecipeIds(), asked);

  const std::vector<ImageRecipe> recipes = CStartImages::FirstScreenRecipes();
  CImageDrawAhead ahead(recipes, false);
  int taken = 0;
  const QImage drawnAhead = startAndShoot([&](int id, bool chinese) {
    QImage image = ahead.Take(id, chinese);
    taken += image.isNull() ? 0 : 1;
    return image;
  });
  EXPECT_EQ(static_cast<int>(recipes.size()), taken);
  EXPECT_TRUE(drawnHere == drawnAhead) << "the images drawn ahead show the same screen";
}

}  // namespace

}  // namespace KTV_SUITE_ID
