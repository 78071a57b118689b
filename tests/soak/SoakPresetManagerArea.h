// The device preset manager behind the preset popup (load, save as,
// delete): its grid used by clicks, double clicks, its own popup and keys,
// its action button, and the name entry of a save answered by typing a
// name and OK or Cancel. Closed by Quit or its close box.
#pragma once

#include "SoakDialogArea.h"

class CSoakMenus;
class CSoakModals;

class CSoakPresetManagerArea : public CSoakDialogArea {
public:
  CSoakPresetManagerArea(CSoakSession& session, CSoakModals& modals, CSoakMenus& menus);
  const char* Name() const override { return "preset manager"; }
  int Weight() const override { return 4; }
  void Act() override;

private:
  CSoakMenus& m_menus;
};
