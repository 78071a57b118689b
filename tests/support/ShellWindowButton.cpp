// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "support/ShellWindowButton.h"

#include "controls/BitButton.h"

#include <QWidget>

CBitButton* MainWindowButton(QWidget& mainWindow, int id) {
  for (QWidget* child : mainWindow.findChildren<QWidget*>()) {
    auto* button = dynamic_cast<CBitButton*>(child);
    if (button && button->GetDlgCtrlID() == id) return button;
  }
  return nullptr;
}

#endif
