// Comma-separated text as the grid saves and loads it: one line per row,
// fields separated by ",", and a field holding a comma, a quote or a line
// break enclosed in quotes with its quotes doubled, so every text comes
// back as it was saved. Lines may be of any length.
#pragma once

#include <string>
#include <vector>

// One row as a line, "\n" included.
std::string FormatCsvLine(const std::vector<std::string>& fields);

// The rows of `content` (LF or CR LF line ends; a last line without a line
// end counts). False, with the reason in `error`, for a quote left open or
// text after a closing quote; `rows` is left alone then.
bool ParseCsv(const std::string& content, std::vector<std::vector<std::string>>& rows, std::string& error);
