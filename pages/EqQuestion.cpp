#include "pages/EqQuestion.h"

#include "model/IShellServices.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/QRB517App.h"

int AskEqQuestion(const char* chinese, const char* english) {
  const bool cn = g_bChinese != 0;
  return AppMessageBox(cn ? chinese : english, MB_YESNO, cn ? MSG_PROMPT_CN : MSG_PROMPT_EN);
}
