// Lines the grid scrolls per wheel notch, from the user's setting
// "Control Panel\Desktop" / "WheelScrollLines": the text read as an unsigned
// decimal number; one that comes to 0xFFFFFFFF (such as "-1") means a page
// per notch (-1); a missing value gives 3. Large values are held to 100 so
// a setting cannot flood the grid with scroll requests.
#pragma once

#include <optional>
#include <string>

constexpr int kWheelPageMode = -1;
constexpr int kMaxWheelLines = 100;

int WheelLinesFromText(const std::optional<std::string>& text);
// Reads the value from the settings store.
int ReadWheelScrollLines();
