#include "NumberText.h"

#include "model/Units.h"

#include <charconv>
#include <cmath>
#include <cstring>

std::string FormatFixed(double value, int decimals) {
  // The model's rounding: an exact half goes away from zero, so a field
  // shows the whole centimetre or inch the delay steps are counted in.
  return FormatDecimal(value, decimals);
}

std::string FormatInt(long long value) { return std::to_string(value); }

namespace {

size_t SkipSpace(const std::string& t, size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r' || t[i] == '\f' || t[i] == '\v'))
    ++i;
  return i;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> ParseDecimalPrefix(const std::string& text) {
  size_t i = SkipSpace(text, 0);
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  // A plain decimal only: an exponent is trailing text like a unit.
  std::string number = text.substr(start, i - start);
  if (!number.empty() && number[0] == '+') number.erase(0, 1);
  double value = 0.0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // A run of digits too long for a double keeps its sign at the largest value.
    return number[0] == '-' ? -1e308 : 1e308;
  }
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> ParseIntegerPrefix(const std::string& text) {
  size_t i = SkipSpace(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
  long long value = 0;
  constexpr long long kLimit = 1000000000000LL;  // far beyond any code; saturate
  while (i < text.size() && IsDigit(text[i])) {
    if (value < kLimit) value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

long long RoundNearest(double value) {
  if (value > 9e15) return 9000000000000000LL;
  if (value < -9e15) return -9000000000000000LL;
  return static_cast<long long>(std::llround(value));
}
