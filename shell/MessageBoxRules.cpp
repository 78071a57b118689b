#include "shell/MessageBoxRules.h"

#include "model/LangText.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/MessageBoxRule.h"
#include "shell/SharedObjects.h"

// The box has two buttons: the type's first two, or its lone one in the
// place of its answer (OK on the left, Cancel, as "Quit" answers, on the
// right), centred.
MessageBoxLook CMessageBoxRules::LookOf(UINT type, bool chinese) {
  const MessageBoxRule& rule = MessageBoxRuleOf(type);
  const auto text = [chinese](const MessageBoxButton& b) { return LangText(chinese, Zh(b.zh), En(b.en)); };
  MessageBoxLook look;
  look.firstText = text(MessageBoxRuleOf(MB_OKCANCEL).buttons[0]);
  look.secondText = text(MessageBoxRuleOf(MB_OKCANCEL).buttons[1]);
  if (rule.buttons.size() == 1) {
    const bool cancels = rule.buttons[0].answer == IDCANCEL;
    look.firstVisible = !cancels;
    look.secondVisible = cancels;
    (cancels ? look.secondText : look.firstText) = text(rule.buttons[0]);
    look.centred = true;
    return look;
  }
  look.firstText = text(rule.buttons[0]);
  look.secondText = text(rule.buttons[1]);
  return look;
}

// Button 1 and Return answer as the type's first button; button 2, Escape
// and the close box as its second, or as a box closed without one.
int CMessageBoxRules::AnswerOf(UINT type, MessageBoxAction action) {
  const MessageBoxRule& rule = MessageBoxRuleOf(type);
  switch (action) {
    case MessageBoxAction::First: return rule.buttons[0].answer;
    case MessageBoxAction::Second: return rule.buttons.size() > 1 ? rule.buttons[1].answer : rule.closeAnswer;
    case MessageBoxAction::Timeout: return rule.closeAnswer;
  }
  return rule.closeAnswer;
}

std::string CMessageBoxRules::CaptionOf(int displayCode, const std::string& given, bool chinese) {
  switch (displayCode) {
    case 2000: return LangText(chinese, Zh(g_strPromptCN), En(g_strPromptEN));
    case 2001: return LangText(chinese, Zh(g_strWarningCN), En(g_strWarningEN));
    case -2: return g_strPromptCN;
    case -3: return g_strPromptEN;
    case -4: return g_strWarningCN;
    case -5: return g_strWarningEN;
    default: return given;
  }
}

int CMessageBoxRules::AutoCloseMsOf(int displayCode) { return displayCode > 0 ? displayCode : 0; }
