/*
 * Test helpers for printing to PDF. One presenter answers the print dialog by pointing the printer
 * at a PDF file, at a printer that does not exist, or by cancelling; another shows the real setup
 * dialog and lets the test act on it. Wrappers around poppler-utils read page counts, text, word
 * boxes, titles and page images from a PDF. A shared check drives one print job through six ways
 * of being unable to write the file, in both languages. The tool wrappers go through Run, which
 * reports a tool that cannot start as a test failure and returns empty output for any failed run.
 */
#include "QtPrintCapture.h"

#include "platform/ProcessRunner.h"
#include "platform/qt/PrintSetupDialog.h"
#include "support/PlatformFileSizeLimit.h"
#include "support/PlatformLockedFolder.h"
#include "support/PlatformSmallDisk.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/QtTestApp.h"

#include <QPrinter>
#include <QString>

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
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

// Registers on construction; the destructor sets the print dialog presenter to null.
CPdfPrintPresenter::CPdfPrintPresenter(std::string path) : pdfPath(std::move(path)) { SetPrintDialogPresenter(this); }

CPdfPrintPresenter::~CPdfPrintPresenter() { SetPrintDialogPresenter(nullptr); }

PrintDialogAnswer CPdfPrintPresenter::Run(const PrintDialogRequest& request) {
  requests.push_back(request);
  PrintDialogAnswer answer;
  // A cancel, or a request without a printer, returns the answer as it was default-constructed,
  // after the request is logged.
  if (cancel || !request.printer) return answer;
  answer.ok = true;
  // Native output to a printer name no system has and no output file, so the job fails as it would
  // on a real printer that refuses it.
  if (refusedPrinter) {
    request.printer->setOutputFormat(QPrinter::NativeFormat);
    request.printer->setPrinterName(QStringLiteral("No such printer"));
    request.printer->setOutputFileName(QString());
    return answer;
  }
  request.printer->setResolution(resolution);
  request.printer->setOutputFormat(QPrinter::PdfFormat);
  request.printer->setPageSize(QPageSize(QPageSize::A4));
  // With printToFileWithoutName set, the answer reports print-to-file while the printer has no
  // file name.
  request.printer->setOutputFileName(printToFileWithoutName ? QString() : QString::fromStdString(pdfPath));
  answer.printToFile = printToFileWithoutName;
  answer.fromPage = fromPage;
  answer.toPage = toPage;
  return answer;
}

CShownPrintDialog::CShownPrintDialog(std::vector<std::string> names) : printers(std::move(names)) {
  SetPrintDialogPresenter(this);
}

CShownPrintDialog::~CShownPrintDialog() { SetPrintDialogPresenter(nullptr); }

// ShowActive is expected to succeed; person then acts on the shown dialog, and a dialog it leaves
// open is rejected, so Exec never blocks and returns the dialog's result code.
int CShownPrintDialog::Exec(CPrintSetupDialog& dialog) {
  ++runs;
  EXPECT_TRUE(ShowActive(&dialog));
  if (person) person(dialog);
  if (dialog.isVisible()) dialog.reject();
  return dialog.result();
}

int PdfPageCount(const std::string& path) {
  // -1 for a missing file or no "Pages:" line; otherwise the number after the label, e.g. "Pages:
  // 3" gives 3, as stoi skips leading spaces.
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
  // Equal first and last pages pick one page; "-" sends the text to standard output, and -layout
  // keeps the columns in place.
  return Run({"pdftotext", "-layout", "-f", p, "-l", p, path, "-"});
}

