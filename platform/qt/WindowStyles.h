// Window and button style bits as the dialog templates give them, and the
// mouse key flags carried by mouse-move notices.
#pragma once

#include "platform/WinTypes.h"

// Button styles (low nibble is the button type).
constexpr UINT BS_PUSHBUTTON = 0x0;
constexpr UINT BS_DEFPUSHBUTTON = 0x1;
constexpr UINT BS_CHECKBOX = 0x2;
constexpr UINT BS_AUTOCHECKBOX = 0x3;
constexpr UINT BS_RADIOBUTTON = 0x4;
constexpr UINT BS_3STATE = 0x5;
constexpr UINT BS_AUTO3STATE = 0x6;
constexpr UINT BS_GROUPBOX = 0x7;
constexpr UINT BS_AUTORADIOBUTTON = 0x9;
constexpr UINT BS_OWNERDRAW = 0xB;
constexpr UINT BS_TYPEMASK = 0xF;
constexpr UINT BS_LEFT = 0x100;
constexpr UINT BS_RIGHT = 0x200;
constexpr UINT BS_CENTER = 0x300;
constexpr UINT BS_HALIGNMASK = 0xF00;
constexpr UINT BS_ICON = 0x40;
constexpr UINT BS_BITMAP = 0x80;
constexpr UINT BS_TOP = 0x400;

// Static styles.
constexpr UINT SS_LEFT = 0x0;
constexpr UINT SS_CENTER = 0x1;
constexpr UINT SS_RIGHT = 0x2;
constexpr UINT SS_NOTIFY = 0x100;
constexpr UINT SS_NOPREFIX = 0x80;
constexpr UINT SS_CENTERIMAGE = 0x200;
constexpr UINT SS_ENDELLIPSIS = 0x4000;
constexpr UINT SS_PATHELLIPSIS = 0x8000;
constexpr UINT SS_WORDELLIPSIS = 0xC000;

// Edit styles.
constexpr UINT ES_LEFT = 0x0;
constexpr UINT ES_CENTER = 0x1;
constexpr UINT ES_RIGHT = 0x2;
constexpr UINT ES_AUTOHSCROLL = 0x80;
constexpr UINT ES_READONLY = 0x800;
constexpr UINT ES_NUMBER = 0x2000;

// Up-down (spin) styles.
constexpr UINT UDS_SETBUDDYINT = 0x2;
constexpr UINT UDS_ALIGNRIGHT = 0x4;
constexpr UINT UDS_ALIGNLEFT = 0x8;
constexpr UINT UDS_AUTOBUDDY = 0x10;
constexpr UINT UDS_ARROWKEYS = 0x20;

// General window styles.
constexpr UINT WS_TABSTOP = 0x00010000;
constexpr UINT WS_GROUP = 0x00020000;
constexpr UINT WS_DISABLED = 0x08000000;
constexpr UINT WS_VISIBLE = 0x10000000;
constexpr UINT WS_BORDER = 0x00800000;

// Key-state flags of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
