/*
 * Asks an EQ page's Yes/No question through the app's message box, returning the answer.
 */
#include "pages/EqQuestion.h"

#include "model/IShellServices.h"
#include "model/LangText.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/QRB517App.h"

int AskEqQuestion(const std::string& text) { return AppMessageBox(text, MB_YESNO, LangPromptCode()); }
