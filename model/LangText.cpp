// The one way to pick a text by language.
#include "model/LangText.h"

#include "model/ShellGlobals.h"

std::string LangText(bool chinese, Zh zh, En en) { return chinese ? std::move(zh.text) : std::move(en.text); }

std::string LangText(Zh zh, En en) { return LangText(g_bChinese != 0, std::move(zh), std::move(en)); }
