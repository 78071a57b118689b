// libFuzzer target: any bytes read as an image pack either give images whose
// pixels all lie inside the bytes read, or no images and a reason; a pack
// read back is written again byte for byte.
#include "platform/ImagePack.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte steers: bit 0 picks the stamp the pack must carry (a
  // match and a mismatch are both reached), bit 1 mends the closing check so
  // that the reader's other checks are reached by mutated packs too.
  const std::uint8_t steer = data[0];
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if ((steer & 2) && bytes.size() >= 8) {
    const std::uint64_t check = CImagePack::Checksum(bytes.data(), bytes.size() - 8);
    for (int i = 0; i < 8; ++i)
      bytes[bytes.size() - 8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(check >> (8 * i));
  }
  const std::string stamp = (steer & 1) ? "stamp" : "";
  std::vector<PackedImage> images;
  std::string error;
  if (!CImagePack::Decode(bytes.data(), bytes.size(), stamp, images, error)) {
    if (error.empty() || !images.empty()) std::abort();
    return 0;
  }
  std::size_t pixels = 0;
  for (const PackedImage& image : images) {
    if (image.pixels.size() != static_cast<std::size_t>(image.height) * image.bytesPerLine) std::abort();
    pixels += image.pixels.size();
  }
  if (pixels > bytes.size()) std::abort();
  const std::vector<std::uint8_t> again = CImagePack::Encode(stamp, images);
  if (again != bytes) std::abort();
  return 0;
}
