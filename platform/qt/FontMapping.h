// Fonts as the program names them (Windows face names and cell heights),
// mapped to the faces Linux has, in one place. Layout is at 96 dpi.
#pragma once

#include <QFont>
#include <QString>

#include <string>

// Arial and the other Latin sans faces -> Liberation Sans; the Chinese faces
// (宋体, 黑体, 微软雅黑, SimSun, SimHei, Microsoft YaHei, ...) -> Noto Sans CJK SC.
QString MapFontFamily(const std::string& windowsFace);

// A Windows font height in pixels at 96 dpi to a Qt pixel size (the em): a
// negative height is the em itself; a positive one is the cell height
// (ascent plus descent), which each Windows face relates to its em in its
// own ratio (Arial 2288/2048, SimSun 1, Microsoft YaHei 2703/2048, ...), so
// the face named decides it, not the face drawn; 0 is the default size.
int FontHeightToPixelSize(int lfHeight, const std::string& windowsFace = "Arial");

// A Windows weight (0 default, 100-1000, heavier values meaning the heaviest)
// on Qt's scale: 0 and 400 Normal, 700 Bold, 900 and above Black.
QFont::Weight QtWeightFromWindows(int windowsWeight);

// Tenths of a point (as point-font constructors take them) to a Windows height.
int PointTenthsToFontHeight(int pointTenths);

// A font from a face name, a Windows height and a Windows weight.
QFont MakeFont(const std::string& windowsFace, int lfHeight, int weight = 400, bool italic = false,
               bool underline = false);
