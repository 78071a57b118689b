// The pages that speak to each other directly, without the view: the input
// page and the level/delay page each tell the other when the user chose
// another music input there (WM_SYNC_INPUT_CH: wParam the input flag as it
// was, lParam the input current before the choice), and the level/delay
// page asks the input page to work out the mixer source again after such a
// choice (CInPutDlg::UpdateInputSource). Each page sets its own pointer when
// it is set up; a page that is gone reads as null, so a notice to it is
// dropped.
#pragma once

#include <QPointer>

class CInPutDlg;
class CWindow;

extern QPointer<CInPutDlg> g_pInPutDlg;
extern QPointer<CWindow> g_pLevelDelayDlg;
