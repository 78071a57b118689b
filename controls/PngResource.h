// One PNG image taken from the resources by id, decoded once.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>

class CPngResource {
public:
  // Loads the PNG resource `id`; false (and empty) when it is missing or cannot be read.
  BOOL Load(UINT id);
  void Empty() { m_image = QImage(); }
  bool IsEmpty() const { return m_image.isNull(); }
  const QImage& Image() const { return m_image; }

private:
  QImage m_image;
};
