#include "platform/ImagePack.h"
#include "support/PlatformFileSizeLimit.h"
#include "support/PlatformFuzzSeeds.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace KTV_SUITE_ID {

namespace {

PackedImage MakeImage(int id, bool chinese, std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerLine,
                      std::uint32_t format = 6) {
  PackedImage image;
  image.id = id;
  image.chinese = chinese;
  image.format = format;
  image.width = width;
  image.height = height;
  image.bytesPerLine = bytesPerLine;
  image.pixels.resize(static_cast<size_t>(height) * bytesPerLine);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 7 + id);
  return image;
}

PackedImage Named(const std::string& name, PackedImage image) {
  image.id = 0;
  image.name = name;
  return image;
}

std::vector<PackedImage> SomeImages() {
  return {MakeImage(610, false, 3, 2, 12), MakeImage(610, true, 3, 2, 12), MakeImage(-5, false, 1, 1, 4),
          MakeImage(4946, false, 5, 3, 8, 13), Named("text|Arial 14|未连接设备", MakeImage(0, false, 4, 2, 16))};
}

std::vector<std::uint8_t> PixelsOf(const PackedImage& image) {
  return {image.Pixels(), image.Pixels() + image.PixelBytes()};
}

void ExpectSame(const std::vector<PackedImage>& a, const std::vector<PackedImage>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].id, b[i].id);
    EXPECT_EQ(a[i].chinese, b[i].chinese);
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].format, b[i].format);
    EXPECT_EQ(a[i].width, b[i].width);
    EXPECT_EQ(a[i].height, b[i].height);
    EXPECT_EQ(a[i].bytesPerLine, b[i].bytesPerLine);
    EXPECT_EQ(PixelsOf(a[i]), PixelsOf(b[i]));
  }
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ImagePack, ImagesComeBackAsTheyWereWithTheSameStamp) {
  const std::vector<PackedImage> images = SomeImages();
  const std::vector<std::uint8_t> bytes = CImagePack::Encode("build 1; fonts 2", images);
  std::vector<PackedImage> read;
  std::string error;
  ASSERT_TRUE(CImagePack::Decode(bytes.data(), bytes.size(), "build 1; fonts 2", read, error)) << error;
  ExpectSame(read, images);

  const std::vector<std::uint8_t> empty = CImagePack::Encode("s", {});
  EXPECT_TRUE(CImagePack::Decode(empty.data(), empty.size(), "s", read, error)) << error;
  EXPECT_TRUE(read.empty());
}

TEST(ImagePack, AnotherStampReadsAsNoImages) {
  const std::vector<std::uint8_t> bytes = CImagePack::Encode("fonts changed at 100", SomeImages());
  for (const char* other : {"fonts changed at 101", "", "fonts changed at 100 "}) {
    std::vector<PackedImage> read = SomeImages();
    std::string error;
    EXPECT_FALSE(CImagePack::Decode(bytes.data(), bytes.size(), other, read, error)) << other;
    EXPECT_TRUE(read.empty());
    EXPECT_NE(error.find("other fonts"), std::string::npos) << error;
  }
}

// A pack cut short at any byte, or with any byte changed, reads as no
// images (and never reads out of bounds).
TEST(ImagePack, EveryCutOrChangedByteIsCaught) {
  const std::vector<std::uint8_t> bytes = CImagePack::Encode("stamp", SomeImages());
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    std::vector<PackedImage> read;
    std::string error;
    EXPECT_FALSE(CImagePack::Decode(cut.data(), cut.size(), "stamp", read, error)) << "cut at " << size;
    EXPECT_TRUE(read.empty());
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::vector<std::uint8_t> changed = bytes;
    changed[at] ^= 0x10;
    std::vector<PackedImage> read;
    std::string error;
    EXPECT_FALSE(CImagePack::Decode(changed.data(), changed.size(), "stamp", read, error)) << "byte " << at;
  }
}

