// The arithmetic of a printed list: columns spread over the paper's width
// in the list's proportions, rows per page, the page count, and the order
// in which a chosen range of pages prints. Pure functions, so the numbers
// are tested without a printer.
#pragma once

#include <string>
#include <vector>

// The "no last page yet" maximum of a print job.
constexpr int kOpenPageCount = 0xFFFF;

// Column edges across `workWidth`: entry 0 is 0, entry i + 1 the right edge
// of column i, in the proportions of `widths` (truncated). Columns that are
// all zero wide share the width equally.
std::vector<int> ScaleColumnPositions(const std::vector<int>& widths, int workWidth);

// Rows that fit under the headings: one row and its ruling line each, one
// row's room kept spare; never fewer than one.
int ListRowsPerPage(int remainingHeight, int rowHeight);

// Pages for `items` rows, `rowsPerPage` a page; at least one.
int ListPageCount(int items, int rowsPerPage);

// The pages a job prints, in order, for the chosen range: both ends clamped
// into [minPage, maxPage], backwards when `to` is before `from`. While the
// maximum is still open only the first page prints.
std::vector<int> PrintPageOrder(int from, int to, int minPage, int maxPage);

// `format` with its first "%d" replaced by `page` and its second by
// `count` ("%%" is one "%"); nothing else in it is read.
std::string FormatPageNumber(const std::string& format, int page, int count);
