#include "QtPrintCapture.h"

#include "platform/ProcessRunner.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

constexpr int kToolTimeoutMs = 60000;

std::string Run(const std::vector<std::string>& argv) {
  const ProcessResult result = RunProcess(argv, kToolTimeoutMs);
  if (!result.started) {
    ADD_FAILURE() << argv.front() << " cannot be run (" << result.error
                  << "): scripts/setup.sh installs poppler-utils, which the print tests read PDFs with";
  }
  return result.Succeeded() ? result.output : std::string();
}

}  // namespace

CPdfPrintPresenter::CPdfPrintPresenter(std::string path) : pdfPath(std::move(path)) { SetPrintDialogPresenter(this); }

CPdfPrintPresenter::~CPdfPrintPresenter() { SetPrintDialogPresenter(nullptr); }

PrintDialogAnswer CPdfPrintPresenter::Run(const PrintDialogRequest& request) {
  requests.push_back(request);
  PrintDialogAnswer answer;
  if (cancel || !request.printer) return answer;
  request.printer->setResolution(resolution);
  request.printer->setOutputFormat(QPrinter::PdfFormat);
  request.printer->setPageSize(QPageSize(QPageSize::A4));
  request.printer->setOutputFileName(printToFileWithoutName ? QString() : QString::fromStdString(pdfPath));
  answer.ok = true;
  answer.printToFile = printToFileWithoutName;
  answer.fromPage = fromPage;
  answer.toPage = toPage;
  return answer;
}

int PdfPageCount(const std::string& path) {
  if (!std::filesystem::exists(path)) return -1;
  std::istringstream info(Run({"pdfinfo", path}));
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  }
  return -1;
}

std::string PdfPageText(const std::string& path, int page) {
  const std::string p = std::to_string(page);
  return Run({"pdftotext", "-layout", "-f", p, "-l", p, path, "-"});
}

std::string PdfTitle(const std::string& path) {
  std::istringstream info(Run({"pdfinfo", path}));
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("Title:", 0) == 0) {
      const size_t start = line.find_first_not_of(' ', 6);
      return start == std::string::npos ? std::string() : line.substr(start);
    }
  }
  return std::string();
}

bool PdfPageToPng(const std::string& path, int page, int dpi, const std::string& pngPath) {
  std::string stem = pngPath;
  if (stem.size() > 4 && stem.substr(stem.size() - 4) == ".png") stem.resize(stem.size() - 4);
  const std::string p = std::to_string(page);
  const ProcessResult result = RunProcess(
      {"pdftoppm", "-png", "-r", std::to_string(dpi), "-f", p, "-l", p, "-singlefile", path, stem}, kToolTimeoutMs);
  return result.Succeeded() && std::filesystem::exists(stem + ".png");
}
