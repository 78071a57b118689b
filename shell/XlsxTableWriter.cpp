/*
 * Writes a one-sheet xlsx through libxlsxwriter into a CPendingFile's temporary path, then commits
 * it over the target. Titles are checked first, then the file is created, the workbook made, the
 * titles written to sheet row 0 and each row's cells below them. Every failure leaves a reason in
 * `error`, built from an XlsxReason with %1 and %2 filled in. Once made, the workbook is closed on
 * every path. Only a run where every step succeeded commits the file.
 */
#include "XlsxTableWriter.h"

#include "model/LangText.h"
#include "platform/PendingFile.h"
#include "platform/SystemErrorText.h"

#include <xlsxwriter.h>

#include <set>

namespace {

// A reason in either language; %1 and %2 stand for what it names.
struct XlsxReason {
  const char* english;
  const char* chinese;
};

constexpr XlsxReason kNoTitle{"a column has no title", "有一列没有标题"};
constexpr XlsxReason kSharedTitle{"two columns share the title \"%1\"", "两列的标题同为“%1”"};
constexpr XlsxReason kNotMade{"the workbook cannot be made", "无法创建工作簿"};
constexpr XlsxReason kSheetRefused{"the sheet name \"%1\" is refused", "工作表名称“%1”不被接受"};
constexpr XlsxReason kCellRefused{"the cell in row %1, column %2 cannot be written",
                                  "第 %1 行第 %2 列的单元格无法写入"};
constexpr XlsxReason kNotWhole{"the workbook cannot be written whole", "无法完整写入工作簿"};
constexpr XlsxReason kNotInPlace{"the workbook cannot be moved into place", "无法将工作簿放到所选位置"};

// Only the first occurrence is replaced, which is enough for these reasons, each holding %1 and %2
// at most once.
std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
  const auto at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), by);
  return text;
}

// For example, kCellRefused in English with "3" and "2" gives "the cell in row 3, column 2 cannot
// be written".
std::string Say(const XlsxReason& reason, bool chinese, const std::string& first = {}, const std::string& second = {}) {
  return Replaced(Replaced(LangText(chinese, Zh(reason.chinese), En(reason.english)), "%1", first), "%2", second);
}

// The reason, then the system's own for it when it gave one.
std::string SayWithSystemReason(const XlsxReason& reason, bool chinese, const CPendingFile& file) {
  // When the system gives no text, the bare reason is used.
  const std::string system = SystemErrorText(file.SystemError(), chinese);
  if (system.empty()) return Say(reason, chinese);
  return Say(reason, chinese) + LangText(chinese, Zh("："), En(": ")) + system;
}

bool TitlesUsable(const std::vector<std::string>& titles, bool chinese, std::string& error) {
  std::set<std::string> seen;
  for (const std::string& title : titles) {
    if (title.empty()) {
      error = Say(kNoTitle, chinese);
      return false;
    }
    // A failed insert means a repeat; the first repeated title is the one named.
    if (!seen.insert(title).second) {
      error = Say(kSharedTitle, chinese, title);
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteXlsxTable(const std::string& path, const std::string& sheet, const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows, bool chinese, std::string& error) {
  if (!TitlesUsable(titles, chinese, error)) return false;
  // The library writes the workbook by name: into the pending file's.
  CPendingFile file;
  if (!file.Create(path)) {
    error = SayWithSystemReason(kNotMade, chinese, file);
    return false;
  }
  lxw_workbook* workbook = workbook_new(file.TemporaryPath().c_str());
  if (!workbook) {
    // The library gave no system reason here, so the bare reason stands.
    error = Say(kNotMade, chinese);
    return false;
  }
  lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.c_str());
  bool written = worksheet != nullptr;
  if (!written) error = Say(kSheetRefused, chinese, sheet);
  // Each loop stops at the first refused write, so `error` names that cell.
  for (size_t col = 0; written && col < titles.size(); ++col) {
    written =
        worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(col), titles[col].c_str(), nullptr) == LXW_NO_ERROR;
    if (!written) error = Say(kCellRefused, chinese, "1", std::to_string(col + 1));
  }
  for (size_t row = 0; written && row < rows.size(); ++row) {
    // Cells past the title count are dropped, and empty texts stay blank. rows[r] goes to sheet
    // row r+1 and is reported one-based as row r+2, so rows[0] column 0 reads "row 2, column 1".
    for (size_t col = 0; written && col < rows[row].size() && col < titles.size(); ++col) {
      const std::string& text = rows[row][col];
      if (text.empty()) continue;
      written = worksheet_write_string(worksheet, static_cast<lxw_row_t>(row + 1), static_cast<lxw_col_t>(col),
                                       text.c_str(), nullptr) == LXW_NO_ERROR;
      if (!written) error = Say(kCellRefused, chinese, std::to_string(row + 2), std::to_string(col + 1));
    }
  }
  // Closing runs even after a failed write, but its error is reported only when every write
  // succeeded, so the first failure's reason is kept.
  const lxw_error closed = workbook_close(workbook);
  if (written && closed != LXW_NO_ERROR) {
    written = false;
    // The library names only its own step; what stopped it, the system says.
    file.FailUnfinished();
    error = SayWithSystemReason(kNotWhole, chinese, file);
  }
  // Commit moves the finished temporary file over the target.
  if (written && !file.Commit()) {
    written = false;
    error = SayWithSystemReason(kNotInPlace, chinese, file);
  }
  return written;
}