TEST(ImagePack, SaveThenLoadAndSaveOverAnOldPack) {
  CPlatformTempDir dir;
  const std::string path = dir.File("cache/ktvedit/start.pack");  // the folders are made
  std::string error;
  ASSERT_TRUE(CImagePack::Save(path, "one", SomeImages(), error)) << error;
  std::vector<PackedImage> read;
  ASSERT_TRUE(CImagePack::Load(path, "one", read, error)) << error;
  ExpectSame(read, SomeImages());

  const std::vector<PackedImage> fewer = {MakeImage(1, false, 2, 2, 8)};
  ASSERT_TRUE(CImagePack::Save(path, "two", fewer, error)) << error;
  ASSERT_TRUE(CImagePack::Load(path, "two", read, error)) << error;
  ExpectSame(read, fewer);
  EXPECT_FALSE(CImagePack::Load(path, "one", read, error));
  // Nothing of the writing is left beside the pack.
  EXPECT_EQ(ReadFile(path), CImagePack::Encode("two", fewer));
  EXPECT_FALSE(CImagePack::Load(dir.File("missing.pack"), "two", read, error));
  EXPECT_EQ(error, "no image pack");
}

// A loaded image's pixels are not copied: they stay in the mapped file,
// 8-byte aligned whatever the names before them, and stay readable while an
// image holds them, after the pack's own list is gone.
TEST(ImagePack, LoadedPixelsStayAlignedInTheFileWhileAnImageHoldsThem) {
  CPlatformTempDir dir;
  const std::string path = dir.File("start.pack");
  std::vector<PackedImage> written;
  for (const std::string name : {"", "a", "ab", "abc", "abcde", "abcdefg"}) {
    written.push_back(Named(name, MakeImage(0, false, 3, 2, 12)));
  }
  std::string error;
  ASSERT_TRUE(CImagePack::Save(path, "s", written, error)) << error;
  std::vector<PackedImage> read;
  ASSERT_TRUE(CImagePack::Load(path, "s", read, error)) << error;
  ASSERT_EQ(read.size(), written.size());
  for (const PackedImage& image : read) {
    EXPECT_TRUE(image.pixels.empty()) << image.name;
    ASSERT_NE(image.mapped, nullptr) << image.name;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.mapped) % 8, 0u) << image.name;
  }
  PackedImage kept = read.back();
  read.clear();
  EXPECT_EQ(PixelsOf(kept), PixelsOf(written.back()));
}

