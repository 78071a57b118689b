// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakAdvancedArea.h"

#include "SoakModals.h"
#include "SoakSession.h"

#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/Window.h"
#include "shell/Adv_Seting.h"
#include "shell/QRB517View.h"
#include "support/QtTestApp.h"

CSoakAdvancedArea::CSoakAdvancedArea(CSoakSession& session, CSoakModals& modals) : CSoakDialogArea(session) {
  modals.On<CAdv_Seting>([this](CAdv_Seting& dialog) {
    const auto allowed = [&dialog](CWindow& w) {
      for (QWidget* p = &w; p && p != &dialog; p = p->parentWidget()) {
        const auto* window = dynamic_cast<CWindow*>(p);
        if (window && p->parentWidget() == &dialog && IsLeftAlone(window->GetDlgCtrlID())) return false;
      }
      return true;
    };
    UseWhileOpen(dialog, Session().Random().Between(2, 12), allowed);
    // Level A takes edits by the device's input flag once device data arrived
    // while the dialog is open, but from its opening on whatever the flag
    // (as specified): its enabling is left out of the comparison.
    const std::set<const QWidget*> levelA = {&dialog.Edit(IDC_ADV_LEVEL_A), &dialog.Spin(IDC_ADV_LEVEL_A)};
    if (Session().Random().Chance(40)) {
      // Device data selects output 1 in the list: it is chosen first, as a
      // person chooses it, so the reload changes only what is stale.
      ClickFirstOutput(dialog);
      CheckShowsModel(
          dialog, Name(), [&dialog] { dialog.RefreshFromDevice(); }, levelA,
          [&dialog] { return UnappliedAddress(dialog); });
    }
    if (!dialog.IsEnded() && Session().Random().Chance(60)) CSoakWidgets::ClickButton(Session(), dialog.CloseButton());
    CloseByCloseBox(dialog);
  });
}

void CSoakAdvancedArea::ClickFirstOutput(CAdv_Seting& dialog) {
  QRect row;
  if (dialog.IsEnded() || !dialog.OutputList().GetItemRect(0, &row, LVIR_BOUNDS)) return;
  SendClick(&dialog.OutputList(), row.center());
  PumpEvents();
}

// Apply lit: the address or port shows an address other than the one in use,
// typed (keys walking the ring of fields reach the port) and not applied.
std::set<const QWidget*> CSoakAdvancedArea::UnappliedAddress(CAdv_Seting& dialog) {
  if (!dialog.ApplyButton().isEnabled()) return {};
  return {&dialog.AddressEdit(), &dialog.PortEdit(), &dialog.ApplyButton()};
}

bool CSoakAdvancedArea::IsLeftAlone(int id) {
  return id == IDC_ADV_ADDRESS || id == IDC_ADV_PORT || id == IDC_ADV_APPLY || id == IDC_ADV_WIFI_RESET ||
         id == IDCANCEL;
}

void CSoakAdvancedArea::Act() {
  // The handler stands for a command of the main window: out of reach while a transfer covers it.
  if (!Session().View().isEnabled() || !Session().View().window()->isEnabled())
    return Session().Journal().Note("main window disabled");
  Session().Journal().Note("opened by the view's handler");
  Session().View().OnAdvanced();
}

#endif
