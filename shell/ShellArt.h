// The shell's own drawn images that carry layout rather than a button face:
// the title (756 English, 757 Chinese), the window icon (273; 128 is the
// same, larger, for the about box) and the preset-name plate (718, 716),
// whose label sits left of where the view writes the name. They are drawn
// in code, at first use, by the image store, so every control and test
// finds them by id like any other image.
// The names the page placeholders show (9950-9952) are drawn as images too,
// so a start that shows a placeholder draws no text of its own. The form
// background with its top and bottom bars is painted straight onto the view.
#pragma once

#include <QImage>

#include <array>

class QPainter;

constexpr int IDB_TITLE_EN = 756;
constexpr int IDB_TITLE_CN = 757;
constexpr int IDI_SMALL_ICON = 273;
constexpr int IDI_ABOUT = 128;
constexpr int IDI_ABOUT_SIZE = 48;
constexpr int IDB_PRESET_NAME_OFF = 718;
constexpr int IDB_PRESET_NAME_ON = 716;
constexpr int IDB_PLACEHOLDER_INPUT = 9950;
constexpr int IDB_PLACEHOLDER_OUTPUT = 9951;
constexpr int IDB_PLACEHOLDER_VOLUME = 9952;

// A page placeholder's name in both languages and the image that shows it.
struct PlaceholderArt {
  int image;
  const char* english;
  const char* chinese;
};

class CShellArt {
public:
  // Tells the image store how to draw each of them (the plate's label is
  // in the language shown); nothing is drawn until it is shown. Once is
  // enough: a second call changes nothing.
  static void RegisterAll();
  // Draws the form background straight onto a painter at (0, 0).
  static void PaintFormBackground(QPainter& painter);
  static QImage Title(bool chinese);
  static QImage Icon(int size = 32);
  static QImage PresetPlate(bool chinese, bool checked);
  // By page: input, output, volume.
  static const std::array<PlaceholderArt, 3>& Placeholders();
  // A placeholder's name, centred on the page's panel colour.
  static QImage PlaceholderCaption(const PlaceholderArt& art, bool chinese);
};
