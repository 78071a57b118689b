// What an output strip asks of the page it sits on: the strip knows the
// page only through this.
#pragma once

class CDialogWindow;

class IOutputStripHost {
public:
  virtual ~IOutputStripHost() = default;
  // The window the strip is made in and posts its requests to
  // (WM_STRIP_SELECT, WM_STRIP_ROLE, WM_STRIP_PASTE, and the key moves
  // WM_EDIT_MOVE and WM_EDIT_ENTER).
  virtual CDialogWindow& StripParent() = 0;
  // The strips of `output`'s link group show their levels again.
  virtual void RefreshLinkedStripLevels(int output) = 0;
  // The output's phase as the model holds it, wherever the page shows it.
  virtual void ShowOutputPhase(int output) = 0;
  // Asked before the strip changes its output (the page asks the link's
  // door): false, the strip leaves it as it is and shows it again.
  virtual bool AllowsChannelEdit() = 0;
};
