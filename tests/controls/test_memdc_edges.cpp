// Off-screen drawing over an empty area: nothing reaches the target, whatever
// the caller draws and whatever background the target has.
#include "support/QtTestApp.h"

#include "controls/MemDC.h"

#include <QPainter>

namespace KTV_SUITE_ID {

namespace {

class MemDCEdges : public QtFixture {};

TEST_F(MemDCEdges, AnEmptyAreaLeavesTheTargetUntouched) {
  const QRect empties[] = {QRect(5, 5, 0, 0), QRect(5, 5, 0, 7), QRect(5, 5, 7, 0), QRect(QPoint(5, 5), QPoint(3, 3))};
  for (const QRect& area : empties) {
    for (bool copyBackground : {false, true}) {
      QImage target(20, 20, QImage::Format_ARGB32);
      target.fill(qRgb(1, 2, 3));
      const QImage before = target.copy();
      QPainter painter(&target);
      painter.setBackground(QColor(200, 0, 0));
      {
        CMemDC dc(&painter, &area, copyBackground);
        dc->fillRect(QRect(0, 0, 20, 20), Qt::green);
      }
      painter.end();
      EXPECT_EQ(target, before) << area.x() << "," << area.y() << " " << area.width() << "x" << area.height()
                                << (copyBackground ? " copying the background" : "");
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
