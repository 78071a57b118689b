// Application-wide state that the model and the link read but the shell
// owns: the language flag, the busy flag, the main view's message target,
// the pages' current selections, the curve colours copied into channel
// objects, and the drawing switches.
#pragma once

#include <atomic>

#include "platform/TargetSlot.h"
#include "platform/WinTypes.h"

// ARGB colour as the curves use it: 0xAARRGGBB.
using ARGB = DWORD;
constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
  return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) |
         static_cast<ARGB>(b);
}

extern int g_bChinese;            // nonzero: Chinese texts and images
extern std::atomic<int> g_bBusy;  // 1 while a transfer or a Wi-Fi factory reset runs
extern int g_nAppMode;            // 1 at start; the EQ graph works only in modes 1 and 2
extern BOOL g_bShowOtherCurves;
extern BOOL g_abShowOutCurve[8];

// Current selections of the pages.
extern int g_nCurPage;  // 0 input page, 1 output page
extern int g_nCurInCh;
extern int g_nInMode;
extern int g_nCurOutCh;
// The unit of the delay fields on the output and level/delay pages: 1
// milliseconds, 2 centimetres, 3 inches. Kept for the whole run.
constexpr int DELAY_UNIT_MS = 1;
constexpr int DELAY_UNIT_CM = 2;
constexpr int DELAY_UNIT_INCH = 3;
extern int g_nDelayUnit;
// Set while an output strip shows its role menu.
extern int g_bRoleMenuOpen;
// The input page first, input 1 and output 1 (the device defaults set them too).
void ResetPageSelections();

// Every global above as at program start (the main view's target null).
void ResetShellGlobals();

// The main view's handle, target of WM_PRESET_CUSTOM, WM_LINK_LOST and the
// reply notices: empty until the view is shown; posts to an empty slot, and
// to a view that has closed, are dropped.
extern CTargetSlot g_pMainView;

constexpr ARGB g_clrMic1 = MakeARGB(255, 255, 128, 51);
constexpr ARGB g_clrMusic[7] = {MakeARGB(255, 0, 255, 255), MakeARGB(255, 223, 18, 123),  MakeARGB(255, 2, 123, 192),
                                MakeARGB(255, 255, 255, 0), MakeARGB(255, 255, 102, 102), MakeARGB(255, 153, 0, 153),
                                MakeARGB(255, 153, 255, 0)};
constexpr ARGB g_clrOut[8] = {MakeARGB(255, 255, 0, 0),    MakeARGB(255, 0, 192, 0),   MakeARGB(255, 128, 128, 192),
                              MakeARGB(255, 255, 64, 255), MakeARGB(255, 0, 192, 192), MakeARGB(255, 192, 168, 0),
                              MakeARGB(255, 125, 128, 0),  MakeARGB(255, 0, 0, 255)};
constexpr ARGB g_clrEffect = MakeARGB(220, 255, 0, 0);
constexpr ARGB g_clrEqCurve = MakeARGB(255, 0, 192, 0);
constexpr ARGB g_clrEqOther = MakeARGB(255, 100, 100, 100);
