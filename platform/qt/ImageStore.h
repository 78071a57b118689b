// Images by resource id. Each id's recipe in the resource script is drawn
// once per language at first use and cached; an area that draws an image in
// code registers how to draw it (drawn at first use too), and tests may
// register an image of their own for an id (it wins over both). The bitmap
// of an id is converted once and shared by every paint that shows it.
//
// Images drawn in an earlier run can be offered: an offered image is used
// instead of drawing the id again. The offer is taken at the first image
// asked for after it; a registration made after the offer wins over it.
// What the first screen used (until it is marked shown) is what the next
// start is offered: the start's own images, not every page's.
//
// A control may keep a drawn text as an image by name (the name says all
// the drawing depends on): kept texts are offered and kept like the ids'
// images, so a start can show its first screen without laying out text.
// Drawing any image or text passes the font gate first.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <compare>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

// An image's key: an id in a language, or a drawn text's name (id 0).
struct ImageKey {
  ImageKey(int id = 0, bool chinese = false, std::string name = {}) : id(id), chinese(chinese), name(std::move(name)) {}
  auto operator<=>(const ImageKey&) const = default;
  int id;
  bool chinese;
  std::string name;
};

class CImageStore {
public:
  static CImageStore& Instance();

  // The bitmap of the id in the current language; null when the id is unknown.
  QPixmap Bitmap(int id);
  QImage Image(int id);
  QSize Size(int id);
  bool Has(int id);
  // The disabled look of the id's image, the same size: its recipe drawn in
  // the disabled state (checked-disabled for a checked image); an image
  // drawn otherwise, dimmed. Null when the id is unknown.
  QPixmap DisabledBitmap(int id);

  void Register(int id, const QImage& image);
  // Draws the id's image in code, per language, at its first use.
  using Maker = std::function<QImage(bool chinese)>;
  void RegisterMaker(int id, Maker maker);
  bool HasMaker(int id) const { return m_makers.count(id) != 0; }
  // Forgets what was registered for the id (image and maker).
  void Unregister(int id);
  void ClearRegistered();

  // The image kept under `name`, drawn by `draw` when it is not kept yet.
  QImage TextImage(const std::string& name, const std::function<QImage()>& draw);
  // Drops the image kept under `name`: its next use draws it again.
  void ForgetTextImage(const std::string& name);

  using Images = std::map<ImageKey, QImage>;
  // Offers images drawn before; `source` is called once, when the first
  // image is asked for. An empty source withdraws the offer. Either way a
  // new start begins: the first screen is not shown yet.
  void OfferDrawn(std::function<Images()> source);
  // The first screen has been painted: the images used until now are the
  // ones the next start needs.
  void MarkFirstScreenShown();
  // Whether the first screen (so far, until marked) drew an image instead
  // of taking it from an offer.
  bool FirstScreenDrew() const { return m_firstScreenDrew; }
  // While a start that was offered images shows its first screen, controls
  // draw their texts as kept images (TextImage), so the next start shows
  // them without laying out text; afterwards they draw texts as they are.
  bool KeepsFirstScreenTexts() const { return m_offerMade && !m_firstScreenShown; }
  // The images the first screen used (so far, until marked).
  Images FirstScreenImages() const;

  // Drops every drawn image (not what was registered) and what the first
  // screen used: each is drawn again, or taken from an offer, at its next use.
  void ForgetDrawn();

  // Where images of ids drawn by their recipes may come from before they
  // are drawn here (a helper that draws them ahead); it answers null for an
  // id it does not have. Empty: every image is drawn here.
  using DrawnAhead = std::function<QImage(int id, bool chinese)>;
  void SetDrawnAhead(DrawnAhead source) { m_drawnAhead = std::move(source); }

  // Where the current language comes from (the shell points it at the
  // program's language flag); English when unset.
  void SetLanguageSource(std::function<bool()> isChinese);

private:
  bool Chinese() const { return m_isChinese ? m_isChinese() : false; }
  void Forget(int id);
  void TakeOffer();
  QImage Draw(int id, bool chinese);
  QImage DrawDisabled(int id, bool chinese);
  QImage Kept(const ImageKey& key, const std::function<QImage()>& draw);
  // The offered image for `key` (taken out of the offer), else null.
  QImage TakeOffered(const ImageKey& key);

  std::map<int, QImage> m_registered;
  std::map<int, Maker> m_makers;
  Images m_cache;
  // Pixmaps made once per image and language: painting a large background
  // never converts it again.
  std::map<std::pair<int, bool>, QPixmap> m_pixmaps;
  std::map<std::pair<int, bool>, QPixmap> m_disabledPixmaps;
  std::function<bool()> m_isChinese;
  std::function<Images()> m_offer;
  DrawnAhead m_drawnAhead;
  Images m_offered;
  // Ids registered anew while the offer waits to be taken.
  std::set<int> m_withdrawn;
  bool m_offerMade = false;
  bool m_firstScreenShown = false;
  bool m_firstScreenDrew = false;
  Images m_firstScreen;
};

// Loads an image resource by id and type ("PNG" or "BITMAP"): 1 when found.
BOOL LoadImageFromResource(UINT id, const char* type, QImage* out);
// The size of the image LoadImageFromResource would load (empty for none),
// without drawing it when its recipe gives the size.
QSize ResourceImageSize(UINT id, const char* type);
