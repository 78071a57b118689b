// Ending a dialog in the test the way a person would: a click on one of its
// buttons, Return or Escape to the dialog, or its window's close box.
#pragma once

#include <string>

class CDialogWindow;
class QWidget;

enum class DialogEnd { Click, Return, Escape, CloseBox };

// How a dialog whose one button is OK answers each way of ending it: the
// button (clicked, or pressed by Return) IDOK, Escape and the close box IDCANCEL.
struct DialogEnding {
  DialogEnd how;
  int answer;
};
extern const DialogEnding kOkButtonEndings[4];

const char* DialogEndName(DialogEnd how);
// `button` is clicked for DialogEnd::Click and ignored otherwise.
void EndDialogBy(CDialogWindow& dialog, DialogEnd how, QWidget* button = nullptr);
// Saves the widget as painted to `folder`/`name` when `folder` is set.
void SaveShot(QWidget& widget, const char* folder, const std::string& name);
