// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "QtDialogEnding.h"

#include "QtTestApp.h"

#include "platform/qt/DialogWindow.h"
#include "platform/qt/MessageBoxPresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>

// Four entries, one per DialogEnd value, in enum order, for tests that loop over every way of
// ending.
const DialogEnding kOkButtonEndings[4] = {{DialogEnd::Click, IDOK},
                                          {DialogEnd::Return, IDOK},
                                          {DialogEnd::Escape, IDCANCEL},
                                          {DialogEnd::CloseBox, IDCANCEL}};

const char* DialogEndName(DialogEnd how) {
  switch (how) {
    case DialogEnd::Click: return "click";
    case DialogEnd::Return: return "Return";
    case DialogEnd::Escape: return "Escape";
    case DialogEnd::CloseBox: return "close box";
  }
  // Reached only for a value outside the enum, which the switch does not cover.
  return "?";
}

void EndDialogBy(CDialogWindow& dialog, DialogEnd how, QWidget* button) {
  switch (how) {
    case DialogEnd::Click:
      // The click lands at the button's centre; with a null button, Click does nothing.
      if (button) SendClick(button, QPoint(button->width() / 2, button->height() / 2));
      break;
    case DialogEnd::Return:
    case DialogEnd::Escape: {
      QKeyEvent key(QEvent::KeyPress, how == DialogEnd::Return ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
      // sendEvent delivers the key synchronously to the dialog itself, not to whichever child has
      // focus.
      QCoreApplication::sendEvent(&dialog, &key);
      break;
    }
    // close() sends the same close event the window's close box would.
    case DialogEnd::CloseBox: dialog.close(); break;
  }
}

void SaveShot(QWidget& widget, const char* folder, const std::string& name) {
  if (!folder) return;
  // With no folder nothing is saved; QImage picks the image format from the name's extension.
  RenderWidget(&widget).save(QDir(folder).filePath(QString::fromStdString(name)));
}

#endif
