#include "platform/ImagePack.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'K', 'T', 'V', 'I', 'M', 'G', 'P', 'K'};
constexpr std::uint32_t kVersion = 2;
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
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + i, 8);
    hash = (hash ^ word) * prime;
  }
  for (; i < size; ++i) hash = (hash ^ data[i]) * prime;
  return hash;
}

// Appends `value` least significant byte first.
template <typename T>
void PutLittle(std::vector<std::uint8_t>& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) { PutLittle(out, value); }
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t value) { PutLittle(out, value); }

// Reads fields in order; the caller checks that each fits before it reads it.
class CReader {
public:
  CReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Has(std::size_t bytes) const { return m_size - m_at >= bytes; }
  std::size_t Left() const { return m_size - m_at; }
  std::uint32_t U32() { return Little<std::uint32_t>(); }
  std::uint64_t U64() { return Little<std::uint64_t>(); }
  const std::uint8_t* Take(std::size_t bytes) {
    const std::uint8_t* at = m_data + m_at;
    m_at += bytes;
    return at;
  }

private:
  // The next sizeof(T) bytes, least significant first; the caller checked Has().
  template <typename T>
  T Little() {
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(m_data[m_at + i]) << (8 * i);
    m_at += sizeof(T);
    return value;
  }

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

bool ReadImage(CReader& in, PackedImage& image, std::string& error) {
  if (!in.Has(kImageHeaderBytes)) return Fail(error, "an image is cut short");
  image.id = static_cast<int>(in.U32());
  const std::uint32_t flags = in.U32();
  if (flags > 1) return Fail(error, "an image has an unknown language mark");
  image.chinese = flags == 1;
  const std::uint32_t nameBytes = in.U32();
  if (nameBytes > CImagePack::kMaxName || !in.Has(nameBytes)) return Fail(error, "an image's name is cut short");
  const std::uint8_t* name = in.Take(nameBytes);
  image.name.assign(reinterpret_cast<const char*>(name), nameBytes);
  if (!in.Has(kImageSizeBytes)) return Fail(error, "an image is cut short");
  image.format = in.U32();
  image.width = in.U32();
  image.height = in.U32();
  image.bytesPerLine = in.U32();
  if (image.width == 0 || image.height == 0 || image.width > CImagePack::kMaxSide ||
      image.height > CImagePack::kMaxSide) {
    return Fail(error, "an image has an impossible size");
  }
  // At least one bit a pixel (a mask), at most eight bytes.
  if (image.bytesPerLine < (image.width + 7) / 8 || image.bytesPerLine > CImagePack::kMaxBytesPerLine) {
    return Fail(error, "an image has an impossible line length");
  }
  const std::uint64_t bytes = static_cast<std::uint64_t>(image.height) * image.bytesPerLine;
  if (bytes > in.Left()) return Fail(error, "an image's pixels are cut short");
  const std::uint8_t* pixels = in.Take(static_cast<std::size_t>(bytes));
  image.pixels.assign(pixels, pixels + bytes);
  return true;
}

}  // namespace

std::vector<std::uint8_t> CImagePack::Encode(const std::string& stamp, const std::vector<PackedImage>& images) {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  PutU32(out, kVersion);
  PutU32(out, static_cast<std::uint32_t>(stamp.size()));
  out.insert(out.end(), stamp.begin(), stamp.end());
  PutU32(out, static_cast<std::uint32_t>(images.size()));
  for (const PackedImage& image : images) {
    PutU32(out, static_cast<std::uint32_t>(image.id));
    PutU32(out, image.chinese ? 1u : 0u);
    PutU32(out, static_cast<std::uint32_t>(image.name.size()));
    out.insert(out.end(), image.name.begin(), image.name.end());
    PutU32(out, image.format);
    PutU32(out, image.width);
    PutU32(out, image.height);
    PutU32(out, image.bytesPerLine);
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
  }
  PutU64(out, Fnv1aWords(out.data(), out.size()));
  return out;
}

std::uint64_t CImagePack::Checksum(const std::uint8_t* data, std::size_t size) { return Fnv1aWords(data, size); }

bool CImagePack::Decode(const std::uint8_t* data, std::size_t size, const std::string& stamp,
                        std::vector<PackedImage>& images, std::string& error) {
  images.clear();
  if (size < sizeof kMagic + 8 || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    return Fail(error, "not an image pack");
  }
  CReader check(data + size - 8, 8);
  if (check.U64() != Fnv1aWords(data, size - 8)) return Fail(error, "the image pack is damaged");
  CReader in(data + sizeof kMagic, size - sizeof kMagic - 8);
  if (!in.Has(8)) return Fail(error, "the image pack is cut short");
  if (in.U32() != kVersion) return Fail(error, "the image pack is of another version");
  const std::uint32_t stampBytes = in.U32();
  if (stampBytes > kMaxStamp || !in.Has(stampBytes)) return Fail(error, "the image pack's stamp is cut short");
  const std::uint8_t* stampData = in.Take(stampBytes);
  if (std::string(reinterpret_cast<const char*>(stampData), stampBytes) != stamp) {
    return Fail(error, "the images were drawn by another program or with other fonts");
  }
  if (!in.Has(4)) return Fail(error, "the image pack is cut short");
  const std::uint32_t count = in.U32();
  if (count > kMaxImages) return Fail(error, "the image pack claims too many images");
  std::vector<PackedImage> read(count);
  for (PackedImage& image : read) {
    if (!ReadImage(in, image, error)) return false;
  }
  if (in.Left() != 0) return Fail(error, "the image pack has bytes after its last image");
  images = std::move(read);
  return true;
}

// The file is mapped rather than read: its pages come from the file cache
// as they are checked, and no copy of the whole pack is made first.
bool CImagePack::Load(const std::string& path, const std::string& stamp, std::vector<PackedImage>& images,
                      std::string& error) {
  images.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "no image pack");
  struct stat info {};
  const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const std::uint64_t size = sized ? static_cast<std::uint64_t>(info.st_size) : 0;
  if (!sized || size > kMaxFileBytes) {
    ::close(fd);
    return Fail(error, sized ? "the image pack is too large" : "the image pack could not be read");
  }
  if (size == 0) {
    ::close(fd);
    return Decode(nullptr, 0, stamp, images, error);
  }
  void* mapped = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (mapped == MAP_FAILED) return Fail(error, "the image pack could not be read");
  const bool decoded =
      Decode(static_cast<const std::uint8_t*>(mapped), static_cast<std::size_t>(size), stamp, images, error);
  ::munmap(mapped, static_cast<std::size_t>(size));
  return decoded;
}

bool CImagePack::Save(const std::string& path, const std::string& stamp, const std::vector<PackedImage>& images,
                      std::string& error) {
  const std::vector<std::uint8_t> bytes = Encode(stamp, images);
  if (bytes.size() > kMaxFileBytes) return Fail(error, "the images are too large to keep");
  const std::filesystem::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::string temporary = path + ".part" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      return Fail(error, "the image pack could not be written to " + temporary);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail(error, "the image pack could not be put in place at " + path);
  }
  return true;
}
