/*
 * Paints one image-store bitmap at the top-left corner. SetBitmap repaints at once, and mouse
 * events pass through the widget.
 */
#include "shell/BitmapStatic.h"

#include "platform/qt/ImageStore.h"

#include <QPainter>

CBitmapStatic::CBitmapStatic(QWidget* parent, int id) : CWindow(parent, id) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CBitmapStatic::SetBitmap(UINT id) {
  m_nBitmap = id;
  update();
}

void CBitmapStatic::paintEvent(QPaintEvent*) {
  // Id 0 paints nothing.
  if (!m_nBitmap) return;
  QPainter p(this);
  p.drawPixmap(0, 0, CImageStore::Instance().Bitmap(static_cast<int>(m_nBitmap)));
}
