/*
 * Builds the program's dark look as Qt style sheets and a palette, using the colours of
 * CImageGenerator and CProgramLook, and applies them to file dialogs and menus. The push-button
 * sheet is shared: the message-box and file-dialog sheets both append it. The file-dialog sheet
 * also appends the menu sheet. DialogPalette sets the same colours as palette roles for the
 * active, inactive and disabled groups.
 */
#include "ProgramLook.h"

#include "ImageGenerator.h"

#include <QFileDialog>
#include <QMenu>
#include <QPalette>

QString CProgramLook::MenuStyleSheet() {
  // The border colour, %3, is used twice: for the menu's frame and for its separator line.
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
  // Only %1 to %5 come from the shared colours. The normal, hover and pressed backgrounds are
  // fixed shades written into the sheet itself.
  return QString(
             "QPushButton { color: %1; background: #333a45; border: 1px solid #4a5363; border-radius: 4px;"
             " padding: 2px 10px; }"
             "QPushButton:hover { border-color: %2; background: #3c4452; }"
             "QPushButton:pressed { background: #2a3039; }"
             "QPushButton:focus { border-color: %2; }"
             "QPushButton:disabled { color: %3; background: %4; border-color: %5; }")
      .arg(CImageGenerator::Text().name(), CImageGenerator::Accent().name(), GreyedText().name(),
           CImageGenerator::Panel().name(), Border().name());
}

QString CProgramLook::MessageBoxStyleSheet() {
  // The box's ground and label text come first; the buttons then follow the shared push-button
  // rules.
  return QString("QMessageBox { background: %1; } QMessageBox QLabel { color: %2; }")
             .arg(CImageGenerator::Background().name(), CImageGenerator::Text().name()) +
         PushButtonStyleSheet();
}

QString CProgramLook::FileDialogStyleSheet() {
  const QString sheet =
      QString(
          // A box Qt opens over the dialog is its child: the same ground
          // under the same light text.
          "QFileDialog, QFileDialog QMessageBox { background: %1; }"
          "QFileDialog QLabel { color: %2; }"
          "QLineEdit, QComboBox { background: %3; color: %2; border: 1px solid %4; border-radius: 3px;"
          " padding: 2px 4px; selection-background-color: %5; selection-color: #ffffff; }"
          "QLineEdit:focus, QComboBox:focus { border-color: %6; }"
          "QComboBox QAbstractItemView { background: %3; color: %2; border: 1px solid %4;"
          " selection-background-color: %5; selection-color: #ffffff; }"
          "QAbstractItemView { background: %3; alternate-background-color: %3; color: %2; border: 1px solid %4;"
          " selection-background-color: %5; selection-color: #ffffff; }"
          "QAbstractItemView::item:selected { background: %5; color: #ffffff; }"
          "QHeaderView::section { background: %7; color: %2; border: none; border-right: 1px solid %4;"
          " border-bottom: 1px solid %4; padding: 3px 6px; }"
          "QToolButton { background: transparent; border: 1px solid transparent; border-radius: 3px; padding: 2px; }"
          "QToolButton:hover { background: %7; border-color: %6; }"
          "QToolButton:checked { background: %7; border-color: %4; }"
          "QScrollBar:vertical { background: %3; width: 12px; margin: 0px; }"
          "QScrollBar:horizontal { background: %3; height: 12px; margin: 0px; }"
          "QScrollBar::handle { background: #4a5363; border-radius: 4px; margin: 2px; }"
          "QScrollBar::handle:vertical { min-height: 24px; }"
          "QScrollBar::handle:horizontal { min-width: 24px; }"
          "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }"
          "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
          "QToolTip { background: %3; color: %2; border: 1px solid %4; }")
          .arg(CImageGenerator::Background().name(), CImageGenerator::Text().name(), CImageGenerator::Panel().name(),
               Border().name(), Selection().name(), CImageGenerator::Accent().name(), Raised().name());
  // The button and menu rules are appended, so the dialog's buttons and its own menus match the
  // rest of the program.
  return sheet + PushButtonStyleSheet() + MenuStyleSheet();
}

QPalette CProgramLook::DialogPalette() {
  QPalette palette;
  // Every role is set in all three groups. Only the disabled group takes GreyedText for window,
  // field and button text, so disabled controls grey out while their backgrounds stay the same.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor text = disabled ? GreyedText() : CImageGenerator::Text();
    palette.setColor(group, QPalette::Window, CImageGenerator::Background());
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Base, CImageGenerator::Panel());
    palette.setColor(group, QPalette::AlternateBase, CImageGenerator::Panel());
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::Button, Raised());
    palette.setColor(group, QPalette::ButtonText, text);
    palette.setColor(group, QPalette::Highlight, Selection());
    palette.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
    palette.setColor(group, QPalette::PlaceholderText, GreyedText());
    palette.setColor(group, QPalette::ToolTipBase, CImageGenerator::Panel());
    palette.setColor(group, QPalette::ToolTipText, CImageGenerator::Text());
    // These shades are fixed here rather than taken from CImageGenerator.
    palette.setColor(group, QPalette::Light, QColor(0x4a, 0x53, 0x63));
    palette.setColor(group, QPalette::Midlight, QColor(0x3c, 0x44, 0x52));
    palette.setColor(group, QPalette::Mid, Border());
    palette.setColor(group, QPalette::Dark, QColor(0x15, 0x18, 0x1d));
    palette.setColor(group, QPalette::Shadow, QColor(0x0d, 0x0f, 0x12));
  }
  return palette;
}

void CProgramLook::ApplyTo(QFileDialog& dialog) {
  // The palette is set first and the sheet over it; any part the sheet leaves unstyled falls back
  // to the palette's colours.
  dialog.setPalette(DialogPalette());
  dialog.setStyleSheet(FileDialogStyleSheet());
}

void CProgramLook::ApplyTo(QMenu& menu) {
  // Sub-menus are the menu's children: the sheet reaches them too.
  const QString sheet = MenuStyleSheet();
  // Setting a style sheet makes Qt restyle the menu and its children, so an unchanged sheet is not
  // set again each time the menu is tracked.
  if (menu.styleSheet() != sheet) menu.setStyleSheet(sheet);
}
