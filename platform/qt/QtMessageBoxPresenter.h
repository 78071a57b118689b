// Message boxes as Qt dialogs, with the buttons and icon the type asks for.
#pragma once

#include "MessageBoxPresenter.h"

class CQtMessageBoxPresenter : public CMessageBoxPresenter {
public:
  int Show(const MessageBoxRequest& request) override;
};
