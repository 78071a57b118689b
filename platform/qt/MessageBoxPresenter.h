// How message boxes reach the user. The program uses the Qt presenter; tests
// install their own so no test ever waits on a modal window.
#pragma once

#include "platform/WinTypes.h"

#include <string>

class QWidget;

// Box types and answers, as the callers pass and test them.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
// The box takes no key and no click for its first moment, its buttons shown
// disabled meanwhile: a key or click meant for the box before it (one that
// closed itself, or that the person closed a moment ago) cannot dismiss it
// unread.
constexpr UINT MB_READ_FIRST = 0x10000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
  std::string text;
  std::string caption;
  UINT type = MB_OK;
  int autoCloseMs = 0;  // > 0: the box closes itself after this time (see TimedOutAnswer)
  QWidget* owner = nullptr;
};

class CMessageBoxPresenter {
public:
  virtual ~CMessageBoxPresenter() = default;
  // Shows the box and returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
  virtual int Show(const MessageBoxRequest& request) = 0;
};

// The answer of a box that closed itself because its time ran out
// (MessageBoxRule.h): nobody agreed to anything, so it is the negative one.
int TimedOutAnswer(UINT type);

// The presenter in use: the Qt one unless another was installed. The caller
// keeps ownership of what it installs; null restores the Qt presenter.
CMessageBoxPresenter& GetMessageBoxPresenter();
void SetMessageBoxPresenter(CMessageBoxPresenter* presenter);
// A box through the one-box-at-a-time queue (MessageBoxQueue.h), shown by
// the presenter in use: the one way every box of the program is shown.
int ShowMessageBox(const std::string& text, const std::string& caption, UINT type = MB_OK, int autoCloseMs = 0,
                   QWidget* owner = nullptr);
