/*
 * Serves each id's image from the first source that has it: a test's registered image, then the
 * cache, then the images offered from an earlier run, then a drawing by the id's maker, the
 * drawn-ahead helper or the recipe. Drawn and offered images are cached under id and language, and
 * named texts under their name alone. Bitmaps and disabled bitmaps are converted once per id and
 * language into maps of their own. Forget clears every one of these for an id, so each
 * registration takes effect at the next use. The first-screen state records whether anything had
 * to be drawn while an offer was in place, and snapshots the cache for the next start.
 */
#include "ImageStore.h"

#include "FontGate.h"
#include "ImageGenerator.h"
#include "ResourceScript.h"

#include <cstring>
#include <vector>

namespace {

// Grey, and halfway to the ground it lies on: plainly not active, still legible.
QImage DimmedImage(const QImage& image) {
  if (image.isNull()) return {};
  // Straight ARGB32 lets each pixel be read as a QRgb whose alpha is carried over unchanged.
  QImage dimmed = image.convertToFormat(QImage::Format_ARGB32);
  const QColor ground = CImageGenerator::Background();
  // Integer average: a pixel of grey 200 on a ground red of 0x1e (30) gets red (200 + 30) / 2 =
  // 115.
  auto halfway = [](int value, int to) { return (value + to) / 2; };
  for (int y = 0; y < dimmed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(dimmed.scanLine(y));
    for (int x = 0; x < dimmed.width(); ++x) {
      const int grey = qGray(line[x]);
      line[x] = qRgba(halfway(grey, ground.red()), halfway(grey, ground.green()), halfway(grey, ground.blue()),
                      qAlpha(line[x]));
    }
  }
  return dimmed;
}

// An image in a format the screen paints as it is becomes a pixmap that
// shares its pixels: no copy, and no pass over them looking for
// transparency (a large background would cost both at every start).
QPixmap PixmapOf(const QImage& image) {
  const bool native = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
  return QPixmap::fromImage(image, native ? Qt::NoFormatConversion : Qt::AutoColor);
}

// An image registered by a test has no recipe and matches any type.
bool HasResourceType(UINT id, const char* type) {
  if (!type) return true;
  const ImageRecipe* recipe = CResourceScript::Instance().FindImage(static_cast<int>(id));
  // The match ignores case, so a recipe whose format is "png" matches a request for "PNG".
  return !recipe || strcasecmp(recipe->format.c_str(), type) == 0;
}

}  // namespace

CImageStore& CImageStore::Instance() {
  static CImageStore store;
  return store;
}

QImage CImageStore::Image(int id) {
  auto reg = m_registered.find(id);
  // A registered image is returned before the cache and is never cached, so replacing it shows at
  // once.
  if (reg != m_registered.end()) return reg->second;
  const bool chinese = Chinese();
  return Kept({id, chinese}, [&] { return Draw(id, chinese); });
}

QImage CImageStore::TextImage(const std::string& name, const std::function<QImage()>& draw) {
  // A text is kept under id 0 and no language, so its name has to carry the language and anything
  // else it depends on.
  return Kept({0, false, name}, [&] {
    CFontGate::Pass();
    return draw();
  });
}

void CImageStore::ForgetTextImage(const std::string& name) {
  const ImageKey key{0, false, name};
  // The offered copy goes too; otherwise the next use would take it instead of drawing again.
  m_cache.erase(key);
  m_offered.erase(key);
}

// The image kept under `key`: drawn or offered before, else taken from the
// offer, else drawn now (null when there is nothing to draw).
QImage CImageStore::Kept(const ImageKey& key, const std::function<QImage()>& draw) {
  auto cached = m_cache.find(key);
  if (cached != m_cache.end()) return cached->second;
  QImage image = TakeOffered(key);
  if (image.isNull()) {
    image = draw();
    // A null result is not cached, so an unknown id is looked up again at each use.
    if (image.isNull()) return {};
    // Only a real drawing sets the flag; an image taken from the offer leaves it unset.
    if (m_offerMade && !m_firstScreenShown) m_firstScreenDrew = true;
  }
  m_cache[key] = image;
  return image;
}

QImage CImageStore::TakeOffered(const ImageKey& key) {
  // The offer's source runs at the first cache miss after OfferDrawn, not when the offer is made.
  TakeOffer();
  auto offered = m_offered.find(key);
  if (offered == m_offered.end()) return {};
  QImage image = offered->second;
  m_offered.erase(offered);
  return image;
}

QImage CImageStore::Draw(int id, bool chinese) {
  auto maker = m_makers.find(id);
  // A maker wins over a recipe; the recipe is looked up only for an id with no maker.
  const ImageRecipe* recipe = maker == m_makers.end() ? CResourceScript::Instance().FindImage(id) : nullptr;
  if (maker == m_makers.end() && !recipe) return {};
  if (recipe && m_drawnAhead) {
    // The helper is asked only for recipe ids; a null answer falls through to drawing here.
    QImage ahead = m_drawnAhead(id, chinese);
    if (!ahead.isNull()) return ahead;
  }
  CFontGate::Pass();
  return recipe ? CImageGenerator::Draw(*recipe, chinese) : maker->second(chinese);
}

void CImageStore::OfferDrawn(std::function<Images()> source) {
  m_offer = std::move(source);
  // A new offer replaces any offered images not yet taken, and the first-screen state starts over.
  m_offered.clear();
  m_withdrawn.clear();
  m_offerMade = static_cast<bool>(m_offer);
  m_firstScreenShown = false;
  m_firstScreenDrew = false;
  m_firstScreen.clear();
}

