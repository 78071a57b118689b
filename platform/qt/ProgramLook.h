// The program's look for what Qt draws itself: popup menus, push buttons and
// the plain message box. The same dark ground and light text as the images
// (CImageGenerator's colours), a deep accent blue behind the chosen item, and
// every text, a greyed item's included, at least 4.5:1 against its ground.
#pragma once

#include <QColor>
#include <QString>

class QMenu;
class QWidget;

class CProgramLook {
public:
  // A chosen menu item's ground (white text on it) and a greyed item's text.
  static QColor Selection() { return QColor(0x1f, 0x5f, 0xa8); }
  static QColor GreyedText() { return QColor(0x8e, 0x96, 0xa3); }
  static QColor Border() { return QColor(0x3a, 0x41, 0x4c); }

  static QString MenuStyleSheet();
  static QString PushButtonStyleSheet();
  static QString MessageBoxStyleSheet();

  // A menu and its sub-menus take the look (again only when it changed).
  static void ApplyTo(QMenu& menu);
};
