/*
 * Colours one line of a header gradient by darkening each start component by step times line,
 * clamped to 0 through 255.
 */
#include "HeaderGradient.h"

#include <algorithm>

namespace {

int Darkened(int start, int step, int line) {
  const long long value = static_cast<long long>(start) - static_cast<long long>(step) * line;
  return static_cast<int>(std::clamp<long long>(value, 0, 255));
}

}  // namespace

QColor CHeaderGradient::LineColour(int line) const {
  return QColor(Darkened(m_red, m_step, line), Darkened(m_green, m_step, line), Darkened(m_blue, m_step, line));
}
