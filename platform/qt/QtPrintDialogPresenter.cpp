/*
 * Runs the program's print setup dialog. The printer list puts the system default first and the
 * rest after it without repeating it. The dialog is sized and placed over its owner. Only an
 * accepted dialog applies its settings to the request's printer. The presenter getter returns a
 * cancelling presenter when waiting for the person is not allowed.
 */
#include "QtPrintDialogPresenter.h"

#include "DialogPlacement.h"
#include "ModalPresenter.h"
#include "PersonWaitCheck.h"
#include "PrintSetupDialog.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

CPrintDialogPresenter* g_installed = nullptr;

}  // namespace

std::vector<std::string> CQtPrintDialogPresenter::Printers() const {
  std::vector<std::string> names;
  const QString preferred = QPrinterInfo::defaultPrinterName();
  // An empty default name means there is no default, so the list holds only the available
  // printers.
  if (!preferred.isEmpty()) names.push_back(preferred.toStdString());
  for (const QString& name : QPrinterInfo::availablePrinterNames()) {
    if (name != preferred) names.push_back(name.toStdString());
  }
  return names;
}

int CQtPrintDialogPresenter::Exec(CPrintSetupDialog& dialog) {
  return ModalWindowsRefused() ? QDialog::Rejected : dialog.exec();
}

PrintDialogAnswer CQtPrintDialogPresenter::Run(const PrintDialogRequest& request) {
  // Without a printer to apply to, no dialog is shown, and the empty answer is the same as a
  // cancel.
  if (!request.printer) return PrintDialogAnswer();
  CPrintSetupDialog dialog(request, Printers(), request.owner ? request.owner->window() : nullptr);
  dialog.adjustSize();
  PlaceDialogOverOwner(dialog);
  if (Exec(dialog) != QDialog::Accepted) return PrintDialogAnswer();
  return dialog.Apply(*request.printer);
}

namespace {
// What a print dialog asked for under a lock the link needs answers: cancelled.
class CCancellingPrintPresenter : public CPrintDialogPresenter {
public:
  PrintDialogAnswer Run(const PrintDialogRequest& /*request*/) override { return PrintDialogAnswer(); }
};
}  // namespace

// Every print dialog is asked for just before it runs.
CPrintDialogPresenter& GetPrintDialogPresenter() {
  static CQtPrintDialogPresenter qtPresenter;
  static CCancellingPrintPresenter cancelling;
  if (!CPersonWaitCheck::MayWait("print dialog")) return cancelling;
  return g_installed ? *g_installed : qtPresenter;
}

void SetPrintDialogPresenter(CPrintDialogPresenter* presenter) { g_installed = presenter; }
