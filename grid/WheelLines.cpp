/*
 * Turns the wheel-scroll setting into a line count. ReadWheelScrollLines reads the setting as text
 * or, failing that, as an integer turned into text. WheelLinesFromText parses it as strtoul does,
 * maps the all-ones result to page mode and caps large values.
 */
#include "WheelLines.h"

#include "platform/SettingsStore.h"

#include <cctype>
#include <cstdint>

int WheelLinesFromText(const std::optional<std::string>& text) {
  if (!text) return 3;
  // As strtoul does: leading blanks, an optional sign, then digits; the
  // value wraps to 32 bits, and a minus sign negates it.
  size_t i = 0;
  while (i < text->size() && std::isspace(static_cast<unsigned char>((*text)[i]))) ++i;
  bool negative = false;
  // Example: "-1" gives a value of 1, which is negated modulo 2^32 to 0xFFFFFFFF and so means page
  // mode.
  if (i < text->size() && ((*text)[i] == '-' || (*text)[i] == '+')) negative = (*text)[i++] == '-';
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < text->size() && std::isdigit(static_cast<unsigned char>((*text)[i])); ++i) {
    value = value * 10 + static_cast<unsigned>((*text)[i] - '0');
    // Once past 32 bits, the result is pinned to 0xFFFFFFFF, as strtoul returns its maximum; the
    // flag stays set for the remaining digits.
    if (value > 0xFFFFFFFFull) overflow = true;
  }
  std::uint32_t lines = overflow ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
  if (negative) lines = static_cast<std::uint32_t>(0u - lines);
  // Text with no digits leaves lines at 0, and 0 is returned.
  if (lines == 0xFFFFFFFFu) return kWheelPageMode;
  return lines > static_cast<std::uint32_t>(kMaxWheelLines) ? kMaxWheelLines : static_cast<int>(lines);
}

int ReadWheelScrollLines() {
  const CSettingsStore store;
  const char* key = "Control Panel\\Desktop";
  const char* name = "WheelScrollLines";
  if (auto text = store.GetString(key, name)) return WheelLinesFromText(text);
  // A value stored as a number goes through the same parsing as text.
  if (auto number = store.GetInt(key, name)) return WheelLinesFromText(std::to_string(*number));
  return WheelLinesFromText(std::nullopt);
}
