// Images drawn in an earlier run and offered to the store: used instead of
// drawing them again, never over an image registered since; what the first
// screen used is what the next start is offered.
#include "support/QtTestApp.h"

#include "platform/qt/FontGate.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceScript.h"

#include <QColor>

#include <map>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Ids no resource uses.
constexpr int kMade = 990001, kOther = 990002, kNeverAsked = 990003;

QImage Filled(QColor colour, int side = 3) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

class ImageStoreOffer : public QtFixture {
protected:
  void SetUp() override {
    QtFixture::SetUp();
    for (int id : {kMade, kOther, kNeverAsked}) {
      store.RegisterMaker(id, [this, id](bool chinese) {
        ++drawn[id];
        return Filled(chinese ? Qt::yellow : Qt::blue);
      });
    }
  }
  void TearDown() override {
    CFontGate::Set(nullptr);
    store.OfferDrawn({});
    for (int id : {kMade, kOther, kNeverAsked}) store.Unregister(id);
    store.SetLanguageSource({});
    QtFixture::TearDown();
  }

  CImageStore& store = CImageStore::Instance();
  std::map<int, int> drawn;
};

TEST_F(ImageStoreOffer, AnOfferedImageIsUsedInsteadOfDrawingItAgain) {
  int taken = 0;
  store.OfferDrawn([&taken] {
    ++taken;
    return CImageStore::Images{{{kMade, false}, Filled(Qt::red)}, {{kNeverAsked, false}, Filled(Qt::green)}};
  });
  EXPECT_EQ(taken, 0) << "the offer is taken when an image is first asked for";
  EXPECT_EQ(store.Image(kMade).pixel(1, 1), QColor(Qt::red).rgb());
  EXPECT_EQ(store.Bitmap(kMade).toImage().pixel(1, 1), QColor(Qt::red).rgb());
  EXPECT_EQ(drawn[kMade], 0);
  EXPECT_FALSE(store.FirstScreenDrew());

  EXPECT_EQ(store.Image(kOther).pixel(1, 1), QColor(Qt::blue).rgb()) << "not offered: drawn";
  EXPECT_EQ(drawn[kOther], 1);
  EXPECT_TRUE(store.FirstScreenDrew());
  EXPECT_EQ(taken, 1);

  // The next start is offered what this first screen used, taken or drawn;
  // an offered image the screen did not show is not kept.
  const CImageStore::Images kept = store.FirstScreenImages();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept.at({kMade, false}).pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_EQ(kept.at({kOther, false}).pixel(0, 0), QColor(Qt::blue).rgb());
}

TEST_F(ImageStoreOffer, ImagesUsedAfterTheFirstScreenIsShownAreNotTheStartsImages) {
  store.OfferDrawn([] { return CImageStore::Images{{{kMade, false}, Filled(Qt::red)}}; });
  store.Image(kMade);
  store.MarkFirstScreenShown();
  store.Image(kOther);  // another page, shown later
  EXPECT_EQ(drawn[kOther], 1);
  EXPECT_FALSE(store.FirstScreenDrew()) << "the first screen took all it showed from the offer";
  const CImageStore::Images kept = store.FirstScreenImages();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept.count({kMade, false}));
  // A new offer is a new start.
  store.OfferDrawn([] { return CImageStore::Images{}; });
  store.Image(kNeverAsked);
  EXPECT_TRUE(store.FirstScreenDrew());
  EXPECT_TRUE(store.FirstScreenImages().count({kNeverAsked, false}));
}

TEST_F(ImageStoreOffer, AnImageOfTheOtherLanguageIsNotUsed) {
  bool chinese = false;
  store.SetLanguageSource([&chinese] { return chinese; });
  store.OfferDrawn([] { return CImageStore::Images{{{kMade, true}, Filled(Qt::red)}}; });
  EXPECT_EQ(store.Image(kMade).pixel(1, 1), QColor(Qt::blue).rgb());
  chinese = true;
  EXPECT_EQ(store.Image(kMade).pixel(1, 1), QColor(Qt::red).rgb());
  EXPECT_EQ(drawn[kMade], 1);
}

TEST_F(ImageStoreOffer, ARegistrationMadeAfterTheOfferWinsOverIt) {
  store.OfferDrawn([] {
    return CImageStore::Images{{{kMade, false}, Filled(Qt::red)}, {{kOther, false}, Filled(Qt::red)}};
  });
  // Before the offer is taken: a new maker.
  store.RegisterMaker(kMade, [](bool) { return Filled(Qt::cyan); });
  EXPECT_EQ(store.Image(kMade).pixel(1, 1), QColor(Qt::cyan).rgb());
  // After it is taken: an image of the caller's own, then nothing.
  store.Register(kOther, Filled(Qt::magenta, 5));
  EXPECT_EQ(store.Image(kOther).size(), QSize(5, 5));
  store.Unregister(kOther);
  EXPECT_TRUE(store.Image(kOther).isNull()) << "the offered image went with the registration";
  EXPECT_FALSE(store.FirstScreenImages().count({kOther, false}));
}

