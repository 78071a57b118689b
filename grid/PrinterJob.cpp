/*
 * Runs a print job end to end. OnFilePrint gets the range from OnPreparePrinting, asks for a PDF
 * name when printing to file was chosen without one, and opens a CPrinterDC. It then walks the
 * pages PrintPageOrder gives, calling OnPrepareDC and OnPrint between StartPage and EndPage. A
 * failed page start or end, or the process-wide abort flag checked by AbortProc, aborts the
 * document; otherwise it is ended normally. OnEndPrinting runs in every case, including a document
 * that never started.
 */
#include "PrinterJob.h"

#include "ListPrintLayout.h"

#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/PrintDialogPresenter.h"

#include <QCoreApplication>
#include <QPrinter>

#include <atomic>

namespace {

// Shared by every job in the process; atomic, so a request made from another thread is seen by the
// page loop.
std::atomic<bool> g_bPrintAbort{false};

}  // namespace

CPrinterJob::CPrinterJob() = default;
CPrinterJob::~CPrinterJob() = default;

void CPrinterJob::SetPrintAbort(bool abort) { g_bPrintAbort = abort; }

bool CPrinterJob::AbortProc() {
  // Events are handled only while no abort is pending. The flag is read again afterwards, so a
  // stop requested while those events run ends the job at this page.
  if (!g_bPrintAbort) QCoreApplication::processEvents();
  return !g_bPrintAbort;
}

void CPrinterJob::OnPrint(CPrinterDC& /*dc*/, CPrintInfo& /*info*/) {}
void CPrinterJob::OnEndPrinting(CPrinterDC& /*dc*/, CPrintInfo& /*info*/) {}
void CPrinterJob::OnBeginPrinting(CPrinterDC& /*dc*/, CPrintInfo& /*info*/) {}

BOOL CPrinterJob::OnPreparePrinting(CPrintInfo& info, BOOL preview) {
  if (preview) return TRUE;
  return DoPreparePrinting(info);
}

BOOL CPrinterJob::DoPreparePrinting(CPrintInfo& info) {
  // A maximum below the minimum is raised, so the dialog always gets a valid range.
  if (info.maxPage < info.minPage) info.maxPage = info.minPage;
  PrintDialogRequest request;
  request.printer = info.printer;
  request.owner = m_pOwner;
  request.pageRange = true;
  request.printToFile = true;
  request.minPage = info.minPage;
  request.maxPage = info.maxPage;
  const PrintDialogAnswer answer = GetPrintDialogPresenter().Run(request);
  if (!answer.ok || !info.printer) return FALSE;
  // A zero answer means no range was chosen, so the whole min..max range is used.
  info.fromPage = answer.fromPage > 0 ? answer.fromPage : info.minPage;
  info.toPage = answer.toPage > 0 ? answer.toPage : info.maxPage;
  info.printToFile = answer.printToFile;
  return TRUE;
}

void CPrinterJob::OnPrepareDC(CPrinterDC& /*dc*/, CPrintInfo& info) {
  // While the maximum is still kOpenPageCount, only page 1 continues; once the maximum is known,
  // every page does.
  info.continuePrinting = info.maxPage != kOpenPageCount || info.curPage == 1;
}

void CPrinterJob::OnFilePrint() {
  // Cleared first, so a cancelled job reports no pages.
  m_pagesPrinted.clear();
  QPrinter printer(QPrinter::HighResolution);
  CPrintInfo info;
  info.printer = &printer;
  if (!OnPreparePrinting(info, FALSE)) return;
  // A printer that already names an output file is not asked for one again.
  if (info.printToFile && printer.outputFileName().isEmpty()) {
    FileDialogRequest request;
    request.open = false;
    request.title = "Print to File";
    request.fileName = "Output.pdf";
    request.filter = "PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*||";
    request.defaultExt = "pdf";
    request.owner = m_pOwner;
    const std::optional<std::string> path = GetFileDialogPresenter().Choose(request);
    if (!path) return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(*path));
  }

  CPrinterDC dc(printer, m_pOwner);
  info.drawRect = dc.DrawRect();
  OnBeginPrinting(dc, info);
  if (!dc.StartDoc(m_strTitle)) {
    OnEndPrinting(dc, info);
    return;
  }
  bool failed = false;
  // Example: from 3, to 1, min 1, max 5 prints 3, 2, 1.
  for (int page : PrintPageOrder(info.fromPage, info.toPage, info.minPage, info.maxPage)) {
    info.curPage = page;
    OnPrepareDC(dc, info);
    if (!info.continuePrinting) break;
    info.drawRect = dc.DrawRect();
    if (!dc.StartPage()) {
      failed = true;
      break;
    }
    // save and restore keep a pen, font or transform set by OnPrint from reaching the next page.
    dc.Painter().save();
    OnPrint(dc, info);
    dc.Painter().restore();
    // Recorded before EndPage and AbortProc, so a page that was drawn counts even if the job then
    // aborts.
    m_pagesPrinted.push_back(page);
    if (!dc.EndPage() || !AbortProc()) {
      failed = true;
      break;
    }
  }
  if (failed) {
    dc.AbortDoc();
  } else {
    dc.EndDoc();
  }
  OnEndPrinting(dc, info);
}
