/*
 * Defines the shared objects the header declares, together with the start-up functions that fill
 * them. CreateSharedFonts pairs each entry of SharedFontRequests with a font variable by position.
 * The timer helpers count nanoseconds, so ElapsedTimeText can divide by g_liPerfFreq. The text
 * pairs and the title are fixed strings.
 */
#include "shell/SharedObjects.h"

#include "model/ShellGlobals.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/MenuBuilder.h"

#include <QLocale>
#include <QMenu>

#include <chrono>
#include <cstdio>

// ---- Fonts ------------------------------------------------------------------

QFont g_fontArial16;
QFont g_fontArial108;
QFont g_fontArial14A;
QFont g_fontArial14B;
QFont g_fontSong12;
QFont g_fontArial14C;
QFont g_fontArial16Heavy;

// The list is built once, at the first call, and its order must match the target list in
// CreateSharedFonts.
const std::vector<SharedFontRequest>& SharedFontRequests() {
  static const std::vector<SharedFontRequest> requests = {
      {"g_fontArial16", "Arial", 16, 400},       {"g_fontArial108", "Arial", 108, 400},
      {"g_fontArial14A", "Arial", 14, 400},      {"g_fontArial14B", "Arial", 14, 400},
      {"g_fontSong12", "宋体", 12, 400},         {"g_fontArial14C", "Arial", 14, 400},
      {"g_fontArial16Heavy", "Arial", 16, 1200},
  };
  return requests;
}

QFont MakeSharedFont(const SharedFontRequest& request) {
  return MakeFont(request.face, request.height, request.weight);
}

void CreateSharedFonts() {
  // Index i of this array receives request i, so both lists must keep the same seven entries in
  // the same order. A longer request list would index past this array.
  QFont* const targets[] = {&g_fontArial16, &g_fontArial108, &g_fontArial14A,    &g_fontArial14B,
                            &g_fontSong12,  &g_fontArial14C, &g_fontArial16Heavy};
  const std::vector<SharedFontRequest>& requests = SharedFontRequests();
  for (size_t i = 0; i < requests.size(); ++i) *targets[i] = MakeSharedFont(requests[i]);
}

// ---- Background, role menu ----------------------------------------------------

QColor g_brushBk;

// fromRgb ignores the top byte, so 0xE3E4EE gives red 0xE3, green 0xE4 and blue 0xEE, fully
// opaque.
void CreateBackgroundBrush() { g_brushBk = QColor::fromRgb(BACKGROUND_RGB); }

QMenu* g_menuRole = nullptr;

void CreateRoleMenu() {
  // The old menu is deleted first, so a rebuild at a language change leaves no second menu behind.
  // On the first call the pointer is null, and deleting null does nothing.
  DestroyRoleMenu();
  const bool chinese = g_bChinese != 0;
  g_menuRole = CreateMenuFromTemplate(chinese ? IDR_ROLE_MENU_CN : IDR_ROLE_MENU_EN, chinese);
}

void DestroyRoleMenu() {
  delete g_menuRole;
  g_menuRole = nullptr;
}

// ---- Timer frequency and locale ------------------------------------------------

std::int64_t g_liPerfFreq = 1'000'000'000;

// Returns nanoseconds of steady_clock, the unit that g_liPerfFreq counts per second.
std::int64_t QueryPerformanceCounter() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ElapsedTimeText(std::int64_t ticks) {
  // For example, 1,500,000,000 ticks give 1.5 seconds, printed as 1.500000. A zero frequency gives
  // 0.
  const double seconds = g_liPerfFreq ? static_cast<double>(ticks) / static_cast<double>(g_liPerfFreq) : 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "延时(秒)=%f ", seconds);
  return text;
}

int g_nSystemLCID = 1033;

int SystemLocaleId() {
  const QLocale system = QLocale::system();
  // A Chinese locale in Taiwan is not counted as Chinese here and gets 1033.
  return system.language() == QLocale::Chinese && system.territory() != QLocale::Taiwan ? 2052 : 1033;
}

// ---- Text pairs ---------------------------------------------------------------

const char* const g_strRestoreEqCN = "是否恢复所有均衡?";
const char* const g_strRestoreEqEN = "Whether Restore All EQ?";
const char* const g_strBypassEqCN = "是否直通所有均衡?";
const char* const g_strBypassEqEN = "Whether ByPass All EQ?";
const char* const g_strResetEqCN = "是否重置所有均衡?";
const char* const g_strResetEqEN = "Whether the reset All EQ?";
const char* const g_strToGeqCN = "是否把参量均衡模式转换为图示均衡模式?";
const char* const g_strToGeqEN = "Whether the PEQ Mode convert to GEQ Mode?";
const char* const g_strToPeqCN = "是否把图示均衡模式转换为参量均衡模式?";
const char* const g_strToPeqEN = "Whether the GEQ Mode convert to PEQ Mode?";
const char* const g_strPromptCN = "提示";
const char* const g_strPromptEN = "Prompting";
const char* const g_strWarningCN = "警告";
const char* const g_strWarningEN = "Warning";
const char* const g_strWifiResetOkCN = "恢复WIFI出厂设置成功";
const char* const g_strWifiResetOkEN = "Load WIFI factory default success";
const char* const g_strWifiResetFailCN = "恢复WIFI出厂设置失败";
const char* const g_strWifiResetFailEN = "Load WIFI factory default failure";

const char* const g_strAppTitle = "MQ-T3";
