#include "shell/MessageBoxRules.h"

#include "platform/qt/MessageBoxPresenter.h"
#include "shell/SharedObjects.h"

namespace {
constexpr UINT MB_QUIT = 0x6;
}

MessageBoxLook CMessageBoxRules::LookOf(UINT type, bool chinese) {
  MessageBoxLook look;
  look.firstText = chinese ? "确定" : "OK";
  look.secondText = chinese ? "取消" : "Cancel";
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      look.secondVisible = false;
      look.centred = true;
      break;
    case MB_YESNO:
      look.firstText = chinese ? "是" : "YES";
      look.secondText = chinese ? "否" : "NO";
      break;
    case MB_QUIT:
      look.firstVisible = false;
      look.secondText = chinese ? "退出" : "Quit";
      look.centred = true;
      break;
    default: break;  // OK/Cancel, and the types no caller uses keep both buttons
  }
  return look;
}

int CMessageBoxRules::AnswerOf(UINT type, MessageBoxAction action) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return action == MessageBoxAction::First ? IDYES : IDNO;
    case MB_QUIT: return IDCANCEL;
    default: return action == MessageBoxAction::First ? IDOK : IDCANCEL;
  }
}

std::string CMessageBoxRules::CaptionOf(int displayCode, const std::string& given, bool chinese) {
  switch (displayCode) {
    case 2000: return chinese ? g_strPromptCN : g_strPromptEN;
    case 2001: return chinese ? g_strWarningCN : g_strWarningEN;
    case -2: return g_strPromptCN;
    case -3: return g_strPromptEN;
    case -4: return g_strWarningCN;
    case -5: return g_strWarningEN;
    default: return given;
  }
}

int CMessageBoxRules::AutoCloseMsOf(int displayCode) { return displayCode > 0 ? displayCode : 0; }
