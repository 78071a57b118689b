/*
 * Turns the program's Windows-style font descriptions into Qt fonts. MakeFont maps the face name
 * to a Linux family, converts the Windows height to a pixel size using the named face's cell-to-em
 * ratio, and maps the weight. A face counts as Chinese if it is on a fixed list or if its name has
 * any non-ASCII byte.
 */
#include "FontMapping.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

std::string Lower(std::string s) {
  // Each byte goes through unsigned char, since tolower on a negative char value is undefined.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool IsChineseFace(const std::string& face) {
  static const char* const faces[] = {"宋体",  "新宋体",   "黑体",     "微软雅黑", "楷体",   "仿宋",
                                      "隶书",  "幼圆",     "simsun",   "nsimsun",  "simhei", "microsoft yahei",
                                      "kaiti", "fangsong", "dengxian", "等线"};
  // The list is compared with the lowered name, so "SimSun" and "SIMSUN" both match.
  const std::string lower = Lower(face);
  for (const char* f : faces) {
    if (lower == f) return true;
  }
  // Any face named with non-ASCII characters is taken as a Chinese face.
  return std::any_of(face.begin(), face.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

constexpr int kDefaultPixelSize = 12;

// Cell height (ascent + descent) per em of the Windows faces the program
// names, from their font tables; the Latin twins on Linux share them.
double CellPerEm(const std::string& face) {
  const std::string lower = Lower(face);
  if (lower == "times new roman" || lower == "times") return 2268.0 / 2048.0;
  if (lower == "courier new" || lower == "courier") return 2320.0 / 2048.0;
  if (lower == "tahoma") return 2472.0 / 2048.0;
  if (lower == "verdana" || lower == "microsoft verdana") return 2489.0 / 2048.0;
  if (lower == "microsoft yahei" || face == "微软雅黑") return 2703.0 / 2048.0;
  // The other Chinese faces (SimSun, SimHei, KaiTi, ...) fill exactly one em.
  if (IsChineseFace(face)) return 1.0;
  // Arial and the faces drawn as it.
  return 2288.0 / 2048.0;
}

}  // namespace

QString MapFontFamily(const std::string& windowsFace) {
  // The Chinese test comes first, so any non-ASCII face name maps to the CJK family even when it
  // is not listed.
  if (IsChineseFace(windowsFace)) return QStringLiteral("Noto Sans CJK SC");
  const std::string lower = Lower(windowsFace);
  if (lower == "courier new" || lower == "courier") return QStringLiteral("Liberation Mono");
  if (lower == "times new roman" || lower == "times") return QStringLiteral("Liberation Serif");
  return QStringLiteral("Liberation Sans");
}

int FontHeightToPixelSize(int lfHeight, const std::string& windowsFace) {
  // A negative height is the em itself: -16 gives 16 pixels.
  if (lfHeight < 0) return -lfHeight;
  if (lfHeight == 0) return kDefaultPixelSize;
  // A positive height is the cell. For example, 20 for Arial gives 20 / (2288/2048) ≈ 17.9, which
  // rounds to 18; the result is never below 1.
  return std::max(1, static_cast<int>(std::lround(lfHeight / CellPerEm(windowsFace))));
}

QFont::Weight QtWeightFromWindows(int windowsWeight) {
  if (windowsWeight >= 900) return QFont::Black;
  if (windowsWeight >= 800) return QFont::ExtraBold;
  if (windowsWeight >= 700) return QFont::Bold;
  if (windowsWeight >= 600) return QFont::DemiBold;
  if (windowsWeight >= 500) return QFont::Medium;
  // 0, the Windows default, lands here and gives Normal; negative values do too, so they never
  // reach the lighter weights.
  if (windowsWeight >= 400 || windowsWeight <= 0) return QFont::Normal;
  if (windowsWeight >= 300) return QFont::Light;
  if (windowsWeight >= 200) return QFont::ExtraLight;
  return QFont::Thin;
}

int PointTenthsToFontHeight(int pointTenths) {
  // points * 96 / 72, rounded like MulDiv.
  const double px = pointTenths / 10.0 * 96.0 / 72.0;
  return -static_cast<int>(std::lround(px));
}

QFont MakeFont(const std::string& windowsFace, int lfHeight, int weight, bool italic, bool underline) {
  QFont font(MapFontFamily(windowsFace));
  font.setPixelSize(FontHeightToPixelSize(lfHeight, windowsFace));
  font.setWeight(QtWeightFromWindows(weight));
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}
