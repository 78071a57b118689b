// The shell's own drawn images that carry layout rather than a button face:
// the title (756 English, 757 Chinese), the window icon (273) and the
// preset-name plate (718, 716), whose label sits left of where the view
// writes the name. They are drawn in code, at first use, by the image
// store, so every control and test finds them by id like any other image.
// The form background with its top and bottom bars is painted straight
// onto the view.
#pragma once

#include <QImage>

class QPainter;

constexpr int IDB_TITLE_EN = 756;
constexpr int IDB_TITLE_CN = 757;
constexpr int IDI_SMALL_ICON = 273;
constexpr int IDB_PRESET_NAME_OFF = 718;
constexpr int IDB_PRESET_NAME_ON = 716;

class CShellArt {
public:
  // Tells the image store how to draw each of them (the plate's label is
  // in the language shown); nothing is drawn until it is shown. Once is
  // enough: a second call changes nothing.
  static void RegisterAll();
  // Draws the form background straight onto a painter at (0, 0).
  static void PaintFormBackground(QPainter& painter);
  static QImage Title(bool chinese);
  static QImage Icon();
  static QImage PresetPlate(bool chinese, bool checked);
};
