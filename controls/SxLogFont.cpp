/*
 * Holds a font description and turns its tenths of a point into a QFont height through the
 * font-mapping helpers.
 */
#include "SxLogFont.h"

#include "platform/qt/FontMapping.h"

CSxLogFont::CSxLogFont(int pointTenths, int weight, bool italic, const std::string& face)
    : lfHeight(pointTenths), lfWeight(weight), lfItalic(italic), lfFaceName(face.substr(0, kFaceMax)) {}

QFont CSxLogFont::CreatePointFont() const {
  return MakeFont(lfFaceName, PointTenthsToFontHeight(lfHeight), lfWeight, lfItalic);
}
