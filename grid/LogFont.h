// A font description as the grid keeps it per cell: face, height in the
// classic sign convention (negative = character height in pixels), weight
// (400 normal, 700 bold) and style flags. Plain data, so cells copy and
// compare it cheaply; QFont is made from it only to draw or measure.
#pragma once

#include "platform/WinTypes.h"

#include <QFont>

#include <string>

struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfWeight = 400;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 1;  // DEFAULT_CHARSET
  char lfFaceName[32] = {};

  std::string FaceName() const;
  // Copies at most 31 bytes, cut at a whole UTF-8 character.
  void SetFaceName(const std::string& face);
  bool operator==(const LOGFONT& other) const;
};

// The description of a Qt font (pixel height, weight, style, family).
LOGFONT LogFontFromQFont(const QFont& font);
// The Qt font for a description: a family this machine has is used as it
// is, a Windows face name is mapped to the face Linux has.
QFont QFontFromLogFont(const LOGFONT& lf);