namespace {

// Parses the number after name=" in the tag; from_chars stops at the closing quote, so xMin="72.5"
// gives 72.5, and a missing attribute or unparsable number gives 0.0.
double Attribute(const std::string& tag, const std::string& name) {
  const std::string key = name + "=\"";
  const size_t at = tag.find(key);
  double value = 0.0;
  if (at != std::string::npos) std::from_chars(tag.data() + at + key.size(), tag.data() + tag.size(), value);
  return value;
}

// The five entities pdftotext writes in a word's text.
std::string Unescape(std::string text) {
  // &amp; comes last so that "&amp;lt;" becomes "&lt;" and not "<"; each search resumes one past
  // the replacement, so the inserted character is not scanned again.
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
  // Each <word ...>text</word> in pdftotext's -bbox output becomes a word with its box; a tag with
  // no closing ends the scan.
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
      // The value starts after the six-character label and any spaces; a title line with nothing
      // after the label gives an empty string.
      const size_t start = line.find_first_not_of(' ', 6);
      return start == std::string::npos ? std::string() : line.substr(start);
    }
  }
  return std::string();
}

bool PdfPageToPng(const std::string& path, int page, int dpi, const std::string& pngPath) {
  std::string stem = pngPath;
  // With -singlefile, pdftoppm appends .png to the stem itself, so a given .png is stripped first:
  // out/page.png becomes the stem out/page.
  if (stem.size() > 4 && stem.substr(stem.size() - 4) == ".png") stem.resize(stem.size() - 4);
  const std::string p = std::to_string(page);
  const ProcessResult result = RunProcess(
      {"pdftoppm", "-png", "-r", std::to_string(dpi), "-f", p, "-l", p, "-singlefile", path, stem}, kToolTimeoutMs);
  // Success needs both a successful run and the expected file on disk.
  return result.Succeeded() && std::filesystem::exists(stem + ".png");
}

namespace {

enum class PdfTrouble { MissingFolder, FileForFolder, LockedFolder, ReadOnlyDisk, FullDisk, FileSizeLimit };

// A file grows past this on its first page of fonts.
constexpr rlim_t kFileSizeLimit = 2048;
// The full-disk case leaves no more than this many bytes free on the small disk.
constexpr std::size_t kFullDiskRoom = 4096;

// Every path under the folder, recursively, used to compare the tree before and after a job; an
// error at the start gives an empty set.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> entries;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
    entries.insert(entry.path().string());
  return entries;
}

}  // namespace

