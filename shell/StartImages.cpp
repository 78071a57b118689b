#include "shell/StartImages.h"

#include "platform/KnownFolders.h"
#include "platform/ThreadName.h"
#include "platform/qt/ResourceScript.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

// The bytes of one line as the window library lays out an image of this
// format and width (each line padded to 32 bits).
std::uint32_t LineBytes(QImage::Format format, std::uint32_t width) {
  const std::uint64_t bits =
      std::uint64_t{width} * static_cast<std::uint64_t>(QImage::toPixelFormat(format).bitsPerPixel());
  return static_cast<std::uint32_t>(((bits + 31) / 32) * 4);
}

// Formats whose pixels are indexes into a colour table the pack does not keep.
bool HasColourTable(QImage::Format format) {
  return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

// An image over pixels that stay in the mapped pack: painting reads them
// where they lie, and a change to the image copies them first.
QImage InPlace(const PackedImage& entry) {
  auto* keep = new std::shared_ptr<const void>(entry.mapping);
  QImage image(
      entry.mapped, static_cast<int>(entry.width), static_cast<int>(entry.height),
      static_cast<qsizetype>(entry.bytesPerLine), static_cast<QImage::Format>(entry.format),
      [](void* kept) { delete static_cast<std::shared_ptr<const void>*>(kept); }, keep);
  if (image.isNull()) delete keep;
  return image;
}

// An image that takes the pixels as they were read.
QImage Owning(PackedImage& entry) {
  auto* pixels = new std::vector<std::uint8_t>(std::move(entry.pixels));
  QImage image(
      pixels->data(), static_cast<int>(entry.width), static_cast<int>(entry.height),
      static_cast<qsizetype>(entry.bytesPerLine), static_cast<QImage::Format>(entry.format),
      [](void* owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); }, pixels);
  if (image.isNull()) delete pixels;
  return image;
}

std::string ChangeTimeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "-";
  return std::to_string(info.st_size) + "@" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

// Where fonts and the font settings live: a font added or removed, a
// setting changed, or the font caches rebuilt changes one of them.
std::vector<std::string> FontPaths() {
  const std::string home = HomeFolder();
  const std::string config = ConfigFolder();
  std::vector<std::string> paths = {"/etc/fonts",
                                    "/etc/fonts/fonts.conf",
                                    "/etc/fonts/conf.d",
                                    "/var/cache/fontconfig",
                                    "/usr/share/fonts",
                                    "/usr/local/share/fonts",
                                    home + "/.fonts",
                                    home + "/.fonts.conf",
                                    DataFolder() + "/fonts",
                                    config + "/fontconfig",
                                    config + "/fontconfig/fonts.conf",
                                    config + "/fontconfig/conf.d",
                                    CacheFolder() + "/fontconfig"};
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
    if (const char* value = std::getenv(name); value && *value) paths.push_back(std::string(name) + "=" + value);
  }
  return paths;
}

std::string RunningProgram() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

}  // namespace

CStartImages::CStartImages(std::string path, std::function<std::string()> stamp, ReadDone readDone)
    : m_path(std::move(path)) {
  m_reading = std::async(std::launch::async, [path = m_path, stamp = std::move(stamp), done = std::move(readDone)] {
    NameThisThread("ktv-images");
    Read read;
    read.stamp = stamp();
    std::vector<PackedImage> packed;
    std::string error;
    if (CImagePack::Load(path, read.stamp, packed, error)) read.images = FromPacked(std::move(packed));
    if (done) done(!read.images.empty());
    return read;
  });
}

CStartImages::~CStartImages() {
  if (m_reading.valid()) m_reading.wait();
}

CStartImages::Read& CStartImages::Wait() {
  if (!m_waited) {
    m_read = m_reading.get();
    m_waited = true;
  }
  return m_read;
}

bool CStartImages::AnyKept() { return !Wait().images.empty(); }

