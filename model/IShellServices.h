// What the model, the link and the controls need of the application shell:
// its message box, and the word about values taken in that a field cannot
// show. The shell installs one object; with none installed, messages are
// dropped and IDOK is returned. An implementation must be callable from any
// thread (it posts to the UI thread where it has to). What the link and the
// file commands ask of the pages goes through the view's own hooks
// (CLinkView, CPresetFileCommands), which the view must give.
#pragma once

#include <string>

#include "model/OutOfRangeValue.h"
#include "platform/WinTypes.h"

// Box types and answers are the Windows values (MB_OK 0, MB_YESNO 4,
// IDOK 1, IDYES 6, ...), defined by the window layer's message-box header.
constexpr UINT MSGBOX_TYPE_OK = 0x0;
constexpr UINT MSGBOX_TYPE_YESNO = 0x4;
// Added to a type: the box takes no input for its first moment, so what
// was meant for the box before it cannot dismiss it unread.
constexpr UINT MSGBOX_READ_FIRST = 0x10000;
constexpr int MSGBOX_ANSWER_OK = 1;
constexpr int MSGBOX_ANSWER_YES = 6;

// Display codes: caption and auto-close of the application's message box.
constexpr int MSG_PROMPT_AUTO = 2000;   // prompt caption, closes after ~2 s
constexpr int MSG_WARNING_AUTO = 2001;  // warning caption, closes after ~2 s
constexpr int MSG_PROMPT_CN = -2;
constexpr int MSG_PROMPT_EN = -3;
constexpr int MSG_WARNING_CN = -4;
constexpr int MSG_WARNING_EN = -5;

class IShellServices {
public:
  virtual ~IShellServices() = default;
  // The application's message box; returns the button pressed.
  virtual int MessageBox(const std::string& text, UINT type, int displayCode) = 0;
  // A field shows `value` clamped: kept and said once the data are in, in
  // one box, never from inside the refresh that met it (a refresh runs while
  // the data are taken in, where nobody may wait on a person).
  virtual void NoteOutOfRange(const OutOfRangeValue& value) = 0;
};

void SetShellServices(IShellServices* services);
IShellServices* GetShellServices();

// Shorthands through the installed services.
int ShellMessageBox(const std::string& text, UINT type, int displayCode);
void ShellNoteOutOfRange(const OutOfRangeValue& value);
