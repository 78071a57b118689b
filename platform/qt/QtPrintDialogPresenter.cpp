#include "QtPrintDialogPresenter.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

CPrintDialogPresenter* g_installed = nullptr;

}  // namespace

PrintDialogAnswer CQtPrintDialogPresenter::Run(const PrintDialogRequest& request) {
  PrintDialogAnswer answer;
  if (!request.printer) return answer;
  QPrintDialog dialog(request.printer, request.owner);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.pageRange);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, request.selection);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, request.printToFile);
  if (request.pageRange) dialog.setMinMax(request.minPage, request.maxPage);
  if (dialog.exec() != QDialog::Accepted) return answer;
  answer.ok = true;
  answer.printToFile = !request.printer->outputFileName().isEmpty();
  if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
    answer.fromPage = dialog.fromPage();
    answer.toPage = dialog.toPage();
  }
  return answer;
}

CPrintDialogPresenter& GetPrintDialogPresenter() {
  static CQtPrintDialogPresenter qtPresenter;
  return g_installed ? *g_installed : qtPresenter;
}

void SetPrintDialogPresenter(CPrintDialogPresenter* presenter) { g_installed = presenter; }
