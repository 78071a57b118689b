// Every modal window of the program, opened one after another over the
// main window of a running program the way the program opens it (its
// command, or the one call behind the command), with the program's own
// message boxes. The suite's modal presenter shows, looks at and answers
// each; a window opened from inside another (the preset manager's name
// entry) is the presenter's to open, with the helper below. The pages'
// own questions (L/R link, pair link) are the suites' to add.
#pragma once

class CShellTestRig;
class CProgramDlg;

// The exit question, a message box, the help notice, the about and version
// boxes, the preset manager (saving), the advanced settings, the limiter
// window, the firmware update, the connect dialog, the parameter table, the
// output map question and the one-button notice, in that order.
void OpenEveryModalWindowOf(CShellTestRig& rig);
// The name entry, from the preset manager's action on its first preset.
void OpenNameEntryFrom(CProgramDlg& manager);
