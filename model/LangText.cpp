// The one way to pick a text by language.
#include "model/LangText.h"

#include "model/IShellServices.h"
#include "model/ShellGlobals.h"

std::string LangText(bool chinese, Zh zh, En en) { return chinese ? std::move(zh.text) : std::move(en.text); }

std::string LangText(Zh zh, En en) { return LangText(g_bChinese != 0, std::move(zh), std::move(en)); }

int LangPromptCode() { return g_bChinese ? MSG_PROMPT_CN : MSG_PROMPT_EN; }

int LangWarningCode() { return g_bChinese ? MSG_WARNING_CN : MSG_WARNING_EN; }
