#include "FontMapping.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool IsChineseFace(const std::string& face) {
  static const char* const faces[] = {"宋体",  "新宋体",   "黑体",     "微软雅黑", "楷体",   "仿宋",
                                      "隶书",  "幼圆",     "simsun",   "nsimsun",  "simhei", "microsoft yahei",
                                      "kaiti", "fangsong", "dengxian", "等线"};
  const std::string lower = Lower(face);
  for (const char* f : faces) {
    if (lower == f) return true;
  }
  // Any face named with non-ASCII characters is taken as a Chinese face.
  return std::any_of(face.begin(), face.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Liberation Sans: ascent + descent is about 1.149 em.
constexpr double kCellPerEm = 1.149;
constexpr int kDefaultPixelSize = 12;

}  // namespace

QString MapFontFamily(const std::string& windowsFace) {
  if (IsChineseFace(windowsFace)) return QStringLiteral("Noto Sans CJK SC");
  const std::string lower = Lower(windowsFace);
  if (lower == "courier new" || lower == "courier") return QStringLiteral("Liberation Mono");
  if (lower == "times new roman" || lower == "times") return QStringLiteral("Liberation Serif");
  return QStringLiteral("Liberation Sans");
}

int FontHeightToPixelSize(int lfHeight) {
  if (lfHeight < 0) return -lfHeight;
  if (lfHeight == 0) return kDefaultPixelSize;
  return std::max(1, static_cast<int>(std::lround(lfHeight / kCellPerEm)));
}

int PointTenthsToFontHeight(int pointTenths) {
  // points * 96 / 72, rounded like MulDiv.
  const double px = pointTenths / 10.0 * 96.0 / 72.0;
  return -static_cast<int>(std::lround(px));
}

QFont MakeFont(const std::string& windowsFace, int lfHeight, int weight, bool italic, bool underline) {
  QFont font(MapFontFamily(windowsFace));
  font.setPixelSize(FontHeightToPixelSize(lfHeight));
  font.setWeight(weight >= 600 ? QFont::Bold : (weight >= 500 ? QFont::Medium : QFont::Normal));
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}
