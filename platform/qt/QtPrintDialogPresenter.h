// The print dialog as the user meets it: the program's own (PrintSetupDialog.h),
// over its owner, listing the system's printers and a PDF file.
#pragma once

#include "PrintDialogPresenter.h"

#include <string>
#include <vector>

class CPrintSetupDialog;

class CQtPrintDialogPresenter : public CPrintDialogPresenter {
public:
  PrintDialogAnswer Run(const PrintDialogRequest& request) override;

protected:
  // The system's printer names, the default one first.
  virtual std::vector<std::string> Printers() const;
  // Runs the dialog, set up and placed, until the person ends it; returns
  // QDialog::Accepted when the job is to go ahead. Tests answer it here.
  virtual int Exec(CPrintSetupDialog& dialog);
};
