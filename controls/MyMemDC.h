// The progress bar's simpler off-screen context: the target's whole clip
// area, no background option, copied back once at destruction. The caller
// paints the whole area.
#pragma once

#include "MemDC.h"

class CMyMemDC {
public:
  explicit CMyMemDC(QPainter* target) : m_dc(target, nullptr, false) {}
  QPainter* operator->() { return m_dc.Painter(); }
  operator QPainter*() { return m_dc.Painter(); }
  const QRect& Area() const { return m_dc.Area(); }

private:
  CMemDC m_dc;
};
