// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "QtInputExtras.h"

#include <QPalette>
#include <QWidget>

void FillBackground(QWidget* w, const QColor& colour) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  w->setPalette(palette);
}

#endif