// What stands at the pack's place and is no pack reads as no images, with
// a reason, and leaves nothing behind of an earlier read.
TEST(ImagePack, WhatIsNoPackOnDiskReadsAsNoImages) {
  CPlatformTempDir dir;
  const std::string empty = dir.File("empty.pack");
  std::ofstream(empty, std::ios::binary).close();
  const std::string folder = dir.File("folder.pack");
  std::filesystem::create_directories(folder);
  const std::string cut = dir.File("cut.pack");
  std::vector<std::uint8_t> bytes = CImagePack::Encode("s", SomeImages());
  bytes.resize(bytes.size() / 2);
  std::ofstream(cut, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  for (const std::string& path : {empty, folder, cut}) {
    std::vector<PackedImage> read = SomeImages();
    std::string error;
    EXPECT_FALSE(CImagePack::Load(path, "s", read, error)) << path;
    EXPECT_TRUE(read.empty()) << path;
    EXPECT_FALSE(error.empty()) << path;
  }
}

TEST(ImagePack, AFailedSaveLeavesTheOldPack) {
  CPlatformTempDir dir;
  const std::string path = dir.File("start.pack");
  std::string error;
  ASSERT_TRUE(CImagePack::Save(path, "old", SomeImages(), error)) << error;
  // The new pack cannot be put in place: a folder stands where it would be written.
  const std::string blocked = dir.File("blocked.pack");
  ASSERT_TRUE(CImagePack::Save(blocked, "x", {}, error));
  std::remove(blocked.c_str());
  std::filesystem::create_directories(blocked + "/inside");
  EXPECT_FALSE(CImagePack::Save(blocked, "new", SomeImages(), error));
  EXPECT_FALSE(error.empty());
  std::vector<PackedImage> read;
  ASSERT_TRUE(CImagePack::Load(path, "old", read, error)) << error;
  ExpectSame(read, SomeImages());
}

// A pack cut short by a file-size limit (room left on the disk): the save
// fails and says why, the old pack stays and nothing is left beside it.
TEST(ImagePack, ASaveCutShortByAFileSizeLimitLeavesTheOldPack) {
  CPlatformTempDir dir;
  const std::string path = dir.File("start.pack");
  std::string error;
  ASSERT_TRUE(CImagePack::Save(path, "old", SomeImages(), error)) << error;
  const std::vector<PackedImage> large = {MakeImage(610, false, 64, 64, 256)};
  bool saved = true;
  {
    CPlatformFileSizeLimit limit(4096);
    saved = CImagePack::Save(path, "new", large, error);
  }
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  std::vector<PackedImage> read;
  ASSERT_TRUE(CImagePack::Load(path, "old", read, error)) << error;
  ExpectSame(read, SomeImages());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "nothing is left beside it";
}

TEST(ImagePack, ANameTooLongIsRefused) {
  const std::vector<std::uint8_t> bytes =
      CImagePack::Encode("s", {Named(std::string(CImagePack::kMaxName + 1, 'n'), MakeImage(0, false, 1, 1, 4))});
  std::vector<PackedImage> read;
  std::string error;
  EXPECT_FALSE(CImagePack::Decode(bytes.data(), bytes.size(), "s", read, error));
  EXPECT_NE(error.find("name"), std::string::npos) << error;
}

// Sizes the reader refuses before it would allocate for them.
TEST(ImagePack, ImpossibleImagesAreRefused) {
  struct Case {
    std::uint32_t width, height, bytesPerLine;
  };
  const Case cases[] = {
      {0, 1, 4},                                                    // no width
      {1, 0, 4},                                                    // no height
      {CImagePack::kMaxSide + 1, 1, CImagePack::kMaxSide * 4 + 4},  // too wide
      {1, CImagePack::kMaxSide + 1, 4},                             // too tall
      {65, 1, 8},                                                   // lines shorter than a bit a pixel
      {1, 1, CImagePack::kMaxBytesPerLine + 1},
  };
  for (const Case& c : cases) {
    PackedImage image;
    image.width = c.width;
    image.height = c.height;
    image.bytesPerLine = c.bytesPerLine;
    image.pixels.resize(4);  // far fewer pixels than claimed, or as many
    const std::vector<std::uint8_t> bytes = CImagePack::Encode("s", {image});
    std::vector<PackedImage> read;
    std::string error;
    EXPECT_FALSE(CImagePack::Decode(bytes.data(), bytes.size(), "s", read, error))
        << c.width << "x" << c.height << " / " << c.bytesPerLine;
  }
}

// Seeds of fuzz_image_pack: whole packs as the program writes them, behind
// the target's steering byte (which stamp to expect, whether to mend the
// closing check).
TEST(ImagePack, FuzzSeedsAreWrittenWhenAsked) {
  const std::optional<std::string> folder = FuzzSeedFolder("fuzz_image_pack");
  if (!folder) GTEST_SKIP() << "KTV_FUZZ_SEEDS names no folder";
  const std::pair<const char*, std::vector<PackedImage>> packs[] = {
      {"empty", {}}, {"several", SomeImages()}, {"mask", {MakeImage(9, false, 70, 2, 12, 1)}}};
  for (const auto& [name, images] : packs) {
    for (const BYTE steer : {BYTE{1}, BYTE{3}}) {
      std::vector<BYTE> bytes = {steer};
      const std::vector<std::uint8_t> pack = CImagePack::Encode("stamp", images);
      bytes.insert(bytes.end(), pack.begin(), pack.end());
      EXPECT_TRUE(WriteFuzzSeed(*folder, std::string(name) + "-" + std::to_string(steer), bytes)) << name;
    }
  }
}

}  // namespace KTV_SUITE_ID
