// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "QtInputExtras.h"

#include "platform/qt/Edit.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include <cstdlib>

void FillBackground(QWidget* w, const QColor& colour) {
  // Without autoFillBackground the Window colour of the palette is not painted at all.
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  w->setPalette(palette);
}

void RetypeText(CEdit& edit, const std::string& text) {
  QLineEdit* line = edit.LineEdit();
  // On failure, ASSERT_TRUE returns from this void helper, so no keys go to an edit without focus.
  ASSERT_TRUE(GiveFocus(line));
  line->selectAll();
  SendKeyStroke(line, Qt::Key_Delete);
  TypeText(line, QString::fromStdString(text));
  // Pumps events so the typed keys and their signals are handled before the caller checks.
  PumpEvents();
}

bool ColourNear(const QImage& image, QPointF at, QColor c, int tolerance) {
  // Checks the 3x3 block around the truncated point: at (10.7, 5.2) that is x 9-11 and y 4-6.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor p = image.pixelColor(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
      if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
          std::abs(p.blue() - c.blue()) <= tolerance)
        return true;
    }
  }
  return false;
}

#endif
