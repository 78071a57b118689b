/*
 * Runs modal dialogs through a replaceable presenter, by default one that shows the dialog and
 * runs its own modal loop. It also tracks whether the program has stopped allowing modal windows.
 * EndModalWindowsForExit sets that refusal, then ends the open window-layer dialogs and Qt's own
 * modal dialogs; AllowModalWindows clears it.
 */
#include "ModalPresenter.h"

#include "DialogPlacement.h"
#include "DialogWindow.h"
#include "MessageBoxPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <vector>

namespace {

class CQtModalPresenter : public CModalPresenter {
public:
  void Run(CDialogWindow& dialog) override {
    ShowModalWindow(dialog);
    dialog.RunModalLoop();
  }
};

CModalPresenter* g_installedModalPresenter = nullptr;
bool g_modalWindowsRefused = false;

// Qt's own modal dialogs shown now (the file and print dialogs run in their
// own loops, outside the window layer's presenter).
std::vector<QPointer<QDialog>> ShownQtModalDialogs() {
  std::vector<QPointer<QDialog>> dialogs;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(window);
    // Only visible, modal QDialogs count; the QPointer lets the caller skip a dialog that was
    // deleted while another one was being rejected.
    if (dialog && dialog->isVisible() && dialog->isModal()) dialogs.emplace_back(dialog);
  }
  return dialogs;
}

}  // namespace

CModalPresenter& GetModalPresenter() {
  static CQtModalPresenter qtPresenter;
  return g_installedModalPresenter ? *g_installedModalPresenter : qtPresenter;
}

void SetModalPresenter(CModalPresenter* presenter) { g_installedModalPresenter = presenter; }

void ShowModalWindow(CDialogWindow& dialog) {
  dialog.setWindowModality(Qt::ApplicationModal);
  PlaceDialogOverOwner(dialog);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

void EndModalWindowsForExit() {
  g_modalWindowsRefused = true;
  const std::vector<CDialogWindow*> running = CDialogWindow::RunningModals();
  // Dialogs are ended in reverse of the order RunningModals gives them, and the flag is set first
  // so any modal window opened while these end is refused.
  for (auto it = running.rbegin(); it != running.rend(); ++it) (*it)->EndDialog(IDCANCEL);
  for (const QPointer<QDialog>& dialog : ShownQtModalDialogs())
    if (dialog) dialog->reject();
}

bool ModalWindowsRefused() { return g_modalWindowsRefused; }

void AllowModalWindows() { g_modalWindowsRefused = false; }
