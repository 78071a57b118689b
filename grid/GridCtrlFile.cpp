// CGridCtrl: saving the grid as comma-separated text and loading it back.
// A file that cannot be read or written is reported to the user and
// changes nothing: the grid keeps its cells, and a save replaces the old
// file only once the new one is complete.
#include "GridCtrl.h"

#include "GridCsv.h"

#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/PendingFile.h"
#include "platform/SystemErrorText.h"
#include "platform/qt/MessageBoxPresenter.h"

#include <QFontMetrics>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void ReportFileError(const std::string& path, const std::string& reason) {
  const std::string text = LangText(Zh("文件 \"" + path + "\" 出错: " + reason),
                                    En("An error occurred with the file \"" + path + "\": " + reason));
  ShowMessageBox(text, "", MB_OK | MB_ICONERROR);
}

// The system's reason, in the box's language.
std::string SystemReason(int error) { return SystemErrorText(error, g_bChinese != 0); }

// Writes `text` beside `path` and renames it over `path`; false with the
// reason on any failure, leaving no temporary file.
bool WriteFileReplacing(const std::string& path, const std::string& text, std::string& reason) {
  CPendingFile file;
  if (file.Create(path) && file.Write(text.data(), text.size()) && file.Commit()) return true;
  reason = SystemReason(file.SystemError());
  return false;
}

}  // namespace

BOOL CGridCtrl::Save(const std::string& fileName) {
  std::string text;
  for (int row = 0; row < m_nRows; ++row) {
    std::vector<std::string> fields;
    fields.reserve(static_cast<size_t>(m_nCols));
    for (int col = 0; col < m_nCols; ++col) fields.push_back(GetItemText(row, col));
    text += FormatCsvLine(fields);
  }
  std::string reason;
  if (!WriteFileReplacing(fileName, text, reason)) {
    ReportFileError(fileName, reason);
    return FALSE;
  }
  return TRUE;
}

BOOL CGridCtrl::Load(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    ReportFileError(fileName, SystemReason(errno));
    return FALSE;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    ReportFileError(fileName, SystemReason(errno));
    return FALSE;
  }
  std::vector<std::vector<std::string>> rows;
  std::string reason;
  if (!ParseCsv(content.str(), rows, reason)) {
    ReportFileError(fileName, reason);
    return FALSE;
  }

  DeleteAllItems();
  if (rows.empty()) return TRUE;
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  for (const std::string& heading : rows.front()) {
    const int col = InsertColumn(heading, format);
    if (col < 0) break;
    for (int row = 0; row < m_nRows; ++row) SetItemFormat(row, col, format);
    SetColumnWidth(col, QFontMetrics(m_Font).horizontalAdvance(QString::fromStdString(heading)) + 2 * m_nMargin);
  }
  for (size_t line = 1; line < rows.size(); ++line) {
    const std::vector<std::string>& fields = rows[line];
    const int row = InsertRow(fields.empty() ? std::string() : fields.front());
    if (row < 0) break;
    SetRowHeight(row, QFontMetrics(m_Font).height() + 2 * m_nMargin);
    for (size_t field = 1; field < fields.size(); ++field) SetItemText(row, static_cast<int>(field), fields[field]);
  }
  AutoSizeColumns();
  return TRUE;
}
