// The program's look for what Qt draws itself: popup menus, push buttons,
// the plain message box and the file dialogs. The same dark ground and light text as the images
// (CImageGenerator's colours), a deep accent blue behind the chosen item, and
// every text, a greyed item's included, at least 4.5:1 against its ground.
#pragma once

#include <QColor>
#include <QString>

class QFileDialog;
class QMenu;
class QPalette;
class QWidget;

class CProgramLook {
public:
  // A chosen menu item's ground (white text on it) and a greyed item's text.
  static QColor Selection() { return QColor(0x1f, 0x5f, 0xa8); }
  static QColor GreyedText() { return QColor(0x8e, 0x96, 0xa3); }
  static QColor Border() { return QColor(0x3a, 0x41, 0x4c); }
  // A list's header and a push button's ground.
  static QColor Raised() { return QColor(0x33, 0x3a, 0x45); }

  static QString MenuStyleSheet();
  static QString PushButtonStyleSheet();
  static QString MessageBoxStyleSheet();
  // A dialog with fields, lists, headers, scroll bars, menus and boxes of
  // its own.
  static QString FileDialogStyleSheet();
  // The same colours for what a style draws from the palette (frames,
  // arrows, icons of the item views).
  static QPalette DialogPalette();

  // A menu and its sub-menus take the look (again only when it changed).
  static void ApplyTo(QMenu& menu);
  static void ApplyTo(QFileDialog& dialog);
};
