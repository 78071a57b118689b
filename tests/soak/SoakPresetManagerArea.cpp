// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakPresetManagerArea.h"

#include "SoakMenus.h"
#include "SoakModals.h"
#include "SoakSession.h"

#include "shell/ProgramDlg.h"
#include "shell/QRB517View.h"
#include "shell/SaveDlg.h"
#include "support/QtTestApp.h"

namespace {

// The preset popup's commands of the manager: load, save as, delete.
constexpr int kManagerCommands[] = {ID_MENU_LOAD_MACHINE_PRESET, ID_MENU_SAVE_MACHINE_PRESET,
                                    ID_MENU_DELETE_MACHINE_PRESET};

}  // namespace

// The handlers registered here run whenever the program runs a CProgramDlg or CSaveDlg, whichever
// area opened it. They capture `this`, so the area must outlive that use.
CSoakPresetManagerArea::CSoakPresetManagerArea(CSoakSession& session, CSoakModals& modals, CSoakMenus& menus)
    : CSoakDialogArea(session), m_menus(menus) {
  modals.On<CProgramDlg>([this](CProgramDlg& dialog) {
    // Leaving Quit out of the random actions means it is only clicked by the 60% step below.
    const auto notQuit = [&dialog](CWindow& w) { return &w != &dialog.QuitButton(); };
    UseWhileOpen(dialog, Session().Random().Between(1, 8), notQuit);
    if (dialog.IsEnded()) return;
    // In 60% of cases Quit is clicked if enabled. The close box follows in every case.
    if (Session().Random().Chance(60) && dialog.QuitButton().isEnabled()) {
      SendClick(&dialog.QuitButton(), QPoint(5, 5));
      PumpEvents();
    }
    CloseByCloseBox(dialog);
  });
  // The save name entry gets a typed name 85% of the time. Then it gets OK 70%, Cancel 20% or
  // neither 10%, and the close box after.
  modals.On<CSaveDlg>([this](CSaveDlg& entry) {
    CSoakRandom& random = Session().Random();
    if (random.Chance(85)) CSoakWidgets::TypeInto(Session(), entry.NameEdit());
    if (entry.IsEnded()) return;
    switch (random.Weighted({70, 20, 10})) {
      case 0: CSoakWidgets::ClickButton(Session(), entry.OkButton()); break;
      case 1: CSoakWidgets::ClickButton(Session(), entry.CancelButton()); break;
      default: break;
    }
    CloseByCloseBox(entry);
  });
}

void CSoakPresetManagerArea::Act() {
  CSoakSession& s = Session();
  // One of the three manager commands, each equally likely. ChooseFromPopup makes no choice when
  // the popup does not offer it enabled.
  const int command = kManagerCommands[s.Random().Below(3)];
  s.Journal().Note("preset popup, manager " + std::to_string(command));
  m_menus.ChooseFromPopup(s.View().GetDlgItem(IDC_PRESET_MENU), command);
}

#endif
