#include "shell/PagePlaceholder.h"

#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"

#include <QPainter>

CPagePlaceholder::CPagePlaceholder(QWidget* parent, const PlaceholderArt& art) : CWindow(parent), m_art(art) {
  // It fills its whole area: the page host under it is not painted.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

std::string CPagePlaceholder::Title() const { return LangText(Zh(m_art.chinese), En(m_art.english)); }

// Plain fills and lines: the page is as large as the form, and an
// antialiased dashed outline of that size costs more than the rest of the
// form's first paint.
void CPagePlaceholder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The margin around the panel, the panel, its outline.
  const QRect frame = rect().adjusted(6, 6, -7, -7);
  p.setClipRegion(QRegion(rect()).subtracted(frame));
  p.fillRect(rect(), CImageGenerator::Background());
  p.setClipping(false);
  p.fillRect(frame.adjusted(1, 1, 0, 0), CImageGenerator::Panel());
  p.setPen(QColor(0x3a, 0x41, 0x4d));
  p.drawRect(frame);
  const QPixmap caption = CImageStore::Instance().Bitmap(m_art.image);
  p.drawPixmap(rect().center() - caption.rect().center(), caption);
}
