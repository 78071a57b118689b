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

// What the Qt presenter does before its loop: application-modal, centred
// over the owner, shown in front and active. Suites on a real display show
// a dialog the same way before they look at it.
void ShowModalWindow(CDialogWindow& dialog);

// The program is ending (a termination signal): every modal window open now
// ends unanswered, the dialogs of the window layer as Cancel without their
// own Cancel handling, Qt's dialogs (files, printing) rejected; and no modal
// window opens from then on: DoModal returns Cancel at once.
void EndModalWindowsForExit();
bool ModalWindowsRefused();
// Modal windows open again (a test that ended them starts afresh).
void AllowModalWindows();
