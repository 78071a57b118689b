/*
 * Encodes, decodes, loads and saves the image pack format through CByteWriter and CByteReader.
 * Encode writes the header, then each image with zero padding so its pixel fields start 8-aligned,
 * then an FNV-1a check over every byte before it. DecodeIn verifies the magic and that check
 * first, then version, stamp, count and each image's fields against the class limits, and hands
 * back images only when the whole pack reads cleanly. Load maps the file so decoded images point
 * into the mapping, and Save writes through CPendingFile and commits the file over the path.
 */
#include "platform/ImagePack.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/PendingFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'K', 'T', 'V', 'I', 'M', 'G', 'P', 'K'};
constexpr std::uint32_t kVersion = 3;
// Each image's fields after its name, and so its pixels, start at a multiple of this.
constexpr std::size_t kAlignment = 8;
// id, language, name length (the name follows), format, width, height, bytes per line
constexpr std::size_t kImageHeaderBytes = 3 * 4;
constexpr std::size_t kImageSizeBytes = 4 * 4;

// FNV-1a over 64-bit words (then the tail bytes): fast enough to check a
// pack of a few megabytes at every start, and any torn or flipped byte
// changes it.
std::uint64_t Fnv1aWords(const std::uint8_t* data, std::size_t size) {
  std::uint64_t hash = 1469598103934665603ull;
  constexpr std::uint64_t prime = 1099511628211ull;
  std::size_t i = 0;
  // Words are copied out with memcpy, so the data needs no alignment; the 0 to 7 leftover bytes
  // are folded in one at a time. Example: 21 bytes hash as two words, then 5 single bytes.
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    hash = (hash ^ word) * prime;
  }
  for (; i < size; ++i) hash = (hash ^ data[i]) * prime;
  return hash;
}

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

// The fewest bytes an image takes: its fields, an empty name, no pixels.
constexpr std::size_t kImageBytes = kImageHeaderBytes + kImageSizeBytes;

// Bytes needed to reach the next multiple of 8. Example: offset 37 gives (8 - 5) % 8 = 3, and
// offset 40 gives 0.
std::size_t PaddingAt(std::size_t offset) { return (kAlignment - offset % kAlignment) % kAlignment; }

// Where the images are read from: the reader's first byte's offset in the
// pack, its length, and the mapping that holds the pack when the pixels are
// to stay where they lie (none: they are copied).
struct ReadPlace {
  std::size_t offset;
  std::size_t size;
  std::shared_ptr<const void> mapping;
};

