/*
 * Decodes a PNG resource, leaving the image empty when loading fails.
 */
#include "PngResource.h"

#include "platform/qt/ImageStore.h"

BOOL CPngResource::Load(UINT id) {
  Empty();
  QImage image;
  if (!LoadImageFromResource(id, "PNG", &image) || image.isNull()) return FALSE;
  m_image = image;
  return TRUE;
}
