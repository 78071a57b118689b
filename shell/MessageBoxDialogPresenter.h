// The program's message-box presenter: every box is our CMessageBox, run
// modally. Tests install a presenter of their own instead.
#pragma once

#include "platform/qt/MessageBoxPresenter.h"

class CMessageBoxDialogPresenter : public CMessageBoxPresenter {
public:
  int Show(const MessageBoxRequest& request) override;
};
