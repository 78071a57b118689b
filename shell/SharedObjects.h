// The objects many windows share: the dialog background colour, the seven
// fonts, the speaker-role menu, the text pairs of the shell's messages and
// questions, the performance-counter frequency and the system locale. The
// texts and values are fixed here; the Qt objects (fonts, menu) need the
// application object and are made by start-up (CreateSharedFonts,
// CreateRoleMenu). Curve colours live with the model (model/ShellGlobals.h),
// the link's own texts with the link (link/ConnectGlobals.h).
#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <string>
#include <vector>

class QMenu;

// ---- Fonts ------------------------------------------------------------------

// One shared font as start-up asks for it: a Windows face name, a positive
// (cell) height in pixels at 96 dpi and a weight on the 1-1000+ scale.
struct SharedFontRequest {
  const char* name;
  const char* face;
  int height;
  int weight;
};
// The seven fonts in creation order.
const std::vector<SharedFontRequest>& SharedFontRequests();
// The font a request asks for: mapped face, pixel size from the cell height, weight
// (1200, heavier than any Qt weight, becomes Black).
QFont MakeSharedFont(const SharedFontRequest& request);

extern QFont g_fontArial16;
extern QFont g_fontArial108;
extern QFont g_fontArial14A;
extern QFont g_fontArial14B;
extern QFont g_fontSong12;
extern QFont g_fontArial14C;
extern QFont g_fontArial16Heavy;
// Start-up step: makes the seven fonts (needs the application object).
void CreateSharedFonts();

// ---- Background, role menu ----------------------------------------------------

// The dialogs' background colour, RGB(0xE3, 0xE4, 0xEE), set by start-up.
extern QColor g_brushBk;
constexpr std::uint32_t BACKGROUND_RGB = 0xE3E4EE;
void CreateBackgroundBrush();

// The speaker-role popup: menu 106 (Chinese texts) or 107 (English) by the
// language in force; owned here, made by start-up and again by the output
// page at each language change.
constexpr int IDR_ROLE_MENU_CN = 106;
constexpr int IDR_ROLE_MENU_EN = 107;
extern QMenu* g_menuRole;
void CreateRoleMenu();
void DestroyRoleMenu();

// ---- Timer frequency and locale ------------------------------------------------

// Ticks per second of the counter ElapsedTimeText reads (steady_clock, ns).
extern std::int64_t g_liPerfFreq;
std::int64_t QueryPerformanceCounter();
// "延时(秒)=%f " of ticks / g_liPerfFreq: seconds with six decimals and a
// trailing space (the communication monitor's time stamps).
std::string ElapsedTimeText(std::int64_t ticks);

// 2052 for a Chinese system locale, else 1033.
extern int g_nSystemLCID;
int SystemLocaleId();

// ---- Text pairs (Chinese, English) --------------------------------------------

extern const char* const g_strRestoreEqCN;
extern const char* const g_strRestoreEqEN;
extern const char* const g_strBypassEqCN;
extern const char* const g_strBypassEqEN;
extern const char* const g_strResetEqCN;
extern const char* const g_strResetEqEN;
extern const char* const g_strToGeqCN;
extern const char* const g_strToGeqEN;
extern const char* const g_strToPeqCN;
extern const char* const g_strToPeqEN;
extern const char* const g_strPromptCN;
extern const char* const g_strPromptEN;
extern const char* const g_strWarningCN;
extern const char* const g_strWarningEN;
extern const char* const g_strWifiResetOkCN;
extern const char* const g_strWifiResetOkEN;
extern const char* const g_strWifiResetFailCN;
extern const char* const g_strWifiResetFailEN;

// The application title (string 57344); the device's model name
// g_strDeviceName is the model's (model/DataDefine.h).
extern const char* const g_strAppTitle;
