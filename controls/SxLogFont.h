// The description of a font as a point size in tenths, a weight, an italic
// flag and a face name, filled the way the group box's caption font is
// made (stroke precision, proof quality).
#pragma once

#include <QFont>

#include <string>

class CSxLogFont {
public:
  static constexpr std::size_t kFaceMax = 31;

  // A face name longer than kFaceMax characters is cut there.
  CSxLogFont(int pointTenths, int weight, bool italic, const std::string& face);

  int lfHeight = 0;  // tenths of a point
  int lfWeight = 0;
  bool lfItalic = false;
  int lfOutPrecision = 3;   // stroke precision
  int lfClipPrecision = 2;  // stroke clipping
  int lfQuality = 2;        // proof quality
  int lfPitchAndFamily = 0;
  std::string lfFaceName;

  // The font at the screen's 96 dpi.
  QFont CreatePointFont() const;
};
