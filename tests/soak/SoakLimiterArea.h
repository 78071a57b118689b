// The limiter/compressor window behind the System button: opened by a
// click on the button, used through its fields, spins and lists, checked
// against the model and closed by its close box.
#pragma once

#include "SoakDialogArea.h"

class CSoakModals;

class CSoakLimiterArea : public CSoakDialogArea {
public:
  CSoakLimiterArea(CSoakSession& session, CSoakModals& modals);
  const char* Name() const override { return "limiter window"; }
  int Weight() const override { return 5; }
  void Act() override;
};
