// The device address field: an edit that takes only digits and dots, at
// most "255.255.255.255" long, so no other text can be typed or pasted into
// it. Whether what it holds is a usable address is for its owner to check
// (the owner reads it as text). Each change the user makes is reported to
// the owner as WM_NOTIFY with IPN_FIELDCHANGED.
#pragma once

#include "Edit.h"

constexpr int IPN_FIELDCHANGED = -860;

class CIPAddressCtrl : public CEdit {
public:
  explicit CIPAddressCtrl(QWidget* parent = nullptr, int id = 0);

  void SetAddress(const std::string& dotted) { SetWindowText(dotted); }
  std::string GetAddress() const { return GetWindowText(); }

protected:
  void OnUpdate() override;
};
