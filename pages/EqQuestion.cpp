#include "pages/EqQuestion.h"

#include "model/IShellServices.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/QRB517App.h"

int AskEqQuestion(const std::string& text) {
  return AppMessageBox(text, MB_YESNO, g_bChinese ? MSG_PROMPT_CN : MSG_PROMPT_EN);
}
