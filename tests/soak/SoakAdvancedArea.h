// The advanced settings, opened through the view's handler: its system
// fields, the limiter of the output chosen in its list, its source menu
// and the other-curves switch, checked against the device data and closed
// by Close or its close box. The device address, the port, Apply and the
// Wi-Fi factory reset are left alone: the run's device stays where it is
// (keys walking the ring of fields may still edit the port, never applied).
#pragma once

#include "SoakDialogArea.h"

class CAdv_Seting;
class CSoakModals;

class CSoakAdvancedArea : public CSoakDialogArea {
public:
  CSoakAdvancedArea(CSoakSession& session, CSoakModals& modals);
  const char* Name() const override { return "advanced settings"; }
  int Weight() const override { return 3; }
  void Act() override;

  static bool IsLeftAlone(int id);

private:
  static void ClickFirstOutput(CAdv_Seting& dialog);
  // The address, port and Apply while they hold an address not applied.
  static std::set<const QWidget*> UnappliedAddress(CAdv_Seting& dialog);
};
