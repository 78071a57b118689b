/*
 * Turns pasted text into rows of fields. ParsePastedText cuts the text into lines at each newline
 * and hands every line to SplitFields, which cuts it at tabs, commas and newlines and trims each
 * piece with TrimPastedField.
 */
#include "GridClipboardText.h"

namespace {

// Carriage returns count as white space, so CR LF line ends leave no "\r" in the last field of a
// line.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool IsSeparator(char c) { return c == '\t' || c == ',' || c == '\n'; }

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (IsSeparator(c)) {
      fields.push_back(TrimPastedField(field));
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(TrimPastedField(field));
  return fields;
}

}  // namespace

std::string TrimPastedField(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::vector<std::vector<std::string>> ParsePastedText(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      const std::string last = text.substr(start);
      lines.push_back(last.empty() ? std::vector<std::string>{} : SplitFields(last));
      return lines;
    }
    const std::string line = text.substr(start, end - start);
    // An empty line in the middle becomes " ", which trims to one empty field. For example,
    // "a,b\n\nc" gives {a,b}, {""}, {c}, while a trailing "\n" leaves a last line with no fields.
    lines.push_back(SplitFields(line.empty() ? std::string(" ") : line));
    start = end + 1;
  }
}
