// A file of drawn images kept between runs, so a later start shows them
// without drawing them again (drawing a captioned image loads its font, which
// costs more than reading the pixels back). The file carries a stamp of what
// the images were drawn with (the program, the fonts); a file with another
// stamp, or one that is cut short or damaged anywhere, reads as no images.
//
// Layout, little-endian: "KTVIMGPK", version, stamp (length and bytes), the
// image count, each image (id, language, name, zero bytes up to the next
// multiple of 8 from the pack's start, pixel format, width, height, bytes
// per line, then height rows of pixels), and a 64-bit check of every byte
// before it. The padding puts every image's pixels 8-byte aligned in a
// mapped pack, so a start paints them where they lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PackedImage {
  int id = 0;
  bool chinese = false;
  // A drawn text's name (what it shows and how); empty for an id's image.
  std::string name;
  // The window library's pixel format; the pack only keeps it.
  std::uint32_t format = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bytesPerLine = 0;
  std::vector<std::uint8_t> pixels;  // height * bytesPerLine bytes
  // Or, for an image loaded from a file, where its pixels lie in the mapped
  // file (`pixels` stays empty): valid while `mapping` lives.
  const std::uint8_t* mapped = nullptr;
  std::shared_ptr<const void> mapping;

  const std::uint8_t* Pixels() const { return mapped ? mapped : pixels.data(); }
  std::size_t PixelBytes() const { return mapped ? std::size_t{height} * bytesPerLine : pixels.size(); }
};

class CImagePack {
public:
  static constexpr std::uint32_t kMaxSide = 16384;
  static constexpr std::uint32_t kMaxBytesPerLine = kMaxSide * 8;
  static constexpr std::uint32_t kMaxImages = 65536;
  static constexpr std::uint32_t kMaxStamp = 16384;
  static constexpr std::uint32_t kMaxName = 4096;
  static constexpr std::uint64_t kMaxFileBytes = 512ull * 1024 * 1024;

  static std::vector<std::uint8_t> Encode(const std::string& stamp, const std::vector<PackedImage>& images);
  // The images, when the bytes are a whole pack with this stamp; otherwise
  // false and why (a stamp that differs is not damage, but reads the same).
  static bool Decode(const std::uint8_t* data, std::size_t size, const std::string& stamp,
                     std::vector<PackedImage>& images, std::string& error);

  // The 64-bit check a pack ends with, over the bytes before it.
  static std::uint64_t Checksum(const std::uint8_t* data, std::size_t size);

  // Reads the file at `path` (false and why when it is missing, too large or
  // not a pack with this stamp). The images' pixels stay in the mapped file,
  // which Save never changes in place: it puts a new file there.
  static bool Load(const std::string& path, const std::string& stamp, std::vector<PackedImage>& images,
                   std::string& error);
  // Writes the pack beside `path` and renames it over it, so a reader sees
  // the old pack or the new one, never part of one; makes the folder if
  // needed.
  static bool Save(const std::string& path, const std::string& stamp, const std::vector<PackedImage>& images,
                   std::string& error);

private:
  // Decode, leaving the pixels in `mapping` when there is one.
  static bool DecodeIn(const std::uint8_t* data, std::size_t size, const std::string& stamp,
                       const std::shared_ptr<const void>& mapping, std::vector<PackedImage>& images,
                       std::string& error);
};