TEST_F(ImageStoreOffer, WithoutAnOfferNothingCountsAsDrawnForTheNextStart) {
  EXPECT_FALSE(store.Image(kMade).isNull());
  EXPECT_FALSE(store.FirstScreenDrew()) << "a run that was offered nothing keeps nothing";
  store.OfferDrawn([] { return CImageStore::Images{}; });
  store.Image(kMade);  // already drawn before the offer
  EXPECT_FALSE(store.FirstScreenDrew());
  store.Image(kOther);
  EXPECT_TRUE(store.FirstScreenDrew());
}

TEST_F(ImageStoreOffer, ATextIsDrawnOnceByItsNameAndOfferedLikeAnImage) {
  int draws = 0;
  auto draw = [&draws] {
    ++draws;
    return Filled(Qt::white);
  };
  store.OfferDrawn([] { return CImageStore::Images{{{0, false, "text|kept"}, Filled(Qt::red)}}; });
  EXPECT_EQ(store.TextImage("text|kept", draw).pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_EQ(draws, 0);
  EXPECT_FALSE(store.FirstScreenDrew());
  EXPECT_EQ(store.TextImage("text|new", draw).pixel(0, 0), QColor(Qt::white).rgb());
  store.TextImage("text|new", draw);
  EXPECT_EQ(draws, 1) << "kept after the first drawing";
  EXPECT_TRUE(store.FirstScreenDrew());
  const CImageStore::Images kept = store.FirstScreenImages();
  EXPECT_TRUE(kept.count({0, false, "text|kept"}) && kept.count({0, false, "text|new"}));
  store.ForgetDrawn();
}

// A kept text forgotten by name is drawn again at its next use, offered or
// not (a benchmark times a paint with nothing cached).
TEST_F(ImageStoreOffer, AForgottenTextIsDrawnAgainAtItsNextUse) {
  int draws = 0;
  auto draw = [&draws] {
    ++draws;
    return Filled(Qt::white);
  };
  store.OfferDrawn([] { return CImageStore::Images{{{0, false, "text|offered"}, Filled(Qt::red)}}; });
  store.TextImage("text|drawn", draw);
  store.ForgetTextImage("text|drawn");
  store.ForgetTextImage("text|offered");
  EXPECT_EQ(store.TextImage("text|drawn", draw).pixel(0, 0), QColor(Qt::white).rgb());
  EXPECT_EQ(store.TextImage("text|offered", draw).pixel(0, 0), QColor(Qt::white).rgb());
  EXPECT_EQ(draws, 3);
  store.ForgetDrawn();
}

// Drawing an image or a text waits at the font gate first; an offered
// image, which is not drawn, does not.
TEST_F(ImageStoreOffer, DrawingPassesTheFontGateFirstAndAnOfferedImageDoesNot) {
  int waits = 0;
  CFontGate::Set([&waits] { ++waits; });
  store.OfferDrawn([] { return CImageStore::Images{{{kMade, false}, Filled(Qt::red)}}; });
  store.Image(kMade);
  EXPECT_EQ(waits, 0);
  bool waitedBeforeDrawing = false;
  store.RegisterMaker(kOther, [&](bool) {
    waitedBeforeDrawing = waits == 1;
    return Filled(Qt::blue);
  });
  store.Image(kOther);
  EXPECT_TRUE(waitedBeforeDrawing);
  store.TextImage("text|after", [] { return Filled(Qt::white); });
  EXPECT_EQ(waits, 1) << "the gate is passed once";
  store.ForgetDrawn();
}

// A start with nothing kept may have its recipes' images drawn ahead on a
// helper: the store takes such an image instead of drawing it (without the
// font gate: the helper waited itself), draws any other here, and never
// asks for an image it draws by a maker.
TEST_F(ImageStoreOffer, ARecipesImageDrawnAheadIsTakenAndAnyOtherDrawnHere) {
  constexpr int kAhead = 654, kNotAhead = 675;
  store.ForgetDrawn();
  int waits = 0;
  CFontGate::Set([&waits] { ++waits; });
  std::vector<int> asked;
  store.SetDrawnAhead([&asked](int id, bool) {
    asked.push_back(id);
    return id == kAhead ? Filled(Qt::red) : QImage();
  });
  EXPECT_EQ(store.Image(kAhead).pixel(1, 1), QColor(Qt::red).rgb());
  EXPECT_EQ(waits, 0) << "nothing was drawn here";
  const QImage drawnHere = store.Image(kNotAhead);
  EXPECT_TRUE(drawnHere == CImageGenerator::Draw(*CResourceScript::Instance().FindImage(kNotAhead), false));
  EXPECT_EQ(waits, 1);
  store.Image(kMade);
  store.Image(kAhead);
  EXPECT_EQ(asked, (std::vector<int>{kAhead, kNotAhead})) << "asked once per recipe image, never for a maker's";
  EXPECT_EQ(drawn[kMade], 1);
  store.SetDrawnAhead(nullptr);
  store.ForgetDrawn();
}

TEST(FontGate, TheWaitRunsOnceAndANewWaitReplacesOneNotRun) {
  int first = 0, second = 0;
  CFontGate::Set([&first] { ++first; });
  CFontGate::Set([&second] { ++second; });
  CFontGate::Pass();
  CFontGate::Pass();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  CFontGate::Set(nullptr);
  CFontGate::Pass();  // nothing to wait for
  EXPECT_EQ(second, 1);
}

}  // namespace

}  // namespace KTV_SUITE_ID
