// The link as a person and the world change it: the connect button
// (disconnect, or connect with the USB or network choice its popup
// offers), the USB device unplugged, plugged back or restarting, the
// network connection dropped or refused for a while.
#pragma once

#include "SoakArea.h"

class CSoakLinkArea : public CSoakArea {
public:
  using CSoakArea::CSoakArea;
  const char* Name() const override { return "link"; }
  int Weight() const override { return 4; }
  void Act() override;

  // Clicks the connect button (its popup is the menus' to answer).
  void ClickConnect();
  // What the world does to the link: the USB device unplugged, plugged
  // back or restarting, the network connection dropped or refused.
  void Disturb();
};
