// How modal dialogs reach the user. The program shows them centred over
// their owner (DialogPlacement.h) and runs an event loop until they end;
// tests install their own presenter, which answers the dialog (with real
// input or EndDialog) and returns, so no test waits on a modal window.
#pragma once

class CDialogWindow;

class CModalPresenter {
public:
  virtual ~CModalPresenter() = default;
  // Runs the initialised dialog until it has ended (IsEnded). Returning
  // without an end closes it as its close box would.
  virtual void Run(CDialogWindow& dialog) = 0;
};

// The presenter in use: the Qt one unless another was installed (the caller
// keeps ownership; null restores the Qt presenter).
CModalPresenter& GetModalPresenter();
void SetModalPresenter(CModalPresenter* presenter);
