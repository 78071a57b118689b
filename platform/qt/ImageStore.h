// Images by resource id. Each id's recipe in the resource script is drawn
// once per language at first use and cached; an area that draws an image in
// code registers how to draw it (drawn at first use too), and tests may
// register an image of their own for an id (it wins over both). The bitmap
// of an id is converted once and shared by every paint that shows it.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <map>
#include <utility>

class CImageStore {
public:
  static CImageStore& Instance();

  // The bitmap of the id in the current language; null when the id is unknown.
  QPixmap Bitmap(int id);
  QImage Image(int id);
  QSize Size(int id);
  bool Has(int id);

  void Register(int id, const QImage& image);
  // Draws the id's image in code, per language, at its first use.
  using Maker = std::function<QImage(bool chinese)>;
  void RegisterMaker(int id, Maker maker);
  bool HasMaker(int id) const { return m_makers.count(id) != 0; }
  // Forgets what was registered for the id (image and maker).
  void Unregister(int id);
  void ClearRegistered();

  // Where the current language comes from (the shell points it at the
  // program's language flag); English when unset.
  void SetLanguageSource(std::function<bool()> isChinese);

private:
  bool Chinese() const { return m_isChinese ? m_isChinese() : false; }
  void Forget(int id);

  std::map<int, QImage> m_registered;
  std::map<int, Maker> m_makers;
  std::map<std::pair<int, bool>, QImage> m_cache;
  // Pixmaps made once per image and language: painting a large background
  // never converts it again.
  std::map<std::pair<int, bool>, QPixmap> m_pixmaps;
  std::function<bool()> m_isChinese;
};

// Loads an image resource by id and type ("PNG" or "BITMAP"): 1 when found.
BOOL LoadImageFromResource(UINT id, const char* type, QImage* out);
