// The drawn images kept between runs: the stamp that says when they may be
// used again, and the images' way into the pack and back.
#include "shell/StartImages.h"
#include "support/PlatformTempDir.h"
#include "support/QtTestApp.h"

#include <QColor>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace KTV_SUITE_ID {

namespace {

QImage Gradient(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x * 20 % 256, y * 40 % 256, (x + y) % 256, 128));
  return image;
}

// Waits until the file system shows a later time of change than `before`
// for `path` once `touch` has run (coarse clocks tick slowly).
void TouchUntilChanged(const std::string& path, const std::string& before, const std::function<void()>& touch) {
  for (int i = 0; i < 400; ++i) {
    touch();
    if (CStartImages::StampOf("", "", {path}) != before) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

TEST(StartImages, TheStampChangesWithTheProgramTheLibraryAndAnyFontFolder) {
  CPlatformTempDir dir;
  const std::string program = dir.File("ktvedit");
  const std::string fonts = dir.File("fonts");
  std::filesystem::create_directories(fonts);
  std::ofstream(program) << "build 1";
  const std::vector<std::string> paths = {fonts, dir.File("missing"), "FONTCONFIG_FILE=/etc/other.conf"};
  const std::string stamp = CStartImages::StampOf(program, "6.4.2", paths);
  EXPECT_EQ(stamp, CStartImages::StampOf(program, "6.4.2", paths)) << "the same state, the same stamp";
  EXPECT_NE(stamp.find(dir.File("missing") + " -"), std::string::npos) << stamp;
  EXPECT_NE(stamp.find("FONTCONFIG_FILE=/etc/other.conf"), std::string::npos) << stamp;
  EXPECT_NE(stamp, CStartImages::StampOf(program, "6.5.0", paths));

  const std::string fontsBefore = CStartImages::StampOf("", "", {fonts});
  TouchUntilChanged(fonts, fontsBefore, [&] {
    std::ofstream(fonts + "/added.ttf") << "x";
    std::filesystem::remove(fonts + "/added.ttf");
  });
  EXPECT_NE(stamp, CStartImages::StampOf(program, "6.4.2", paths)) << "a font added and removed";

  const std::string now = CStartImages::StampOf(program, "6.4.2", paths);
  std::ofstream(program) << "build 2, longer";
  EXPECT_NE(now, CStartImages::StampOf(program, "6.4.2", paths)) << "another build";
}

TEST(StartImages, TheDefaultPackLivesInTheUsersCacheFolder) {
  CPlatformScopedEnv cache("XDG_CACHE_HOME", "/var/tmp/tester-cache");
  EXPECT_EQ(CStartImages::DefaultPath(), "/var/tmp/tester-cache/ktvedit/images.pack");
}

using StartImagesQt = QtFixture;

TEST_F(StartImagesQt, ImagesOfEveryKeptFormatComeBackPixelForPixel) {
  CImageStore::Images images;
  int id = 1;
  // Odd widths give lines with padding in the formats of three bytes a pixel.
  for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, QImage::Format_RGB32,
                                QImage::Format_RGB888, QImage::Format_RGBA8888}) {
    images[{id, false}] = Gradient(7, 3, format);
    images[{id++, true}] = Gradient(5, 9, format);
  }
  images[{0, false, "text|Liberation Sans,14|Not connected devices"}] = Gradient(9, 4, QImage::Format_RGB32);
  const CImageStore::Images back = CStartImages::FromPacked(CStartImages::ToPacked(images));
  ASSERT_EQ(back.size(), images.size());
  for (const auto& [key, image] : images) {
    ASSERT_TRUE(back.count(key)) << key.id;
    EXPECT_EQ(back.at(key).format(), image.format());
    EXPECT_TRUE(back.at(key) == image) << key.id << (key.chinese ? " zh" : " en") << key.name;
  }
}

