/*
 * Defines the shell's globals with their start values; ResetShellGlobals puts every one back,
 * using ResetPageSelections for the four page selections and emptying the main view's slot.
 */
#include "model/ShellGlobals.h"

int g_bChinese = 0;
std::atomic<int> g_bBusy{0};
int g_nAppMode = 1;
BOOL g_bShowOtherCurves = 1;
BOOL g_abShowOutCurve[8] = {};
CTargetSlot g_pMainView;

int g_nCurPage = 0;
int g_nCurInCh = 0;
int g_nInMode = 0;
int g_nCurOutCh = 0;
int g_nDelayUnit = DELAY_UNIT_MS;
int g_bRoleMenuOpen = 0;

// Leaves the delay unit and the role-menu flag unchanged.
void ResetPageSelections() {
  g_nCurPage = 0;
  g_nCurInCh = 0;
  g_nInMode = 0;
  g_nCurOutCh = 0;
}

void ResetShellGlobals() {
  g_bChinese = 0;
  g_bBusy = 0;
  g_nAppMode = 1;
  g_bShowOtherCurves = 1;
  for (BOOL& show : g_abShowOutCurve) show = 0;
  g_pMainView.Set(nullptr);
  ResetPageSelections();
  g_nDelayUnit = DELAY_UNIT_MS;
  g_bRoleMenuOpen = 0;
}
