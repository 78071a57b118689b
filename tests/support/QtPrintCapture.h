// Printing in tests: a print dialog that answers at once by sending the job
// to a PDF file (with a page range when asked), the program's own print
// dialog answered with real input, and readers that look at the PDF through
// poppler's command-line tools (page count, text, words and their places,
// a page as a PNG).
#pragma once

#include "platform/qt/PrintDialogPresenter.h"
#include "platform/qt/QtPrintDialogPresenter.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class CPdfPrintPresenter : public CPrintDialogPresenter {
public:
  // Installed for the life of the object; every job goes to `pdfPath`.
  explicit CPdfPrintPresenter(std::string pdfPath);
  ~CPdfPrintPresenter() override;
  PrintDialogAnswer Run(const PrintDialogRequest& request) override;

  std::string pdfPath;
  bool cancel = false;                  // answer Cancel
  bool printToFileWithoutName = false;  // choose print to file, leave the name to the job
  bool refusedPrinter = false;          // choose a printer the system does not have
  int fromPage = 0;                     // 0: all pages
  int toPage = 0;
  int resolution = 600;  // dots per inch of the PDF printer
  std::vector<PrintDialogRequest> requests;
};

// The program's own print dialog, shown, listing the printers the test
// names; `person` acts in it with real input and ends it (a dialog left
// open is cancelled). Installed for the life of the object.
class CShownPrintDialog : public CQtPrintDialogPresenter {
public:
  explicit CShownPrintDialog(std::vector<std::string> printers);
  ~CShownPrintDialog() override;

  std::vector<std::string> printers;
  std::function<void(CPrintSetupDialog&)> person;
  int runs = 0;

protected:
  std::vector<std::string> Printers() const override { return printers; }
  int Exec(CPrintSetupDialog& dialog) override;
};

// Pages of a PDF file; -1 when it cannot be read.
int PdfPageCount(const std::string& path);
// The text of one page (from 1), as pdftotext lays it out.
std::string PdfPageText(const std::string& path, int page);
// The document's title as the PDF names it.
std::string PdfTitle(const std::string& path);
// A word of a page as pdftotext finds it (compatibility characters folded,
// NFKC), its box in points from the page's top-left corner.
struct PdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
// The words of one page (from 1), each with its box.
std::vector<PdfWord> PdfPageWords(const std::string& path, int page);
// Renders a page to `pngPath` at `dpi`; false when it could not.
bool PdfPageToPng(const std::string& path, int page, int dpi, const std::string& pngPath);

// One print job of a suite sent to `pdfPath` (its print dialog answered
// with that file); returns the window a box about the job stands over.
using PdfPrintJob = std::function<QWidget*(const std::string& pdfPath)>;
// Prints into `folder` to each place a PDF cannot be written (a missing
// folder, a path under a file, a folder without write permission, a
// read-only disk, a disk that fills up, a file cut short by a size limit
// with room left on the disk), in each language `useLanguage` sets: each
// time one program's box over the job's window says why, its own words
// for each (the system's reason too in the box's language), the program
// goes on, and nothing is left in the folder. Then a good path still gets
// the PDF, and no box. The disks are small file systems mounted for the
// test: where mounting is not allowed their rows are skipped, and said so.
void ExpectUnwritablePdfSaysWhy(const std::string& folder, const PdfPrintJob& print,
                                const std::function<void(bool chinese)>& useLanguage);