// A start paints the kept images where they lie in the mapped pack; an
// image changed afterwards is copied first, and the pack stays as it was.
TEST_F(StartImagesQt, ImagesTakenFromThePackLieInItAndAChangeCopiesThemFirst) {
  CPlatformTempDir dir;
  const std::string path = dir.File("images.pack");
  const QImage drawn = Gradient(7, 3, QImage::Format_RGB32);
  std::string error;
  ASSERT_TRUE(CImagePack::Save(path, "s1", CStartImages::ToPacked({{{7, false}, drawn}}), error)) << error;
  const std::vector<char> before = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  CImageStore::Images taken = CStartImages(path, [] { return std::string("s1"); }).Take();
  ASSERT_EQ(taken.size(), 1u);
  QImage& image = taken.begin()->second;
  EXPECT_TRUE(image == drawn);
  const uchar* inPack = image.constBits();
  image.setPixel(0, 0, qRgb(1, 2, 3));
  EXPECT_NE(image.constBits(), inPack) << "changed where it lies";
  EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
}

TEST_F(StartImagesQt, ImagesThePackCannotCarryAreLeftOutAndTheRestKept) {
  CImageStore::Images images;
  images[{1, false}] = Gradient(4, 4, QImage::Format_ARGB32_Premultiplied);
  QImage mask(16, 2, QImage::Format_Mono);  // pixels are indexes into a colour table
  mask.fill(1);
  images[{2, false}] = mask;
  images[{3, false}] = QImage();
  std::vector<PackedImage> packed = CStartImages::ToPacked(images);
  ASSERT_EQ(packed.size(), 1u);
  EXPECT_EQ(packed[0].id, 1);

  // From a pack: an unknown format, lines not as the library lays them out,
  // too few pixels: each is left out, the good one kept.
  PackedImage unknown = packed[0], badLines = packed[0], short_ = packed[0];
  unknown.id = 10;
  unknown.format = 9999;
  badLines.id = 11;
  badLines.bytesPerLine += 4;
  badLines.pixels.resize(badLines.pixels.size() + 16);
  short_.id = 12;
  short_.pixels.pop_back();
  packed.insert(packed.end(), {unknown, badLines, short_});
  const CImageStore::Images back = CStartImages::FromPacked(packed);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back.count({1, false}));
}

TEST_F(StartImagesQt, APackOfAnotherStampOrNoPackOffersNothing) {
  CPlatformTempDir dir;
  const std::string path = dir.File("images.pack");
  {
    CStartImages none(path, [] { return std::string("s1"); });
    EXPECT_TRUE(none.Take().empty());
  }
  std::string error;
  ASSERT_TRUE(CImagePack::Save(path, "s1", CStartImages::ToPacked({{{7, false}, Gradient(3, 3, QImage::Format_RGB32)}}),
                               error));
  CStartImages same(path, [] { return std::string("s1"); });
  EXPECT_EQ(same.Take().size(), 1u);
  CStartImages other(path, [] { return std::string("s2"); });
  EXPECT_TRUE(other.Take().empty());
}

// The program reads its fonts early only when the start will draw: the
// helper says, once, whether the pack held images for this start.
TEST_F(StartImagesQt, TheReadSaysOnceWhetherAnyImageWasKept) {
  CPlatformTempDir dir;
  const std::string path = dir.File("images.pack");
  std::string error;
  ASSERT_TRUE(CImagePack::Save(path, "s1", CStartImages::ToPacked({{{7, false}, Gradient(3, 3, QImage::Format_RGB32)}}),
                               error));
  struct Case {
    std::string stamp;
    std::string path;
    bool kept;
  };
  for (const Case& c : {Case{"s1", path, true}, Case{"s2", path, false}, Case{"s1", dir.File("missing.pack"), false}}) {
    std::vector<bool> said;
    {
      CStartImages start(
          c.path, [&c] { return c.stamp; }, [&said](bool kept) { said.push_back(kept); });
      (void)start.Take();
    }
    EXPECT_EQ(said, std::vector<bool>{c.kept}) << c.stamp << " " << c.path;
  }
}

}  // namespace KTV_SUITE_ID
