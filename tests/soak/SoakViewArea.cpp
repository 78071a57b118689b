// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakViewArea.h"

#include "SoakFiles.h"
#include "SoakMessageBoxes.h"
#include "SoakModals.h"
#include "SoakSession.h"
#include "SoakWidgets.h"

#include "controls/BitButton.h"
#include "platform/qt/Window.h"
#include "shell/QRB517View.h"
#include "shell/SaveData_Dlg.h"
#include "support/QtDialogEnding.h"
#include "support/QtTestApp.h"

#include <optional>

CSoakViewArea::CSoakViewArea(CSoakSession& session, CSoakModals& modals, CSoakFiles& files, CSoakMessageBoxes& boxes)
    : CSoakArea(session), m_files(files), m_boxes(boxes) {
  modals.On<CSaveData_Dlg>([this](CSaveData_Dlg& question) { AnswerToStay(question); });
}

// The exit's question during a transfer ends so in either language.
bool CSoakViewArea::IsLeavingQuestion(const std::string& text) {
  return text.ends_with("Leave all the same?") || text.ends_with("是否仍然退出?");
}

bool CSoakViewArea::IsModeButton(int id) { return id >= IDC_MODE_PRESET_1 && id < IDC_MODE_PRESET_1 + 4; }

bool CSoakViewArea::IsViewControl(int id) {
  return id == IDC_SOURCE_HILEVEL || id == IDC_SOURCE_PHONE || id == IDC_SOURCE_AUX || IsModeButton(id) ||
         id == IDC_SYSTEM_MENU || id == IDC_REPORT;
}

void CSoakViewArea::Act() {
  CSoakSession& s = Session();
  // A close in the middle of a transfer is tried more often: it holds the
  // transfer while the exit is answered.
  const bool transferUnderWay = s.View().Transfers().TransferUnderWay() != 0;
  if (s.Random().Chance(transferUnderWay ? 30 : 3)) return TryToExit();
  CQRB517View& view = s.View();
  const auto own = [&view](CWindow& w) { return w.parentWidget() == &view && IsViewControl(w.GetDlgCtrlID()); };
  const std::vector<CWindow*> reachable = CSoakWidgets::Reachable(view, own);
  if (reachable.empty()) return s.Journal().Note("nothing to use");
  CSoakWidgets::ActOn(s, *s.Random().Pick(reachable));
}

// Every close a person starts asks the exit question; each answer the run
// gives it must leave the program open.
void CSoakViewArea::TryToExit() {
  CSoakSession& s = Session();
  CWindow* exit = s.View().GetExitButton();
  if (!exit) return s.Problem("the main window has no exit button");
  const CSoakFiles::CScopedCancel cancel(m_files);
  // The question whether to leave the transfers under way where they are is
  // answered either way: a Yes holds them until the save question's answer
  // stays, which lets them go on. The question whether to quit without
  // saving, asked during a read, is answered to stay.
  const bool leaveTransfers = s.Random().Chance(50);
  const CSoakMessageBoxes::CScopedPolicy stay(m_boxes,
                                              [leaveTransfers, &s](const MessageBoxRequest& box) -> std::optional<int> {
                                                if ((box.type & MB_TYPEMASK) != MB_YESNO) return std::nullopt;
                                                if (!leaveTransfers || !IsLeavingQuestion(box.text)) return IDNO;
                                                s.Journal().Note("[leave the transfers: yes]");
                                                return IDYES;
                                              });
  m_exiting = true;
  if (s.Random().Chance(50)) {
    s.Journal().Note("exit button, then stay");
    SendClick(exit, QPoint(exit->width() / 2, exit->height() / 2));
  } else {
    // The window manager's close box of the main window.
    s.Journal().Note("main window's close box, then stay");
    s.View().window()->close();
  }
  PumpEvents();
  m_exiting = false;
  if (!s.View().window()->isVisible()) s.Problem("the program closed although its exit question was answered to stay");
}

// YES asks for the save, which the run cancels, only while it tries to exit;
// NO (close without saving) is never given.
void CSoakViewArea::AnswerToStay(CSaveData_Dlg& question) {
  static const DialogEnd kEnds[] = {DialogEnd::Click, DialogEnd::Escape, DialogEnd::CloseBox, DialogEnd::Click};
  const int choice = Session().Random().Below(m_exiting ? 4 : 3);
  QWidget* button = choice == 3 ? static_cast<QWidget*>(&question.YesButton()) : &question.CancelButton();
  Session().Journal().Note(std::string("[exit question: ") + (choice == 3 ? "YES" : DialogEndName(kEnds[choice])) +
                           "]");
  // Asked right after another answer, it takes input a second later.
  PumpUntil([&question] { return !question.IsTakingNoInput(); });
  EndDialogBy(question, kEnds[choice], button);
  PumpEvents();
}

#endif