CImageStore::Images CStartImages::Take() { return std::move(Wait().images); }

bool CStartImages::SaveIfDrawn(const CImageStore& store, std::string& error) {
  const std::string& stamp = Wait().stamp;
  if (!store.FirstScreenDrew()) return true;
  return CImagePack::Save(m_path, stamp, ToPacked(store.FirstScreenImages()), error);
}

const std::vector<int>& CStartImages::FirstScreenRecipeIds() {
  // The Signal Input page's frames and panels as the page is made, then
  // its controls and the main window's bar as the first paint shows them,
  // the window's own minimise and close last (they stand above the view).
  static const std::vector<int> ids = {623,  626,  627,  628,  621,  620,  622,  8121, 8102, 8103, 4305, 4300,
                                       4306, 8790, 8773, 8776, 8779, 8720, 8760, 8721, 8753, 383,  452,  8822,
                                       359,  742,  685,  682,  681,  3153, 3152, 3126, 8105, 8104, 8101, 8120,
                                       797,  8832, 654,  688,  655,  658,  661,  675,  676,  4946, 4948};
  return ids;
}

std::vector<ImageRecipe> CStartImages::FirstScreenRecipes() {
  std::vector<ImageRecipe> recipes;
  for (int id : FirstScreenRecipeIds()) {
    if (const ImageRecipe* recipe = CResourceScript::Instance().FindImage(id)) recipes.push_back(*recipe);
  }
  return recipes;
}

std::string CStartImages::DefaultPath() { return CacheFolder() + "/ktvedit/images.pack"; }

std::string CStartImages::CurrentStamp() { return StampOf(RunningProgram(), qVersion(), FontPaths()); }

std::string CStartImages::StampOf(const std::string& program, const std::string& libraryVersion,
                                  const std::vector<std::string>& fontPaths) {
  std::string stamp = "program " + program + " " + ChangeTimeOf(program) + "\nqt " + libraryVersion + "\n";
  for (const std::string& path : fontPaths) {
    // Settings carried in the environment are taken as they stand.
    stamp += path + " " + (path.find('=') == std::string::npos ? ChangeTimeOf(path) : std::string()) + "\n";
  }
  return stamp;
}

std::vector<PackedImage> CStartImages::ToPacked(const CImageStore::Images& images) {
  std::vector<PackedImage> packed;
  for (const auto& [key, image] : images) {
    if (image.isNull() || image.format() == QImage::Format_Invalid || HasColourTable(image.format())) continue;
    PackedImage entry;
    entry.id = key.id;
    entry.chinese = key.chinese;
    entry.name = key.name;
    entry.format = static_cast<std::uint32_t>(image.format());
    entry.width = static_cast<std::uint32_t>(image.width());
    entry.height = static_cast<std::uint32_t>(image.height());
    entry.bytesPerLine = static_cast<std::uint32_t>(image.bytesPerLine());
    entry.pixels.assign(image.constBits(), image.constBits() + image.sizeInBytes());
    packed.push_back(std::move(entry));
  }
  return packed;
}

CImageStore::Images CStartImages::FromPacked(std::vector<PackedImage> images) {
  CImageStore::Images result;
  for (PackedImage& entry : images) {
    if (entry.format == QImage::Format_Invalid || entry.format >= QImage::NImageFormats ||
        HasColourTable(static_cast<QImage::Format>(entry.format))) {
      continue;
    }
    const auto format = static_cast<QImage::Format>(entry.format);
    if (entry.width == 0 || entry.height == 0 || entry.bytesPerLine != LineBytes(format, entry.width) ||
        entry.PixelBytes() != std::size_t{entry.bytesPerLine} * entry.height) {
      continue;
    }
    QImage image = entry.mapped ? InPlace(entry) : Owning(entry);
    if (image.isNull()) continue;
    result[{entry.id, entry.chinese, entry.name}] = std::move(image);
  }
  return result;
}
