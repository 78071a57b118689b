// Message and notification numbers the buttons, the drop-down list and the
// statics of this folder use beyond the platform's common set.
#pragma once

#include "platform/Messages.h"

// Check state of a button, as its owner asks and sets it.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

// A radio-kind skin button tells the others of its group to uncheck.
constexpr UINT WM_SKIN_UNCHECK = WM_USER + 16;
// Press-and-hold repeats to the parent (wParam control id). No window of
// the program turns them on: the numbers are those of two main-view notices.
constexpr UINT WM_SKIN_REPEAT = WM_USER + 300;  // lParam the skin button's repeat value
constexpr UINT WM_XP_REPEAT = WM_USER + 301;    // lParam ticks since the press

// List box notification: the user changed the selection.
constexpr UINT LBN_SELCHANGE = 1;
// Static notification (SS_NOTIFY): the static was clicked.
constexpr UINT STN_CLICKED = 0;
// List box error result.
constexpr int LB_ERR = -1;
