// Cost of printing and exporting: a 10,000-row list and a 1,000-row grid
// printed to PDF, the cost of one printed page as the list grows from 100
// to 10,000 rows (each page draws only its own rows, so it stays flat), and
// the filled parameter table exported as a workbook (goal: under 100 ms).
#include "QtBenchMain.h"
#include <benchmark/benchmark.h>

#include "grid/GridCtrl.h"
#include "grid/ListCtrl.h"
#include "grid/ListCtrlPrint.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/ShellGlobals.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/PrintDialogPresenter.h"
#include "shell/DataViewDlg.h"
#include "shell/ParameterTable.h"

#include <QPrinter>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Built once, on the first call, and then shared by every benchmark and by the clean-up in main;
// the process id keeps concurrent runs apart.
std::string BenchFolder() {
  static const std::string folder = [] {
    const auto path = std::filesystem::temp_directory_path() / ("ktv_bench_print_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

// Every print dialog answers at once: a PDF file at 600 dpi.
class CPdfAnswer : public CPrintDialogPresenter {
public:
  // Answers without any dialog shown: the printer is set to A4 PDF at 600 dpi in the bench folder,
  // and the answer says OK.
  PrintDialogAnswer Run(const PrintDialogRequest& request) override {
    request.printer->setResolution(600);
    request.printer->setOutputFormat(QPrinter::PdfFormat);
    request.printer->setPageSize(QPageSize(QPageSize::A4));
    request.printer->setOutputFileName(QString::fromStdString(BenchFolder() + "/bench.pdf"));
    PrintDialogAnswer answer;
    answer.ok = true;
    return answer;
  }
};

// Every file dialog answers with one path in the bench folder.
class CFileAnswer : public CFileDialogPresenter {
public:
  // The same path every time, so each export writes over the last.
  std::optional<std::string> Choose(const FileDialogRequest& /*request*/) override {
    return BenchFolder() + "/bench.xlsx";
  }
};

// Three columns filled per row: row 150 gives "Item 151", "1500" and "note 53" (150 % 97).
std::unique_ptr<CListCtrl> MakeList(int rows) {
  auto list = std::make_unique<CListCtrl>();
  list->InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  list->InsertColumn(1, "Value", LVCFMT_CENTER, 80);
  list->InsertColumn(2, "Note", LVCFMT_RIGHT, 160);
  for (int row = 0; row < rows; ++row) {
    list->InsertItem(row, "Item " + std::to_string(row + 1));
    list->SetItemText(row, 1, std::to_string(row * 10));
    list->SetItemText(row, 2, "note " + std::to_string(row % 97));
  }
  return list;
}

// Fixed multi-line header and footer text and a page-number format, so every run lays out the same
// pages; returns how many pages were printed.
int PrintList(const CListCtrl& list) {
  CListCtrlPrint print;
  print.SetHeaderText("This is the report of the file\r\nMultiline!\r\n");
  print.SetFooterText("Just a huar for the footers\r\neventually multiline too ..");
  print.SetPageNumberFormat("Page %d of %d");
  print.SetList(&list);
  print.OnFilePrint();
  return static_cast<int>(print.PagesPrinted().size());
}

void BM_PrintList10000Rows(benchmark::State& state) {
  const auto list = MakeList(10000);
  int pages = 0;
  // Each run overwrites the count, so the counter shows the last run's pages.
  for (auto _ : state) pages = PrintList(*list);
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintList10000Rows)->Unit(benchmark::kMillisecond);

// Time per printed page, for lists of 100, 1,000 and 10,000 rows.
void BM_ListPrintPerPage(benchmark::State& state) {
  const auto list = MakeList(static_cast<int>(state.range(0)));
  int pages = 0;
  for (auto _ : state) pages = PrintList(*list);
  state.counters["pages"] = pages;
  // The rate multiplies by iterations and divides by time, giving pages a second; the inversion
  // turns that into time per page: 20 pages in 40 ms gives 2 ms.
  state.counters["per_page"] =
      benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListPrintPerPage)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PrintGrid1000Rows(benchmark::State& state) {
  CGridCtrl grid;
  // The grid is built once, outside the loop, so only printing is timed.
  grid.Create(QRect(0, 0, 600, 400), nullptr, 1);
  grid.SetRedraw(FALSE);
  // One fixed header row plus the 1000 data rows.
  grid.SetRowCount(1001);
  grid.SetColumnCount(6);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  for (int c = 0; c < 6; ++c) grid.SetItemText(0, c, "Column " + std::to_string(c));
  for (int r = 1; r <= 1000; ++r) {
    for (int c = 0; c < 6; ++c) grid.SetItemText(r, c, "R" + std::to_string(r) + "C" + std::to_string(c));
  }
  // Redraw stays off while the cells are filled and comes back on once they all hold text.
  grid.SetRedraw(TRUE, TRUE);
  for (auto _ : state) grid.Print();
}
BENCHMARK(BM_PrintGrid1000Rows)->Unit(benchmark::kMillisecond);

void BM_ExportParameterTable(benchmark::State& state) {
  InitDeviceData();
  CKTV_Data data;
  CListCtrl list;
  // The same false is passed to both ColumnTitles and Build, so the titles match the table's
  // columns.
  const std::vector<std::string> titles = CParameterTable::ColumnTitles(false);
  for (size_t col = 0; col < titles.size(); ++col) list.InsertColumn(static_cast<int>(col), titles[col]);
  const auto table = CParameterTable::Build(data, false);
  for (size_t row = 0; row < table.size(); ++row) {
    list.InsertItem(static_cast<int>(row), table[row][0]);
    for (size_t col = 1; col < table[row].size(); ++col)
      list.SetItemText(static_cast<int>(row), static_cast<int>(col), table[row][col]);
  }
  CDataViewDlg dialog;
  for (auto _ : state) {
    // No break is needed: once an error is set, the benchmark loop ends.
    if (!dialog.ExportListToExcel(&list, "LV250")) state.SkipWithError("the export failed");
  }
}
BENCHMARK(BM_ExportParameterTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The presenters are set before any benchmark runs, so every print and file dialog gets the
  // fixed answers.
  return RunQtBenchmarks(argc, argv, [] {
    auto printer = std::make_shared<CPdfAnswer>();
    auto files = std::make_shared<CFileAnswer>();
    SetPrintDialogPresenter(printer.get());
    SetFileDialogPresenter(files.get());
    // Kept until the benchmarks end; the folder goes with them.
    return std::shared_ptr<void>(nullptr, [printer, files](void*) {
      // Both presenters are unset before the deleter's captured pointers are released, so neither
      // global is left pointing at a freed object.
      SetPrintDialogPresenter(nullptr);
      SetFileDialogPresenter(nullptr);
      std::error_code ignored;
      // Removes the PDF and the workbook with their folder; errors are ignored.
      std::filesystem::remove_all(BenchFolder(), ignored);
    });
  });
}
