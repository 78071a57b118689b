// Image recipes for what the pages need: pages with several titled
// groups and row labels in both languages, text-only labels and the vehicle
// diagram; pixmaps made once per image and language. Set KTV_SAVE_LOOKS_PNG
// to a folder to save a gallery of them.
#include "support/QtContrast.h"
#include "support/QtTestApp.h"

#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceScript.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr int kBackground = 9801, kLabel = 9802, kVehicle = 9803;

class ResourcesLooks : public QtFixture {
protected:
  void SetUp() override {
    static bool loaded = false;
    if (loaded) return;
    std::string error;
    ASSERT_TRUE(CResourceScript::Instance().MergeJson(R"({"images": [
      {"id": 9801, "look": "page", "size": [400, 200],
       "groups": [{"rect": [10, 10, 180, 180], "caption": "Input EQ", "captionZh": "输入均衡"},
                  {"rect": [210, 10, 180, 180], "caption": "Delay", "captionZh": "延时"}],
       "labels": [{"rect": [20, 60, 80, 16], "text": "Gain", "textZh": "增益", "align": "left"},
                  {"rect": [20, 90, 80, 16], "text": "Freq", "textZh": "频率", "align": "right"}]},
      {"id": 9802, "look": "label", "size": [80, 20], "caption": "Master", "captionZh": "主音量", "align": "left"},
      {"id": 9803, "look": "vehicle", "size": [160, 300]}]})",
                                                      &error, "looks_test.json"))
        << error;
    loaded = true;
  }
  void TearDown() override { CImageStore::Instance().SetLanguageSource({}); }

  static QImage Drawn(int id, bool chinese) {
    return CImageGenerator::Draw(*CResourceScript::Instance().FindImage(id), chinese);
  }
  // Pixels in `r` that differ from `ground`.
  static int Marked(const QImage& image, QRect r, QRgb ground) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += image.pixel(x, y) != ground;
    return n;
  }
};

TEST_F(ResourcesLooks, BackgroundsCarryTheirTitledGroupsAndLabelsInEitherLanguage) {
  for (bool chinese : {false, true}) {
    const QImage image = Drawn(kBackground, chinese);
    const QRgb ground = CImageGenerator::Background().rgb();
    const QRgb panel = CImageGenerator::Panel().rgb();
    EXPECT_EQ(image.pixel(200, 100), ground) << "between the groups";
    EXPECT_EQ(image.pixel(150, 170), panel) << "inside the first group";
    EXPECT_EQ(image.pixel(350, 170), panel) << "inside the second group";
    EXPECT_GT(Marked(image, QRect(22, 10, 60, 14), ground), 20) << "the first group's title";
    EXPECT_GT(Marked(image, QRect(222, 10, 40, 14), ground), 20) << "the second group's title";
    EXPECT_GT(Marked(image, QRect(20, 60, 60, 16), panel), 10) << "a row label";
    EXPECT_GT(Marked(image, QRect(60, 90, 40, 16), panel), 10) << "a right-aligned label sits right";
    EXPECT_EQ(Marked(image, QRect(20, 90, 20, 16), panel), 0);
  }
  EXPECT_NE(Drawn(kBackground, false), Drawn(kBackground, true)) << "each language has its own texts";
}

