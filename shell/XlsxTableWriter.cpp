#include "XlsxTableWriter.h"

#include "platform/PendingFile.h"

#include <xlsxwriter.h>

#include <set>

namespace {

bool TitlesUsable(const std::vector<std::string>& titles, std::string& error) {
  std::set<std::string> seen;
  for (const std::string& title : titles) {
    if (title.empty()) {
      error = "a column has no title";
      return false;
    }
    if (!seen.insert(title).second) {
      error = "two columns share the title \"" + title + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteXlsxTable(const std::string& path, const std::string& sheet, const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows, std::string& error) {
  if (!TitlesUsable(titles, error)) return false;
  // The library writes the workbook by name: into the pending file's.
  CPendingFile file;
  if (!file.Create(path)) {
    error = "the workbook cannot be made: " + file.SystemReason();
    return false;
  }
  lxw_workbook* workbook = workbook_new(file.TemporaryPath().c_str());
  if (!workbook) {
    error = "the workbook cannot be made";
    return false;
  }
  lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.c_str());
  bool written = worksheet != nullptr;
  if (!written) error = "the sheet name \"" + sheet + "\" is refused";
  for (size_t col = 0; written && col < titles.size(); ++col) {
    written =
        worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(col), titles[col].c_str(), nullptr) == LXW_NO_ERROR;
  }
  for (size_t row = 0; written && row < rows.size(); ++row) {
    for (size_t col = 0; written && col < rows[row].size() && col < titles.size(); ++col) {
      const std::string& text = rows[row][col];
      if (text.empty()) continue;
      const lxw_error result = worksheet_write_string(worksheet, static_cast<lxw_row_t>(row + 1),
                                                      static_cast<lxw_col_t>(col), text.c_str(), nullptr);
      written = result == LXW_NO_ERROR;
      if (!written) error = lxw_strerror(result);
    }
  }
  const lxw_error closed = workbook_close(workbook);
  if (written && closed != LXW_NO_ERROR) {
    written = false;
    // The library names its own step; what stopped it, the system says.
    file.FailUnfinished();
    error = file.SystemReason().empty() ? std::string(lxw_strerror(closed))
                                        : "the workbook cannot be written whole: " + file.SystemReason();
  }
  if (written && !file.Commit()) {
    written = false;
    error = "the workbook cannot be moved into place: " + file.SystemReason();
  }
  return written;
}
