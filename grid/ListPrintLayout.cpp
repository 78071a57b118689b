/*
 * Holds the layout arithmetic for list printing: column edges scaled to the paper's width, rows
 * per page, the page count, the order pages print in, and page-number text.
 */
#include "ListPrintLayout.h"

#include <algorithm>

std::vector<int> ScaleColumnPositions(const std::vector<int>& widths, int workWidth) {
  std::vector<int> positions(widths.size() + 1, 0);
  long long total = 0;
  for (int width : widths) total += std::max(0, width);
  for (size_t i = 0; i < widths.size(); ++i) {
    // Negative widths count as 0. When no width is positive, every column gets a share of 1, so
    // the columns come out equal.
    const long long share = total > 0 ? std::max(0, widths[i]) : 1;
    positions[i + 1] = positions[i] + static_cast<int>(share);
  }
  const long long last = positions.back();
  if (last <= 0) return positions;
  const double scale = static_cast<double>(workWidth) / static_cast<double>(last);
  // Widths {100, 300} on 800 pixels give edges {0, 100, 400}, scaled by 2 to {0, 200, 800}.
  // Truncation can leave the last edge short of the full width.
  for (int& position : positions) position = static_cast<int>(position * scale);
  return positions;
}

int ListRowsPerPage(int remainingHeight, int rowHeight) {
  if (rowHeight < 0) rowHeight = 0;
  // One row fewer than fit at the row pitch, and at least 1: 1000 pixels of rows 49 high gives
  // 1000 / 50 - 1 = 19.
  return std::max(1, remainingHeight / (rowHeight + 1) - 1);
}

int ListPageCount(int items, int rowsPerPage) {
  rowsPerPage = std::max(1, rowsPerPage);
  // Rounds up, with a floor of 1 even for no items: 45 items at 19 per page gives 3 pages.
  return std::max(1, (std::max(0, items) + rowsPerPage - 1) / rowsPerPage);
}

std::vector<int> PrintPageOrder(int from, int to, int minPage, int maxPage) {
  std::vector<int> pages;
  if (maxPage < minPage) maxPage = minPage;
  from = std::clamp(from, minPage, maxPage);
  to = std::clamp(to, minPage, maxPage);
  // With the last page unknown, the job goes on only past the first page.
  if (maxPage == kOpenPageCount) return from == 1 ? std::vector<int>{1} : std::vector<int>{};
  const int step = to >= from ? 1 : -1;
  // Steps down when `to` is below `from`: pages 5 to 2 print as 5, 4, 3, 2.
  for (int page = from; page != to + step; page += step) pages.push_back(page);
  return pages;
}

std::string FormatPageNumber(const std::string& format, int page, int count) {
  std::string out;
  int filled = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // A "%%" writes one percent sign. Only the first two "%d" take the page and then the count, so
    // "Page %d of %d" with 3 and 10 becomes "Page 3 of 10". A later "%d", or a lone trailing "%",
    // is copied as it stands.
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 'd' && filled < 2) {
        out += std::to_string(filled == 0 ? page : count);
        ++filled;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}
