// What the program's message box shows and answers, as a value the dialog
// and the tests share: its two buttons and the answer of each way of closing
// by box type, as the one table of every presenter gives them
// (platform/qt/MessageBoxRule.h), and the caption and the self-closing time
// by display code.
#pragma once

#include "platform/WinTypes.h"
#include "platform/qt/ReadFirstTime.h"

#include <string>

// How a box was closed: button 1 (or Return), button 2 (or Escape, or the
// window's close), or its own timer.
enum class MessageBoxAction { First, Second, Timeout };

struct MessageBoxLook {
  bool firstVisible = true;
  bool secondVisible = true;
  std::string firstText;
  std::string secondText;
  bool centred = false;  // the one visible button sits in the middle
};

class CMessageBoxRules {
public:
  static constexpr int TIMER_AUTO_CLOSE = 300;
  // A box to be read first (MB_READ_FIRST) takes input once this timer has
  // run, as every window read first does (CReadFirstTime).
  static constexpr int TIMER_READ_FIRST = CReadFirstTime::TIMER_ID;
  static constexpr int READ_FIRST_MS = CReadFirstTime::MS;

  static MessageBoxLook LookOf(UINT type, bool chinese);
  static int AnswerOf(UINT type, MessageBoxAction action);
  // The caption a display code gives: 2000/2001 and -2..-5 choose the
  // prompt or warning caption; every other code keeps the given one.
  static std::string CaptionOf(int displayCode, const std::string& given, bool chinese);
  // Milliseconds after which the box closes itself; 0 for none.
  static int AutoCloseMsOf(int displayCode);
  // x of a lone button centred in a box `boxWidth` wide.
  static int CentredX(int boxWidth, int buttonWidth) { return (boxWidth - buttonWidth) / 2; }
};
