/*
 * Runs the ALL BYPASS confirmation in three gates: the wanted state from the button, a Yes/No
 * question in the current language, then the page door. A Switch comes back only when all three
 * let it through.
 */
#include "pages/AllBypassSwitch.h"

#include "model/LangText.h"
#include "pages/EqQuestion.h"
#include "pages/PageDoor.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/SharedObjects.h"

std::optional<CAllBypassSwitch::Switch> CAllBypassSwitch::Confirm(BOOL checked, BOOL offOnceRestored,
                                                                  IViewServices* services) {
  // The wanted state is the opposite of the button as it was: a checked button asks to switch
  // bypass off.
  const BOOL on = checked ? FALSE : TRUE;
  // Every band is off by itself: there is nothing to restore.
  if (!on && offOnceRestored) return std::nullopt;
  const int answer = on ? AskEqQuestion(LangText(Zh(g_strBypassEqCN), En(g_strBypassEqEN)))
                        : AskEqQuestion(LangText(Zh(g_strRestoreEqCN), En(g_strRestoreEqEN)));
  if (answer != IDYES) return std::nullopt;
  std::optional<CDoorPass> pass = AskPageDoor(services, UserSend::ChannelBlock);
  if (IsRefused(pass)) return std::nullopt;
  return Switch{on, std::move(pass)};
}