// Reads one image, leaving it partly filled on failure; DecodeIn then discards the whole list.
bool ReadImage(CByteReader& in, const ReadPlace& place, PackedImage& image, std::string& error) {
  std::uint32_t id = 0, flags = 0, nameBytes = 0;
  if (!in.U32(&id) || !in.U32(&flags) || !in.U32(&nameBytes)) return Fail(error, "an image is cut short");
  // Only 0 and 1 are accepted.
  if (flags > 1) return Fail(error, "an image has an unknown language mark");
  image.id = static_cast<int>(id);
  image.chinese = flags == 1;
  const std::uint8_t* name = nullptr;
  if (nameBytes > CImagePack::kMaxName || !in.Take(nameBytes, &name)) {
    return Fail(error, "an image's name is cut short");
  }
  image.name.assign(reinterpret_cast<const char*>(name), nameBytes);
  // The reader's position as an offset from the pack's first byte, as Encode measures it. Example:
  // magic 8, version 4, stamp length 4 plus 3 bytes, count 4, then 12 bytes of fields and a 2-byte
  // name end at 37, so 3 zero bytes bring it to 40.
  const std::size_t padding = PaddingAt(place.offset + place.size - in.Left());
  const std::uint8_t* zeros = nullptr;
  if (!in.Take(padding, &zeros)) return Fail(error, "an image is cut short");
  if (std::any_of(zeros, zeros + padding, [](std::uint8_t b) { return b != 0; })) {
    return Fail(error, "an image's padding is not zero");
  }
  if (!in.U32(&image.format) || !in.U32(&image.width) || !in.U32(&image.height) || !in.U32(&image.bytesPerLine)) {
    return Fail(error, "an image is cut short");
  }
  if (image.width == 0 || image.height == 0 || image.width > CImagePack::kMaxSide ||
      image.height > CImagePack::kMaxSide) {
    return Fail(error, "an image has an impossible size");
  }
  // At least one bit a pixel (a mask), at most eight bytes.
  if (image.bytesPerLine < (image.width + 7) / 8 || image.bytesPerLine > CImagePack::kMaxBytesPerLine) {
    return Fail(error, "an image has an impossible line length");
  }
  // Computed in 64 bits and compared with what is left before narrowing to size_t, so a huge claim
  // fails here instead of wrapping.
  const std::uint64_t bytes = static_cast<std::uint64_t>(image.height) * image.bytesPerLine;
  const std::uint8_t* pixels = nullptr;
  if (bytes > in.Left() || !in.Take(static_cast<std::size_t>(bytes), &pixels)) {
    return Fail(error, "an image's pixels are cut short");
  }
  // With a mapping, the image only points into it and shares its ownership, keeping the file
  // mapped while any image lives; otherwise the pixels are copied.
  if (place.mapping) {
    image.mapped = pixels;
    image.mapping = place.mapping;
  } else {
    image.pixels.assign(pixels, pixels + bytes);
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> CImagePack::Encode(const std::string& stamp, const std::vector<PackedImage>& images) {
  CByteWriter out;
  out.Bytes(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic);
  out.U32(kVersion);
  out.Text(stamp);
  out.Count(images.size());
  for (const PackedImage& image : images) {
    out.U32(static_cast<std::uint32_t>(image.id));
    out.U32(image.chinese ? 1u : 0u);
    out.Text(image.name);
    static constexpr std::uint8_t kZeros[kAlignment] = {};
    // The writer's size so far is the offset from the pack's first byte, matching the offset
    // ReadImage computes.
    out.Bytes(kZeros, PaddingAt(out.Written().size()));
    out.U32(image.format);
    out.U32(image.width);
    out.U32(image.height);
    out.U32(image.bytesPerLine);
    out.Bytes(image.Pixels(), image.PixelBytes());
  }
  // The check covers every byte written so far, magic included, and becomes the last 8 bytes.
  out.U64(Fnv1aWords(out.Written().data(), out.Written().size()));
  return out.Take();
}

std::uint64_t CImagePack::Checksum(const std::uint8_t* data, std::size_t size) { return Fnv1aWords(data, size); }

bool CImagePack::Decode(const std::uint8_t* data, std::size_t size, const std::string& stamp,
                        std::vector<PackedImage>& images, std::string& error) {
  return DecodeIn(data, size, stamp, nullptr, images, error);
}

bool CImagePack::DecodeIn(const std::uint8_t* data, std::size_t size, const std::string& stamp,
                          const std::shared_ptr<const void>& mapping, std::vector<PackedImage>& images,
                          std::string& error) {
  images.clear();
  // At least the magic and the 8-byte check; anything shorter, an empty input included, is not a
  // pack.
  if (size < sizeof kMagic + 8 || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    return Fail(error, "not an image pack");
  }
  CByteReader check(data + size - 8, 8);
  std::uint64_t sum = 0;
  // Verified before any field is trusted, so damage anywhere fails here.
  if (!check.U64(&sum) || sum != Fnv1aWords(data, size - 8)) return Fail(error, "the image pack is damaged");
  // The reader covers only the bytes between the magic and the check.
  const ReadPlace place{sizeof kMagic, size - sizeof kMagic - 8, mapping};
  CByteReader in(data + place.offset, place.size);
  std::uint32_t version = 0, stampBytes = 0;
  if (!in.U32(&version)) return Fail(error, "the image pack is cut short");
  if (version != kVersion) return Fail(error, "the image pack is of another version");
  const std::uint8_t* stampData = nullptr;
  if (!in.U32(&stampBytes) || stampBytes > kMaxStamp || !in.Take(stampBytes, &stampData)) {
    return Fail(error, "the image pack's stamp is cut short");
  }
  // A different stamp fails just as damage does: either way the caller gets no images.
  if (std::string(reinterpret_cast<const char*>(stampData), stampBytes) != stamp) {
    return Fail(error, "the images were drawn by another program or with other fonts");
  }
  std::uint32_t count = 0;
  if (!in.U32(&count)) return Fail(error, "the image pack is cut short");
  // Each image takes at least kImageBytes (28), so the count cannot exceed what is left divided by
  // 28. Example: 280 bytes left allow at most 10, so a forged count never allocates a huge vector.
  if (count > kMaxImages || count > in.Left() / kImageBytes)
    return Fail(error, "the image pack claims too many images");
  std::vector<PackedImage> read(count);
  for (PackedImage& image : read) {
    if (!ReadImage(in, place, image, error)) return false;
  }
  // Stray bytes between the last image and the check make the pack invalid too.
  if (!in.AtEnd()) return Fail(error, "the image pack has bytes after its last image");
  // Replaced only on success; `images` was cleared at entry, so any failure leaves it empty.
  images = std::move(read);
  return true;
}

// The file is mapped rather than read, its pages taken from the file cache
// at once: nothing is copied, and the images' pixels stay where they lie.
bool CImagePack::Load(const std::string& path, const std::string& stamp, std::vector<PackedImage>& images,
                      std::string& error) {
  images.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "no image pack");
  struct stat info {};
  // Only a regular file is accepted; anything else reads as unreadable.
  const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const std::uint64_t size = sized ? static_cast<std::uint64_t>(info.st_size) : 0;
  if (!sized || size > kMaxFileBytes) {
    ::close(fd);
    return Fail(error, sized ? "the image pack is too large" : "the image pack could not be read");
  }
  if (size == 0) {
    ::close(fd);
    // An empty file cannot be mapped; Decode then reports it as not a pack.
    return Decode(nullptr, 0, stamp, images, error);
  }
  const auto length = static_cast<std::size_t>(size);
  void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return Fail(error, "the image pack could not be read");
  // Unmapped when its last owner goes: this local if decoding fails, otherwise the last image
  // pointing into it.
  const std::shared_ptr<const void> mapping(mapped,
                                            [length](const void* at) { ::munmap(const_cast<void*>(at), length); });
  return DecodeIn(static_cast<const std::uint8_t*>(mapped), length, stamp, mapping, images, error);
}

bool CImagePack::Save(const std::string& path, const std::string& stamp, const std::vector<PackedImage>& images,
                      std::string& error) {
  const std::vector<std::uint8_t> bytes = Encode(stamp, images);
  // The same limit Load enforces, so a pack too large to load is never written.
  if (bytes.size() > kMaxFileBytes) return Fail(error, "the images are too large to keep");
  const std::filesystem::path target(path);
  std::error_code ec;
  // A failure to make the folder is ignored here; Create then fails and reports the reason.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  CPendingFile file;
  if (!file.Create(path) || !file.Write(bytes.data(), bytes.size()))
    return Fail(error, "the image pack could not be written beside " + path + ": " + file.SystemReason());
  if (!file.Commit())
    return Fail(error, "the image pack could not be put in place at " + path + ": " + file.SystemReason());
  return true;
}
