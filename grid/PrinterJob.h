// One print job from start to end: the print dialog (and, when printing to
// a file was chosen without a file, the file's name), the spooler document,
// the page loop over the chosen range with the pending window messages
// handled between pages, and the clean-up. A derived class fills in the
// four steps: prepare, begin, print one page, end.
#pragma once

#include "PrinterDC.h"

#include "platform/WinTypes.h"

#include <QRect>

#include <string>

class QPrinter;
class QWidget;

// The job's state, as each step sees it.
struct CPrintInfo {
  int minPage = 1;
  int maxPage = 0xFFFF;  // open until the job knows its page count
  int fromPage = 1;
  int toPage = 0xFFFF;
  int curPage = 1;
  bool continuePrinting = true;
  bool printToFile = false;
  QRect drawRect;  // the printable area in device pixels
  QPrinter* printer = nullptr;
};

class CPrinterJob {
public:
  CPrinterJob();
  virtual ~CPrinterJob();

  // Runs a whole job; a failure ends it (a PDF file not written says why).
  virtual void OnFilePrint();
  virtual void OnPrint(CPrinterDC& dc, CPrintInfo& info);
  virtual void OnEndPrinting(CPrinterDC& dc, CPrintInfo& info);
  virtual void OnBeginPrinting(CPrinterDC& dc, CPrintInfo& info);
  // True at once for a preview; else the print dialog decides.
  virtual BOOL OnPreparePrinting(CPrintInfo& info, BOOL preview = FALSE);

  BOOL DoPreparePrinting(CPrintInfo& info);
  // Whether the current page is to be printed.
  void OnPrepareDC(CPrinterDC& dc, CPrintInfo& info);

  // The window the print dialog and any box about the job stand over.
  void SetOwner(QWidget* owner) { m_pOwner = owner; }

  // The spooler's (and the PDF's) document name.
  std::string m_strTitle = "senza nome";
  // The pages printed by the last job, in order.
  const std::vector<int>& PagesPrinted() const { return m_pagesPrinted; }

  // Asks every running job to stop after its current page (nothing in the
  // program asks; the check keeps the page loop honest).
  static void SetPrintAbort(bool abort);

protected:
  // Between pages: handles waiting window messages; false to stop.
  static bool AbortProc();

private:
  QWidget* m_pOwner = nullptr;
  std::vector<int> m_pagesPrinted;
};
