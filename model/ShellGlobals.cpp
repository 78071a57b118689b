#include "model/ShellGlobals.h"

int g_bChinese = 0;
std::atomic<int> g_bBusy{0};
int g_nAppMode = 1;
BOOL g_bShowOtherCurves = 1;
BOOL g_abShowOutCurve[8] = {};
CMessageTarget* g_pMainView = nullptr;
