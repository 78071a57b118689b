/*
 * Defines the two shared page pointers; both start null.
 */
#include "pages/PageTargets.h"

#include "pages/InPutDlg.h"

QPointer<CInPutDlg> g_pInPutDlg;
QPointer<CWindow> g_pLevelDelayDlg;
