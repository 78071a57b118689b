// Fonts as the program names them (Windows face names and cell heights),
// mapped to the faces Linux has, in one place. Layout is at 96 dpi.
#pragma once

#include <QFont>
#include <QString>

#include <string>

// Arial and the other Latin sans faces -> Liberation Sans; the Chinese faces
// (宋体, 黑体, 微软雅黑, SimSun, SimHei, Microsoft YaHei, ...) -> Noto Sans CJK SC.
QString MapFontFamily(const std::string& windowsFace);

// A Windows font height in pixels at 96 dpi to a Qt pixel size: a negative
// height is the character height itself; a positive one is the cell height
// (character plus internal leading); 0 is the default size.
int FontHeightToPixelSize(int lfHeight);

// Tenths of a point (as point-font constructors take them) to a Windows height.
int PointTenthsToFontHeight(int pointTenths);

// A font from a face name, a Windows height and a weight (400 normal, 700 bold).
QFont MakeFont(const std::string& windowsFace, int lfHeight, int weight = 400, bool italic = false,
               bool underline = false);