void ExpectUnwritablePdfSaysWhy(const std::string& folder, const PdfPrintJob& print,
                                const std::function<void(bool chinese)>& useLanguage) {
  // Each case gives a label, its setup, the path printed to and the one box text expected in each
  // language; the full-disk and size-limit texts name the file, the others name its folder.
  const struct {
    const char* what;
    PdfTrouble trouble;
    std::string target;
    std::string english;
    std::string chinese;
  } cases[] = {
      {"a missing folder", PdfTrouble::MissingFolder, folder + "/missing/job.pdf",
       "The PDF file cannot be saved: the folder does not exist.\n" + folder + "/missing",
       "无法保存 PDF 文件：文件夹不存在。\n" + folder + "/missing"},
      {"a file where the folder should be", PdfTrouble::FileForFolder, folder + "/plain.txt/job.pdf",
       "The PDF file cannot be saved: the folder does not exist.\n" + folder + "/plain.txt",
       "无法保存 PDF 文件：文件夹不存在。\n" + folder + "/plain.txt"},
      {"a folder without write permission", PdfTrouble::LockedFolder, folder + "/locked/job.pdf",
       "The PDF file cannot be saved: there is no permission to write in the folder.\n" + folder + "/locked",
       "无法保存 PDF 文件：没有写入此文件夹的权限。\n" + folder + "/locked"},
      {"a read-only disk", PdfTrouble::ReadOnlyDisk, folder + "/read-only/job.pdf",
       "The PDF file cannot be saved: the disk is read-only.\n" + folder + "/read-only",
       "无法保存 PDF 文件：磁盘为只读。\n" + folder + "/read-only"},
      {"a disk that fills up", PdfTrouble::FullDisk, folder + "/small/job.pdf",
       "The PDF file cannot be saved whole: the disk is full.\n" + folder + "/small/job.pdf",
       "无法完整保存 PDF 文件：磁盘已满。\n" + folder + "/small/job.pdf"},
      {"a file cut short with room left on the disk", PdfTrouble::FileSizeLimit, folder + "/limited.pdf",
       "The PDF file cannot be saved whole: File too large.\n" + folder + "/limited.pdf",
       "无法完整保存 PDF 文件：文件过大。\n" + folder + "/limited.pdf"},
  };
  // Setups shared by the cases are made once: a plain file standing where a folder is asked for,
  // the folder to lock, and the two tmpfs disks.
  std::ofstream(folder + "/plain.txt") << "not a folder";
  std::filesystem::create_directory(folder + "/locked");
  CPlatformSmallDisk readOnly(folder + "/read-only", CPlatformSmallDisk::Access::ReadOnly);
  CPlatformSmallDisk small(folder + "/small", CPlatformSmallDisk::Access::Writable);
  if (small.Mounted()) {
    // The small disk is filled once, before any case runs; a failure to fill it is reported and
    // the cases still run.
    EXPECT_TRUE(small.LeaveRoom(kFullDiskRoom));
  }
  for (const auto& c : cases) {
    const bool mountNeeded = c.trouble == PdfTrouble::ReadOnlyDisk || c.trouble == PdfTrouble::FullDisk;
    // Both disk cases are skipped unless both mounts worked; the skip is reported only at the end,
    // after the other cases have run.
    if (mountNeeded && !(readOnly.Mounted() && small.Mounted())) continue;
    for (const bool chinese : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (chinese ? ", in Chinese" : ""));
      useLanguage(chinese);
      // Snapshot of the tree, compared after the job to show the failed job left no file behind.
      const std::set<std::string> before = Entries(folder);
      std::unique_ptr<CPlatformLockedFolder> locked;
      if (c.trouble == PdfTrouble::LockedFolder) {
        // The lock lasts only for this run and is released right after the job, before the checks.
        locked = std::make_unique<CPlatformLockedFolder>(folder + "/locked");
        EXPECT_TRUE(locked->Refuses()) << "the folder takes files: nothing here can make one refuse them";
      }
      CRecordingMessageBoxPresenter boxes;
      CScopedPresenter showingBoxes(&boxes);
      QWidget* owner = nullptr;
      {
        // The inner scope lifts the size limit as soon as the print call returns, before anything
        // else writes.
        std::unique_ptr<CPlatformFileSizeLimit> limit;
        if (c.trouble == PdfTrouble::FileSizeLimit) limit = std::make_unique<CPlatformFileSizeLimit>(kFileSizeLimit);
        owner = print(c.target);
      }
      locked.reset();
      // Exactly one box, with the case's text in the chosen language; every box seen has the Print
      // caption and, as owner, the widget print returned.
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{chinese ? c.chinese : c.english});
      for (const MessageBoxRequest& request : boxes.Seen()) {
        EXPECT_EQ(request.caption, chinese ? "打印" : "Print");
        EXPECT_EQ(request.owner, owner);
      }
      EXPECT_EQ(Entries(folder), before) << "nothing is left";
    }
  }
  // Finally, a writable path in English must still produce a PDF of at least one page and show no
  // box.
  useLanguage(false);
  CRecordingMessageBoxPresenter boxes;
  CScopedPresenter showingBoxes(&boxes);
  const std::string good = folder + "/good.pdf";
  print(good);
  EXPECT_GE(PdfPageCount(good), 1) << "a good path still gets the PDF";
  EXPECT_TRUE(boxes.Seen().empty());
  // The skip reason is taken from the first disk, in this order, that failed to mount.
  if (!readOnly.Mounted() || !small.Mounted())
    GTEST_SKIP() << "the read-only and full disks: " << (readOnly.Mounted() ? small.Why() : readOnly.Why());
}
