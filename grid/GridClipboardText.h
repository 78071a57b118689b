// The text the grid exchanges through the clipboard and drops: rows end in
// "\n", cells within a row are split by "\t". Pure text rules, kept apart
// from the grid so they can be tested without a window.
#pragma once

#include <string>
#include <vector>

// The fields of pasted text, line by line. Lines split at "\n" (the part
// after the last "\n" is the last line); a line that is empty but followed
// by "\n" is one blank field, while an empty last line has none. Fields
// split at each tab, comma or newline, one field per separator, so an empty
// field keeps the columns after it in place; each field is trimmed of white
// space at both ends.
std::vector<std::vector<std::string>> ParsePastedText(const std::string& text);

// `text` without white space at either end.
std::string TrimPastedField(const std::string& text);
