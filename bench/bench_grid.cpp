// Cost of the grid: setting up and painting 1,000 rows by 40 columns,
// scrolling it page by page, and the cost per cell drawn as the row count
// grows (painting covers only the cells in view, so it stays flat).
#include "QtBenchMain.h"
#include <benchmark/benchmark.h>

#include "grid/GridCtrl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kColumns = 40;
const QRect kWindow(0, 0, 800, 480);

std::unique_ptr<CGridCtrl> MakeGrid(int rows) {
  auto grid = std::make_unique<CGridCtrl>();
  grid->Create(kWindow, nullptr, 1);
  grid->SetRedraw(FALSE);
  grid->SetRowCount(rows + 1);
  grid->SetColumnCount(kColumns);
  grid->SetFixedRowCount(1);
  grid->SetFixedColumnCount(1);
  for (int c = 0; c < kColumns; ++c) grid->SetItemText(0, c, "Column " + std::to_string(c));
  for (int r = 1; r <= rows; ++r) {
    grid->SetItemText(r, 0, std::to_string(r));
    for (int c = 1; c < kColumns; ++c) {
      grid->SetItemFormat(r, c, 0x8025);
      grid->SetItemText(r, c, "R" + std::to_string(r) + "C" + std::to_string(c));
    }
  }
  grid->SetRedraw(TRUE, TRUE);
  return grid;
}

// One paint pass of the whole client area, as a paint event runs it.
void Paint(CGridCtrl& grid, QImage& target) {
  QPainter painter(&target);
  grid.OnDraw(painter, grid.GetClientRect());
}

int VisibleCells(const CGridCtrl& grid) {
  const CCellRange v = grid.GetVisibleRange();
  return (v.GetMaxRow() - v.GetMinRow() + 1 + grid.GetFixedRowCount()) *
         (v.GetMaxCol() - v.GetMinCol() + 1 + grid.GetFixedColumnCount());
}

void BM_SetUpAndPaint1000x40(benchmark::State& state) {
  QImage target(kWindow.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    auto grid = MakeGrid(1000);
    Paint(*grid, target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_SetUpAndPaint1000x40)->Unit(benchmark::kMillisecond);

void BM_ScrollPageByPage1000x40(benchmark::State& state) {
  auto grid = MakeGrid(1000);
  QImage target(kWindow.size(), QImage::Format_ARGB32_Premultiplied);
  int pages = 0;
  for (auto _ : state) {
    grid->Send(WM_VSCROLL, SB_TOP, 0);
    pages = 0;
    while (grid->GetScrollPos32(SB_VERT) < grid->ScrollBar(SB_VERT).MaxPos()) {
      grid->Send(WM_VSCROLL, SB_PAGEDOWN, 0);
      Paint(*grid, target);
      ++pages;
    }
  }
  state.counters["pages"] = pages;
  state.counters["per_page"] =
      benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollPageByPage1000x40)->Unit(benchmark::kMillisecond);

// Painting the middle of grids of 100, 1,000 and 10,000 rows: the time per
// cell drawn should not grow with the rows.
void BM_PaintPerVisibleCell(benchmark::State& state) {
  auto grid = MakeGrid(static_cast<int>(state.range(0)));
  grid->SetScrollPos32(SB_VERT, grid->ScrollBar(SB_VERT).MaxPos() / 2);
  QImage target(kWindow.size(), QImage::Format_ARGB32_Premultiplied);
  const int cells = VisibleCells(*grid);
  for (auto _ : state) {
    Paint(*grid, target);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["cells"] = cells;
  state.counters["per_cell"] =
      benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaintPerVisibleCell)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, [] {});
}
