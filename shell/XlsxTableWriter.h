// Writes a table as a real .xlsx workbook: one sheet, the column titles in
// its first row, every cell a text as it stands. The workbook is written
// beside the target and renamed over it only once complete, so a failure
// leaves neither a partial file nor a damaged old one.
#pragma once

#include <string>
#include <vector>

// False, with the reason in `error` in the program's language (`chinese`),
// when the workbook cannot be written. Titles must be non-empty and unique;
// `sheet` at most 31 characters and none of []:*?/\ .
bool WriteXlsxTable(const std::string& path, const std::string& sheet, const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows, bool chinese, std::string& error);
