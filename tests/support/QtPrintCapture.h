// Printing in tests: a print dialog that answers at once by sending the job
// to a PDF file (with a page range when asked), and readers that look at
// the PDF through poppler's command-line tools (page count, text, a page
// as a PNG).
#pragma once

#include "platform/qt/PrintDialogPresenter.h"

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
  int fromPage = 0;                     // 0: all pages
  int toPage = 0;
  int resolution = 600;  // dots per inch of the PDF printer
  std::vector<PrintDialogRequest> requests;
};

// Pages of a PDF file; -1 when it cannot be read.
int PdfPageCount(const std::string& path);
// The text of one page (from 1), as pdftotext lays it out.
std::string PdfPageText(const std::string& path, int page);
// The document's title as the PDF names it.
std::string PdfTitle(const std::string& path);
// Renders a page to `pngPath` at `dpi`; false when it could not.
bool PdfPageToPng(const std::string& path, int page, int dpi, const std::string& pngPath);
