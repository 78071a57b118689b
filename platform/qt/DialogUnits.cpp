/*
 * Converts dialog-template units to pixels from a font's base units. Horizontal units are a
 * quarter of the average letter width and vertical units an eighth of the line height, and each
 * product is rounded by MulDiv.
 */
#include "DialogUnits.h"

#include "FontMapping.h"

#include <QFontMetrics>

namespace {

// a * b / c rounded half away from zero, as the classic MulDiv.
int MulDiv(int a, int b, int c) {
  // The product is taken in 64 bits so that a coordinate times a base unit cannot overflow int.
  const long long p = static_cast<long long>(a) * b;
  const long long half = c / 2;
  // For example, MulDiv(3, 7, 4) = (21 + 2) / 4 = 5 and MulDiv(-3, 7, 4) = -5.
  return static_cast<int>(p >= 0 ? (p + half) / c : -((-p + half) / c));
}

}  // namespace

QFont CDialogUnits::DialogFont(const std::string& face, int points) {
  const std::string f = face.empty() ? "MS Shell Dlg" : face;
  const int p = points > 0 ? points : 8;
  return MakeFont(f, PointTenthsToFontHeight(p * 10));
}

QSize CDialogUnits::BaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // A span of 338 pixels gives 338 / 26 = 13, then (13 + 1) / 2 = 7.
  return QSize((letters / 26 + 1) / 2, metrics.height());
}

QRect CDialogUnits::ToPixels(const QRect& units, QSize base) {
  const int left = MulDiv(units.left(), base.width(), 4);
  const int top = MulDiv(units.top(), base.height(), 8);
  // The far edge is converted from left plus width rather than from the width. With base width 7,
  // left 3 and width 3 give left 5 and right MulDiv(6, 7, 4) = 11, so the width is 6, not
  // MulDiv(3, 7, 4) = 5.
  const int right = MulDiv(units.left() + units.width(), base.width(), 4);
  const int bottom = MulDiv(units.top() + units.height(), base.height(), 8);
  return QRect(left, top, right - left, bottom - top);
}

QSize CDialogUnits::ToPixels(QSize units, QSize base) {
  return QSize(MulDiv(units.width(), base.width(), 4), MulDiv(units.height(), base.height(), 8));
}
