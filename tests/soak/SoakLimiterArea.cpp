// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakLimiterArea.h"

#include "SoakModals.h"
#include "SoakSession.h"

#include "platform/qt/Window.h"
#include "pages/CurSYSDlg.h"
#include "shell/QRB517View.h"

// Each CCurSYSDlg that opens gets 2–14 actions. In 40% of cases the dialog is also checked against
// the model after RefreshFromModel, and it is always closed by its close box. Act only clicks the
// button that opens it.
CSoakLimiterArea::CSoakLimiterArea(CSoakSession& session, CSoakModals& modals) : CSoakDialogArea(session) {
  modals.On<CCurSYSDlg>([this](CCurSYSDlg& dialog) {
    UseWhileOpen(dialog, Session().Random().Between(2, 14));
    if (Session().Random().Chance(40)) CheckShowsModel(dialog, Name(), [&dialog] { dialog.RefreshFromModel(); });
    CloseByCloseBox(dialog);
  });
}

void CSoakLimiterArea::Act() {
  CSoakSession& s = Session();
  CWindow* button = s.View().GetDlgItem(IDC_SYSTEM_DLG);
  // When the button is missing, hidden or disabled, the step only notes that.
  if (!button || !button->isVisible() || !button->isEnabled()) return s.Journal().Note("System button out of reach");
  s.Journal().Note("System button");
  CSoakWidgets::ClickButton(s, *button);
}

#endif
