/*
 * Writes and reads the grid's comma-separated text. FormatCsvLine quotes only the fields that need
 * it. ParseCsv walks the content once, character by character, building fields into a row and rows
 * into a list; that list replaces the caller's rows only when the whole content has parsed.
 */
#include "GridCsv.h"

namespace {

bool NeedsQuotes(const std::string& field) { return field.find_first_of(",\"\r\n") != std::string::npos; }

}  // namespace

std::string FormatCsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& field = fields[i];
    if (!NeedsQuotes(field)) {
      line += field;
      continue;
    }
    line += '"';
    for (char c : field) {
      // Each quote is doubled, so say "hi" is written as "say ""hi""".
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += '\n';
  return line;
}

bool ParseCsv(const std::string& content, std::vector<std::vector<std::string>>& rows, std::string& error) {
  std::vector<std::vector<std::string>> parsed;
  std::vector<std::string> row;
  std::string field;
  size_t line = 1;
  size_t i = 0;
  const size_t n = content.size();
  // Closes the current field and the row. After the loop it runs only if something is pending:
  // "a,b\n" gives one row and "a," gives {a,""}. A lone pair of quotes, whose field is empty,
  // still gives one row because the content ends in a quote.
  auto endRow = [&] {
    row.push_back(std::move(field));
    field.clear();
    parsed.push_back(std::move(row));
    row.clear();
  };
  while (i < n) {
    // A quote opens a quoted field only at the start of a field; a quote inside unquoted text is
    // kept as it is.
    if (content[i] == '"' && field.empty()) {
      const size_t openedOn = line;
      ++i;
      bool closed = false;
      while (i < n) {
        if (content[i] == '"') {
          if (i + 1 < n && content[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        // Line breaks inside quotes stay in the field and are counted, so a later error reports
        // the right line.
        if (content[i] == '\n') ++line;
        field += content[i++];
      }
      if (!closed) {
        error = "line " + std::to_string(openedOn) + ": a quoted field is not closed";
        return false;
      }
      // A lone "\r" after the closing quote is not a line end, so it gives the error.
      const bool atEnd = i == n || content[i] == ',' || content[i] == '\n' ||
                         (content[i] == '\r' && i + 1 < n && content[i + 1] == '\n');
      if (!atEnd) {
        error = "line " + std::to_string(line) + ": text follows a closing quote";
        return false;
      }
      // The quoted field may be empty: mark it as a field of its own.
      if (i == n) break;
      continue;
    }
    const char c = content[i];
    if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
      ++i;
    } else if (c == '\n' || (c == '\r' && i + 1 < n && content[i + 1] == '\n')) {
      endRow();
      // CR LF is consumed as one line end; a "\r" not followed by "\n" takes the last branch and
      // stays in the field.
      i += (c == '\r') ? 2 : 1;
      ++line;
    } else {
      field += c;
      ++i;
    }
  }
  // A last line without a line end.
  if (!field.empty() || !row.empty() || (n > 0 && content[n - 1] == '"')) endRow();
  rows = std::move(parsed);
  return true;
}