void CImageStore::TakeOffer() {
  if (!m_offer) return;
  // m_offer is emptied before the source runs, so the source runs only once and later Forget calls
  // stop recording withdrawals.
  Images offered = std::exchange(m_offer, nullptr)();
  // Only ids still drawn by a recipe or a maker; a test's own image wins.
  for (auto& [key, image] : offered) {
    // A named text is always accepted; an id's image is skipped if the id was registered or
    // forgotten while the offer waited.
    const bool drawnById = key.name.empty();
    if (image.isNull() || (drawnById && (m_registered.count(key.id) || m_withdrawn.count(key.id)))) continue;
    m_offered.emplace(key, std::move(image));
  }
  m_withdrawn.clear();
}

void CImageStore::ForgetDrawn() {
  // Registrations and untaken offered images stay, so the next use may still take an image from
  // the offer.
  m_cache.clear();
  m_pixmaps.clear();
  m_disabledPixmaps.clear();
  m_firstScreen.clear();
  m_firstScreenShown = false;
  m_firstScreenDrew = false;
}

void CImageStore::MarkFirstScreenShown() {
  // Only the first call counts; the snapshot excludes whatever later pages draw.
  if (m_firstScreenShown) return;
  m_firstScreen = m_cache;
  m_firstScreenShown = true;
}

CImageStore::Images CImageStore::FirstScreenImages() const { return m_firstScreenShown ? m_firstScreen : m_cache; }

QPixmap CImageStore::Bitmap(int id) {
  const std::pair<int, bool> key{id, Chinese()};
  auto cached = m_pixmaps.find(key);
  if (cached != m_pixmaps.end()) return cached->second;
  const QImage image = Image(id);
  // Nothing is cached for a null image, so an unknown id yields an empty pixmap each time.
  if (image.isNull()) return QPixmap();
  return m_pixmaps.emplace(key, PixmapOf(image)).first->second;
}

QPixmap CImageStore::DisabledBitmap(int id) {
  const std::pair<int, bool> key{id, Chinese()};
  auto cached = m_disabledPixmaps.find(key);
  if (cached != m_disabledPixmaps.end()) return cached->second;
  const QImage image = DrawDisabled(id, key.second);
  if (image.isNull()) return QPixmap();
  return m_disabledPixmaps.emplace(key, PixmapOf(image)).first->second;
}

QImage CImageStore::DrawDisabled(int id, bool chinese) {
  // Only recipe images have a disabled state; registered and maker images are dimmed instead.
  const bool drawnByRecipe = !m_registered.count(id) && !m_makers.count(id);
  const ImageRecipe* recipe = drawnByRecipe ? CResourceScript::Instance().FindImage(id) : nullptr;
  if (recipe) {
    if (const std::optional<ImageRecipe> disabled = CImageGenerator::DisabledFormOf(*recipe)) {
      CFontGate::Pass();
      return CImageGenerator::Draw(*disabled, chinese);
    }
  }
  return DimmedImage(Image(id));
}

QSize CImageStore::Size(int id) {
  auto reg = m_registered.find(id);
  if (reg != m_registered.end()) return reg->second.size();
  // A maker gives no size without drawing, so the image is drawn and cached.
  if (m_makers.count(id)) return Image(id).size();
  if (const ImageRecipe* recipe = CResourceScript::Instance().FindImage(id)) return recipe->size;
  return {};
}

bool CImageStore::Has(int id) {
  return m_registered.count(id) != 0 || m_makers.count(id) != 0 || CResourceScript::Instance().FindImage(id) != nullptr;
}

void CImageStore::Register(int id, const QImage& image) {
  // Forgetting first drops the old drawings, so the new image shows at the next use.
  Forget(id);
  m_registered[id] = image;
}

void CImageStore::RegisterMaker(int id, Maker maker) {
  Forget(id);
  m_makers[id] = std::move(maker);
}

void CImageStore::Unregister(int id) { Forget(id); }

void CImageStore::ClearRegistered() {
  // Ids are collected first because Forget erases from the maps being walked.
  std::vector<int> ids;
  for (const auto& entry : m_registered) ids.push_back(entry.first);
  for (const auto& entry : m_makers) ids.push_back(entry.first);
  for (int id : ids) Forget(id);
}

// Drops the id's image, maker and what was drawn or converted of them.
void CImageStore::Forget(int id) {
  // An id forgotten before the offer is taken must not be overwritten by its offered image.
  if (m_offer) m_withdrawn.insert(id);
  m_registered.erase(id);
  m_makers.erase(id);
  // Both languages are cleared; named texts are left alone.
  for (bool chinese : {false, true}) {
    m_cache.erase({id, chinese, {}});
    m_pixmaps.erase({id, chinese});
    m_disabledPixmaps.erase({id, chinese});
    m_offered.erase({id, chinese, {}});
  }
}

void CImageStore::SetLanguageSource(std::function<bool()> isChinese) { m_isChinese = std::move(isChinese); }

BOOL LoadImageFromResource(UINT id, const char* type, QImage* out) {
  // Id 0 is refused outright; within the store, id 0 keys belong to named texts.
  if (!out || id == 0 || !HasResourceType(id, type)) return FALSE;
  QImage image = CImageStore::Instance().Image(static_cast<int>(id));
  if (image.isNull()) return FALSE;
  *out = image;
  return TRUE;
}

QSize ResourceImageSize(UINT id, const char* type) {
  if (id == 0 || !HasResourceType(id, type)) return {};
  return CImageStore::Instance().Size(static_cast<int>(id));
}
