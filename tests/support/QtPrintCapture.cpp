#include "QtPrintCapture.h"

#include "platform/ProcessRunner.h"
#include "platform/qt/PrintSetupDialog.h"
#include "support/QtTestApp.h"

#include <QPrinter>
#include <QString>

#include <gtest/gtest.h>

#include <charconv>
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

CShownPrintDialog::CShownPrintDialog(std::vector<std::string> names) : printers(std::move(names)) {
  SetPrintDialogPresenter(this);
}

CShownPrintDialog::~CShownPrintDialog() { SetPrintDialogPresenter(nullptr); }

int CShownPrintDialog::Exec(CPrintSetupDialog& dialog) {
  ++runs;
  EXPECT_TRUE(ShowActive(&dialog));
  if (person) person(dialog);
  if (dialog.isVisible()) dialog.reject();
  return dialog.result();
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

namespace {

double Attribute(const std::string& tag, const std::string& name) {
  const std::string key = name + "=\"";
  const size_t at = tag.find(key);
  double value = 0.0;
  if (at != std::string::npos) std::from_chars(tag.data() + at + key.size(), tag.data() + tag.size(), value);
  return value;
}

// The five entities pdftotext writes in a word's text.
std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    const std::string e(entity);
    for (size_t at = text.find(e); at != std::string::npos; at = text.find(e, at + 1))
      text.replace(at, e.size(), plain);
  }
  return text;
}

}  // namespace

std::vector<PdfWord> PdfPageWords(const std::string& path, int page) {
  const std::string p = std::to_string(page);
  const std::string html = Run({"pdftotext", "-bbox", "-f", p, "-l", p, path, "-"});
  std::vector<PdfWord> words;
  for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    const size_t close = html.find('>', at);
    const size_t end = html.find("</word>", close);
    if (close == std::string::npos || end == std::string::npos) break;
    const std::string tag = html.substr(at, close - at);
    // A CJK font's glyph shared with a radical may come back as the radical
    // (U+2F0A for 入): compatibility forms are folded to the characters.
    const QString text = QString::fromStdString(Unescape(html.substr(close + 1, end - close - 1)));
    words.push_back({text.normalized(QString::NormalizationForm_KC).toStdString(), Attribute(tag, "xMin"),
                     Attribute(tag, "yMin"), Attribute(tag, "xMax"), Attribute(tag, "yMax")});
  }
  return words;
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
