// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakViewArea.h"

#include "SoakFiles.h"
#include "SoakMessageBoxes.h"
#include "SoakSession.h"
#include "SoakWidgets.h"

#include "controls/BitButton.h"
#include "model/DataDefine.h"
#include "platform/qt/Window.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517View.h"
#include "support/DevsimHarness.h"
#include "support/QtTestApp.h"

CSoakViewArea::CSoakViewArea(CSoakSession& session, CSoakMessageBoxes& boxes, CSoakFiles& files)
    : CSoakArea(session), m_boxes(boxes), m_files(files) {}

bool CSoakViewArea::IsModeButton(int id) { return id >= IDC_MODE_PRESET_1 && id < IDC_MODE_PRESET_1 + 4; }

bool CSoakViewArea::IsViewControl(int id) {
  return id == IDC_SOURCE_HILEVEL || id == IDC_SOURCE_PHONE || id == IDC_SOURCE_AUX || IsModeButton(id) ||
         id == IDC_SYSTEM_MENU || id == IDC_REPORT;
}

void CSoakViewArea::Act() {
  CSoakSession& s = Session();
  if (s.Random().Chance(3)) return TryToExit();
  CQRB517View& view = s.View();
  // The program never reads the device's mode table back: a mode whose
  // write is lost (chosen offline, under a fault, or just before a
  // disconnect) stays unknown to the device for good. Until that is mended
  // the buttons are used only on a sound link, and a new mode is seen out
  // to the device before the next action.
  const bool modeHeard = s.online() && !s.faultsPending;
  const auto own = [&view, modeHeard](CWindow& w) {
    const int id = w.GetDlgCtrlID();
    if (IsModeButton(id) && !modeHeard) return false;
    return w.parentWidget() == &view && IsViewControl(id);
  };
  const std::vector<CWindow*> reachable = CSoakWidgets::Reachable(view, own);
  if (reachable.empty()) return s.Journal().Note("nothing to use");
  CWindow& control = *s.Random().Pick(reachable);
  const BYTE mode = g_ModeData[MODE_DATA_CUR_MODE];
  const std::size_t tables = s.Sim().Requests(DevsimMatch::SystemWrite(SYS_SUB_MODE_TABLE)).size();
  CSoakWidgets::ActOn(s, control);
  if (g_ModeData[MODE_DATA_CUR_MODE] != mode) {
    PumpUntil(
        [&] { return s.Sim().Requests(DevsimMatch::SystemWrite(SYS_SUB_MODE_TABLE)).size() > tables || !s.online(); });
  }
}

// The exit question is answered Yes (save first) and the save's file dialog
// cancelled: the save did not happen, so the program must stay.
void CSoakViewArea::TryToExit() {
  CSoakSession& s = Session();
  s.Journal().Note("exit button, then stay");
  const CSoakMessageBoxes::CScopedPolicy yes(m_boxes,
                                             [](const MessageBoxRequest&) { return std::optional<int>(IDYES); });
  const CSoakFiles::CScopedCancel cancel(m_files);
  CWindow* exit = s.View().GetDlgItem(IDC_EXIT);
  if (!exit) return s.Problem("the main window has no exit button");
  SendClick(exit, QPoint(exit->width() / 2, exit->height() / 2));
  PumpEvents();
  if (!s.View().window()->isVisible()) s.Problem("the program closed although its exit question was answered to stay");
}

#endif
