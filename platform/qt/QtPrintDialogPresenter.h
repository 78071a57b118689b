// The print dialog as the user meets it: Qt's own, over its owner.
#pragma once

#include "PrintDialogPresenter.h"

class CQtPrintDialogPresenter : public CPrintDialogPresenter {
public:
  PrintDialogAnswer Run(const PrintDialogRequest& request) override;
};
