// What a message box of each type shows and answers: one table that every
// presenter and the program's own box follow, so a box answers alike
// whoever shows it. A type is read by its low four bits (MB_TYPEMASK),
// whatever icon bits it carries.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// The one-button "Quit" box: the button answers Cancel.
constexpr UINT MB_QUIT = 0x6;

// One button: what it answers and what it reads in each language.
struct MessageBoxButton {
  int answer = 0;
  std::string en;
  std::string zh;
};

struct MessageBoxRule {
  // Left to right.
  std::vector<MessageBoxButton> buttons;
  // Return's answer: the first button's.
  int returnAnswer = 0;
  // The answer of a box closed without a button: Escape, its close box and
  // its own timer. Nobody agreed to anything, so it is the negative one (No
  // for Yes/No, Cancel where there is a Cancel); an OK box can only answer OK.
  int closeAnswer = 0;
};

// The rule of `type`; the types no caller uses show OK and Cancel.
const MessageBoxRule& MessageBoxRuleOf(UINT type);
