/*
 * Converts between the grid's plain font record and Qt fonts, and keeps the record's fixed 32-byte
 * face name readable and comparable. LogFontFromQFont stores the pixel height negated and Qt's
 * weight unchanged. QFontFromLogFont builds the font directly when the face is installed and
 * passes everything else to MakeFont.
 */
#include "LogFont.h"

#include "platform/qt/FontMapping.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cstring>

// strnlen stops the read at 32 bytes, so a buffer with no terminating zero still gives at most 32
// characters.
std::string LOGFONT::FaceName() const { return std::string(lfFaceName, strnlen(lfFaceName, sizeof(lfFaceName))); }

void LOGFONT::SetFaceName(const std::string& face) {
  // One byte is kept for the terminating zero. If a long name's bytes 31 and 32 form one two-byte
  // character, face[31] is a continuation byte and n falls back to 30.
  size_t n = std::min(face.size(), sizeof(lfFaceName) - 1);
  // Never leave half a UTF-8 character at the end.
  while (n > 0 && n < face.size() && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80) --n;
  std::memset(lfFaceName, 0, sizeof(lfFaceName));
  std::memcpy(lfFaceName, face.data(), n);
}

bool LOGFONT::operator==(const LOGFONT& other) const {
  // lfWidth and lfCharSet count for equality, although neither conversion sets or reads them.
  return lfHeight == other.lfHeight && lfWidth == other.lfWidth && lfWeight == other.lfWeight &&
         lfItalic == other.lfItalic && lfUnderline == other.lfUnderline && lfStrikeOut == other.lfStrikeOut &&
         lfCharSet == other.lfCharSet && std::strncmp(lfFaceName, other.lfFaceName, sizeof(lfFaceName)) == 0;
}

LOGFONT LogFontFromQFont(const QFont& font) {
  LOGFONT lf;
  // pixelSize() is -1 for a font sized in points; QFontInfo then gives the pixel size the font
  // resolved to.
  int pixels = font.pixelSize();
  if (pixels <= 0) pixels = QFontInfo(font).pixelSize();
  // A 16-pixel font is stored as -16.
  lf.lfHeight = -pixels;
  lf.lfWeight = static_cast<LONG>(font.weight());
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  lf.SetFaceName(font.family().toStdString());
  return lf;
}

QFont QFontFromLogFont(const LOGFONT& lf) {
  const std::string face = lf.FaceName();
  const QString family = QString::fromStdString(face);
  QFont font;
  // An empty face, or one not installed, goes to MakeFont with the stored height and weight
  // unconverted.
  if (!face.empty() && QFontDatabase::hasFamily(family)) {
    font = QFont(family);
    font.setPixelSize(FontHeightToPixelSize(lf.lfHeight, face));
    font.setWeight(QtWeightFromWindows(lf.lfWeight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
  } else {
    font = MakeFont(face, lf.lfHeight, lf.lfWeight, lf.lfItalic != 0, lf.lfUnderline != 0);
  }
  // Set after both branches, since MakeFont takes no strike-out argument.
  font.setStrikeOut(lf.lfStrikeOut != 0);
  return font;
}
