#include "ProgramLook.h"

#include "ImageGenerator.h"

#include <QMenu>

QString CProgramLook::MenuStyleSheet() {
  return QString(
             "QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px 0px; }"
             "QMenu::item { padding: 5px 28px 5px 24px; background: transparent; }"
             "QMenu::item:selected { background: %4; color: #ffffff; }"
             "QMenu::item:disabled { color: %5; background: transparent; }"
             "QMenu::separator { height: 1px; background: %3; margin: 4px 8px; }")
      .arg(CImageGenerator::Panel().name(), CImageGenerator::Text().name(), Border().name(), Selection().name(),
           GreyedText().name());
}

QString CProgramLook::PushButtonStyleSheet() {
  return QString(
             "QPushButton { color: %1; background: #333a45; border: 1px solid #4a5363; border-radius: 4px;"
             " padding: 2px 10px; }"
             "QPushButton:hover { border-color: %2; background: #3c4452; }"
             "QPushButton:pressed { background: #2a3039; }"
             "QPushButton:focus { border-color: %2; }")
      .arg(CImageGenerator::Text().name(), CImageGenerator::Accent().name());
}

QString CProgramLook::MessageBoxStyleSheet() {
  return QString("QMessageBox { background: %1; } QMessageBox QLabel { color: %2; }")
             .arg(CImageGenerator::Background().name(), CImageGenerator::Text().name()) +
         PushButtonStyleSheet();
}

void CProgramLook::ApplyTo(QMenu& menu) {
  // Sub-menus are the menu's children: the sheet reaches them too.
  const QString sheet = MenuStyleSheet();
  if (menu.styleSheet() != sheet) menu.setStyleSheet(sheet);
}
