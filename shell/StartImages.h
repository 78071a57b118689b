// The images of the program's first screen kept between runs, so a start
// shows its screen without drawing every image of it again. The pack is
// read on a helper thread while the program starts, offered to the image
// store, and written again at exit when the first screen drew an image the
// pack did not have. Other pages' images are drawn as they are first shown:
// the pack stays small enough to be read long before the first image is
// needed. Its stamp names the program build, the window library and the
// state of the font folders and settings: after any of them changes the old
// pack is not used, and the images are drawn afresh.
#pragma once

#include "platform/ImagePack.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceTypes.h"

#include <functional>
#include <future>
#include <string>
#include <vector>

class CStartImages {
public:
  // Called on the helper once the pack is read: whether it held any image
  // for this start (when not, the start draws its screen).
  using ReadDone = std::function<void(bool imagesKept)>;

  // Starts reading the pack at `path` on a helper thread; `stamp` is what
  // the pack must carry (called on the helper).
  explicit CStartImages(std::string path, std::function<std::string()> stamp = CurrentStamp,
                        ReadDone readDone = nullptr);
  ~CStartImages();
  CStartImages(const CStartImages&) = delete;
  CStartImages& operator=(const CStartImages&) = delete;

  // Whether the pack held any image for this start, waiting for the helper
  // if need be (the images stay for Take).
  bool AnyKept();
  // The images read, waiting for the helper if need be; empty when there
  // was no pack for this stamp. The first call takes them.
  CImageStore::Images Take();
  // Writes the images the store's first screen used, when it drew one the
  // pack did not have; false and why when the pack could not be written.
  bool SaveIfDrawn(const CImageStore& store, std::string& error);

  // The ids of the images the first screen draws from their recipes, in
  // the order it asks for them: what a start with nothing kept draws ahead.
  static const std::vector<int>& FirstScreenRecipeIds();
  // Their recipes (an id the resources lack is left out).
  static std::vector<ImageRecipe> FirstScreenRecipes();

  // <cache folder>/ktvedit/images.pack
  static std::string DefaultPath();
  // The stamp of this program as it runs now.
  static std::string CurrentStamp();
  // A stamp from the program file, the window library's version and the
  // folders and files whose change may change how text is drawn (each path's
  // time of change, or "-" when it is missing).
  static std::string StampOf(const std::string& program, const std::string& libraryVersion,
                             const std::vector<std::string>& fontPaths);

  // Between the store's images and the pack's: images of a format the
  // window library does not know, or whose lines are not as it lays them
  // out, are left out.
  static std::vector<PackedImage> ToPacked(const CImageStore::Images& images);
  static CImageStore::Images FromPacked(std::vector<PackedImage> images);

private:
  struct Read {
    std::string stamp;
    CImageStore::Images images;
  };
  Read& Wait();

  std::string m_path;
  std::future<Read> m_reading;
  Read m_read;
  bool m_waited = false;
};