TEST_F(ResourcesLooks, LabelsAreTextAloneAndTheVehicleSitsOnAClearGround) {
  const QImage label = Drawn(kLabel, false);
  EXPECT_EQ(qAlpha(label.pixel(79, 19)), 0) << "no background of its own";
  EXPECT_GT(Marked(label, QRect(0, 0, 40, 20), qRgba(0, 0, 0, 0)), 10) << "left-aligned text";
  EXPECT_EQ(Marked(label, QRect(70, 0, 10, 20), qRgba(0, 0, 0, 0)), 0);
  const QImage car = Drawn(kVehicle, false);
  EXPECT_EQ(qAlpha(car.pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(car.pixel(80, 150)), 255) << "the body fills the middle";
}

TEST_F(ResourcesLooks, PixmapsAreMadeOncePerImageAndLanguage) {
  bool chinese = false;
  CImageStore& store = CImageStore::Instance();
  store.SetLanguageSource([&chinese] { return chinese; });
  const QPixmap first = store.Bitmap(kBackground);
  EXPECT_EQ(store.Bitmap(kBackground).cacheKey(), first.cacheKey()) << "drawn again from the same pixmap";
  chinese = true;
  const QPixmap zh = store.Bitmap(kBackground);
  EXPECT_NE(zh.cacheKey(), first.cacheKey());
  EXPECT_EQ(store.Bitmap(kBackground).cacheKey(), zh.cacheKey());
  store.Register(kBackground, SolidImage(4, 4, qRgb(255, 0, 0)));
  EXPECT_EQ(store.Bitmap(kBackground).size(), QSize(4, 4)) << "a registered image replaces the cached one";
  store.Unregister(kBackground);
  EXPECT_EQ(store.Bitmap(kBackground).size(), QSize(400, 200));
}

// Arrow buttons (the numeric field's strip, the drop-down face), fader
// channels and thumbs, buttons, lamps and labels: every state a recipe may
// name draws a face of its own, never the base face again.
struct LookStates {
  const char* look;
  QSize size;
  const char* base;
  std::vector<const char*> states;
};
const std::vector<LookStates>& StateTable() {
  static const std::vector<LookStates> table = {
      {"spin", {60, 20}, "normal", {"left", "right", "active"}},
      {"dropdown", {80, 22}, "normal", {"hover", "pressed", "disabled"}},
      {"thumb", {28, 14}, "normal", {"hover", "checked", "active", "disabled"}},
      {"channel", {40, 120}, "normal", {"active", "hover"}},
      {"button", {60, 22}, "normal", {"hover", "pressed", "checked", "disabled", "highlight"}},
      {"round", {30, 30}, "normal", {"hover", "pressed", "checked", "disabled", "mask"}},
      {"led", {12, 12}, "on", {"off", "disabled"}},
      {"label", {60, 20}, "normal", {"hover", "disabled"}},
      {"jack", {96, 84}, "normal", {"hover", "pressed", "checked"}},
  };
  return table;
}
QImage DrawnIn(const LookStates& row, const char* state, bool chinese) {
  ImageRecipe recipe;
  recipe.look = row.look;
  recipe.size = row.size;
  recipe.caption = "Go";
  recipe.captionZh = "开";
  recipe.state = state;
  return CImageGenerator::Draw(recipe, chinese);
}

TEST_F(ResourcesLooks, EveryStateALookAcceptsDrawsApartFromItsBase) {
  for (const LookStates& row : StateTable()) {
    ASSERT_TRUE(CImageGenerator::KnowsState(row.look, row.base)) << row.look;
    const QImage base = DrawnIn(row, row.base, false);
    EXPECT_GT(Marked(base, base.rect(), qRgba(0, 0, 0, 0)), 0) << row.look << " draws something";
    for (const char* state : row.states) {
      ASSERT_TRUE(CImageGenerator::KnowsState(row.look, state)) << row.look << " " << state;
      EXPECT_TRUE(DrawnIn(row, state, false) != base) << row.look << " " << state << " draws the base face";
    }
  }
}

// Every captioned button and round button of the program, lit or not, in
// either language: its caption reads on its face at least 4.5:1, a symbol
// alone (the minimise bar, the close cross) 3:1 as a graphic; a greyed
// button is exempt, as the guidelines have it.
TEST_F(ResourcesLooks, EveryCaptionReadsOnItsFace) {
  int checkedFaces = 0;
  for (const auto& [id, recipe] : CResourceScript::Instance().Images()) {
    if (recipe.look != "button" && recipe.look != "round") continue;
    if (recipe.state.find("disabled") != std::string::npos) continue;
    checkedFaces += recipe.state.find("checked") != std::string::npos;
    for (bool chinese : {false, true}) {
      if ((chinese ? recipe.captionZh : recipe.caption).empty()) continue;
      const QString text = QString::fromStdString(chinese ? recipe.captionZh : recipe.caption);
      const bool symbol = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
      const QImage image = CImageGenerator::Draw(recipe, chinese);
      // The caption's band: the middle of the face, clear of its border.
      const QRect caption =
          image.rect().adjusted(image.width() / 6, image.height() / 4, -image.width() / 6, -image.height() / 4);
      EXPECT_GE(QtTextContrast(image, caption), symbol ? 3.0 : 4.5)
          << "image " << id << " (" << recipe.look << ", " << recipe.state << ", " << recipe.colour << ")"
          << (chinese ? " in Chinese" : "");
    }
  }
  EXPECT_GT(checkedFaces, 20) << "the program's own images are read";
}

TEST_F(ResourcesLooks, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_LOOKS_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_LOOKS_PNG to a folder to save the gallery";
  for (bool chinese : {false, true}) {
    QImage sheet(620, 660, QImage::Format_ARGB32);
    sheet.fill(CImageGenerator::Background());
    QPainter p(&sheet);
    p.drawImage(10, 10, Drawn(kBackground, chinese));
    p.drawImage(10, 230, Drawn(kLabel, chinese));
    p.drawImage(440, 10, Drawn(kVehicle, chinese));
    // Each look on a row of its own: the base state, then every other state.
    int y = 330;
    for (const LookStates& row : StateTable()) {
      int x = 10;
      p.drawImage(x, y, DrawnIn(row, row.base, chinese));
      for (const char* state : row.states) p.drawImage(x += row.size.width() + 6, y, DrawnIn(row, state, chinese));
      y += row.size.height() + 8;
    }
    p.end();
    ASSERT_TRUE(sheet.save(QDir(folder).filePath(chinese ? "looks_zh.png" : "looks_en.png")));
  }
}

}  // namespace

