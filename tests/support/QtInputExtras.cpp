// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "QtInputExtras.h"

#include "platform/qt/Edit.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

void FillBackground(QWidget* w, const QColor& colour) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  w->setPalette(palette);
}

void RetypeText(CEdit& edit, const std::string& text) {
  QLineEdit* line = edit.LineEdit();
  ASSERT_TRUE(GiveFocus(line));
  line->selectAll();
  SendKeyStroke(line, Qt::Key_Delete);
  TypeText(line, QString::fromStdString(text));
  PumpEvents();
}

#endif
