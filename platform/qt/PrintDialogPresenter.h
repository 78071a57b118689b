// How the print dialog reaches the user. The program shows its own print
// dialog (QtPrintDialogPresenter.h); tests install their own presenter,
// which sets the printer up (usually a PDF file) and answers at once, so no
// test waits on a dialog.
#pragma once

#include <string>

class QPrinter;
class QWidget;

struct PrintDialogRequest {
  QPrinter* printer = nullptr;  // the dialog sets it up: printer, file, copies
  bool pageRange = false;       // the user may choose a range of pages
  bool selection = false;       // ... or print the selection
  bool printToFile = false;     // ... or print to a file
  int minPage = 1;
  int maxPage = 1;
  QWidget* owner = nullptr;
  std::string documentName;  // names the PDF file the dialog proposes (empty: "Output")
};

struct PrintDialogAnswer {
  bool ok = false;           // false: cancelled
  bool printToFile = false;  // print to a file was chosen
  int fromPage = 0;          // 0: every page
  int toPage = 0;
};

class CPrintDialogPresenter {
public:
  virtual ~CPrintDialogPresenter() = default;
  virtual PrintDialogAnswer Run(const PrintDialogRequest& request) = 0;
};

// The presenter in use: the Qt one unless another was installed (the caller
// keeps ownership; null restores the Qt presenter).
CPrintDialogPresenter& GetPrintDialogPresenter();
void SetPrintDialogPresenter(CPrintDialogPresenter* presenter);
