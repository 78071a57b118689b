#include "pages/AllBypassSwitch.h"

#include "pages/EqQuestion.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/SharedObjects.h"

CAllBypassSwitch::Outcome CAllBypassSwitch::Toggle(BOOL checked, const std::function<void(BOOL)>& setAll,
                                                   const std::function<BOOL()>& allOff) {
  const BOOL wanted = checked ? FALSE : TRUE;
  setAll(wanted);
  if (!wanted && allOff()) {
    // Every band is off by itself: there is nothing to restore.
    setAll(TRUE);
    return {TRUE, false};
  }
  const BOOL state = allOff();
  const int answer =
      state ? AskEqQuestion(g_strBypassEqCN, g_strBypassEqEN) : AskEqQuestion(g_strRestoreEqCN, g_strRestoreEqEN);
  if (answer != IDYES) {
    setAll(state ? FALSE : TRUE);
    return {state ? FALSE : TRUE, false};
  }
  return {state, true};
}
