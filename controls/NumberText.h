// Number <-> text for the numeric fields, independent of the process locale
// (Qt sets the locale from the environment; a decimal comma must never creep
// into a field or stop a reading).
#pragma once

#include <optional>
#include <string>

// Fixed notation with `decimals` places, like "%0.<decimals>f" in the C
// locale, an exact half rounded away from zero.
std::string FormatFixed(double value, int decimals);
// Whole number, like "%d".
std::string FormatInt(long long value);

// The number a typed text starts with, read as a plain decimal number:
// optional white space, sign, digits with at most one point. Trailing text
// (a unit, or an exponent, which is not a plain decimal) is ignored, so a
// hexadecimal form reads as the 0 it starts with ("0x20" is 0). Nothing where
// no digit comes before the trailing text, as in "nan", "inf" or "x20".
std::optional<double> ParseDecimalPrefix(const std::string& text);
// The whole number a text starts with (sign and digits; stops at a point).
std::optional<long long> ParseIntegerPrefix(const std::string& text);

// Nearest whole number, halves away from zero.
long long RoundNearest(double value);