namespace {

// Runs of ring-red pixels along row `y`: a socket's ring is crossed twice.
int RedRuns(const QImage& image, int y) {
  int runs = 0;
  bool inside = false;
  for (int x = 0; x < image.width(); ++x) {
    const QColor c = image.pixelColor(x, y);
    const bool red = c.alpha() > 200 && c.red() > 170 && c.green() < 110 && c.blue() < 110;
    if (red && !inside) ++runs;
    inside = red;
  }
  return runs;
}

}  // namespace

// An input connector: a plate on a clear ground, one white and one red
// socket per stereo pair (a pair a 106 pixels of width: a wide connector
// stands for combined inputs) and its name below.
TEST_F(ResourcesLooks, AConnectorHasASocketPairPerWidthAndItsNameOnAClearGround) {
  ImageRecipe recipe;
  recipe.look = "jack";
  recipe.caption = "AUX1";
  recipe.state = "normal";
  struct Case {
    int width, pairs;
  } cases[] = {{96, 1}, {202, 2}, {308, 3}};
  for (const Case& c : cases) {
    recipe.size = QSize(c.width, 84);
    const QImage image = CImageGenerator::Draw(recipe, false);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << c.width << ": the corners stay clear";
    int most = 0;
    for (int y = 20; y < 50; ++y) most = std::max(most, RedRuns(image, y));
    EXPECT_EQ(most, 2 * c.pairs) << c.width;
    EXPECT_GT(Marked(image, QRect(c.width / 2 - 15, 62, 30, 18), image.pixel(6, 70)), 10) << "the name";
  }
  recipe.size = QSize(96, 84);
  const QImage normal = CImageGenerator::Draw(recipe, false);
  recipe.state = "checked";
  const QImage checked = CImageGenerator::Draw(recipe, false);
  EXPECT_NE(normal.pixel(8, 60), checked.pixel(8, 60)) << "a lit connector's plate differs";
}

}  // namespace KTV_SUITE_ID
