// Message numbers: the standard ones the windows and threads use, and the
// program's own notices between windows and threads (WM_USER + n).
#pragma once

#include "MessageTarget.h"
#include "WinTypes.h"

// Standard messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr UINT WM_USER = 0x0400;

// Scroll-bar requests carried in the low word of WM_HSCROLL / WM_VSCROLL
// (the up/left and down/right codes share their numbers).
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;
// Scroll bars of a window.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

// Answers to WM_GETDLGCODE: which keys a control keeps from the dialog.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// Header of every WM_NOTIFY record: who sends (its message target), its
// control id and the notification code.
struct NMHDR {
  CMessageTarget* hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  int code = 0;
};

// Notification codes carried in WM_COMMAND.
constexpr UINT BN_CLICKED = 0;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_KILLFOCUS = 0x0200;

// Virtual-key codes the controls and pages act on.
constexpr UINT VK_LBUTTON = 0x01;  // also the key that starts a grid edit from the mouse
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;

// The program's own notices.
constexpr UINT WM_EQGRAPH_CHANGED = WM_USER + 100;
constexpr UINT WM_EQGRAPH_KILLFOCUS = WM_USER + 101;
constexpr UINT WM_DATA_CURRENT = WM_USER + 110;
constexpr UINT WM_DATA_STORED = WM_USER + 111;
constexpr UINT WM_SYSTEM_DATA = WM_USER + 112;
constexpr UINT WM_DEVICE_STATUS = WM_USER + 113;
constexpr UINT WM_QUEUE_PROGRESS = WM_USER + 150;
constexpr UINT WM_UPDATE_DONE = WM_USER + 151;
constexpr UINT WM_LINK_LOST = WM_USER + 154;
constexpr UINT WM_USB_REOPEN = WM_USER + 155;
constexpr UINT WM_FIRST_CONNECT = WM_USER + 156;
constexpr UINT WM_STOP_PING = WM_USER + 157;
constexpr UINT WM_UPDATE_FAILED = WM_USER + 158;
constexpr UINT WM_NEED_FIRMWARE = WM_USER + 160;
constexpr UINT WM_VERSION_CHECK = WM_USER + 161;
constexpr UINT WM_PRESET_CUSTOM = WM_USER + 162;
// The disconnect's pause is over: the link may close now.
constexpr UINT WM_LINK_CLOSE_DUE = WM_USER + 163;
// A transfer was cut short by the link's close: its notice shows now.
constexpr UINT WM_TRANSFER_CUT = WM_USER + 164;
constexpr UINT WM_UPDATE_RESULT = WM_USER + 200;
constexpr UINT WM_STRIP_SELECT = WM_USER + 200;
constexpr UINT WM_STRIP_ROLE = WM_USER + 203;
constexpr UINT WM_STRIP_PASTE = WM_USER + 205;
constexpr UINT WM_LONG_CMD_DONE = WM_USER + 300;
constexpr UINT WM_SHOW_LEVEL_PAGE = WM_USER + 301;
constexpr UINT WM_SELECT_INPUT_CH = WM_USER + 401;
constexpr UINT WM_NET_FOUND = WM_USER + 500;
constexpr UINT WM_DEVICE_INPUT_CH = WM_USER + 600;
constexpr UINT WM_SYNC_INPUT_CH = WM_USER + 601;
constexpr UINT WM_CTRL_MOUSEMOVE = WM_USER + 602;
constexpr UINT WM_EDIT_MOVE = WM_USER + 700;
constexpr UINT WM_EDIT_ENTER = WM_USER + 701;
constexpr UINT WM_DROPLIST_SELECT = WM_USER + 0x322;
constexpr UINT WM_LINKED_SPIN = WM_USER + 1100;
constexpr UINT WM_SLIDER_MOVING = WM_USER + 9425;
constexpr UINT WM_SLIDER_MOVED = WM_USER + 9426;
