// The running program connected to the device simulator over the in-process
// USB device, for the suites of the dialogs that act on the device (the
// preset manager, the advanced settings): modal dialogs and message boxes go
// through presenters the test answers, and the frames the simulator
// received are listed without the idle polls.
#pragma once

#include "link/LinkGlobals.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "grid/GridCtrl.h"
#include "shell/Adv_Seting.h"
#include "shell/MessageBox.h"
#include "shell/ProgramDlg.h"
#include "shell/DisplayDlg.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/TransferCover.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtInputExtras.h"
#include "support/ShellOnDevice.h"

#include <QDir>
#include <QGuiApplication>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <typeindex>
#include <memory>
#include <string>
#include <vector>

// Answers the modal dialogs the program opens, by their type: each runs
// the handler last given for its type (a dialog of another type is
// cancelled). Installed for the life of the object; handlers may be given
// while a dialog runs (for the dialogs it opens in turn).
class ModalAnswers {
public:
  ModalAnswers() : m_presenter([this](CDialogWindow& dialog) { Dispatch(dialog); }) {}

  template <typename T>
  void On(std::function<void(T&)> answer) {
    m_handlers[std::type_index(typeid(T))] = [answer](CDialogWindow& dialog) {
      auto* typed = dynamic_cast<T*>(&dialog);
      if (typed) answer(*typed);
      return typed != nullptr;
    };
  }
  // Template ids of the dialogs run, in order.
  const std::vector<int>& Run() const { return m_presenter.dialogsRun; }

private:
  void Dispatch(CDialogWindow& dialog) {
    const auto handler = m_handlers.find(std::type_index(typeid(dialog)));
    if (handler != m_handlers.end()) {
      const auto answer = handler->second;  // a handler may replace itself while it runs
      if (answer(dialog)) return;
    }
    dialog.EndDialog(2);
  }

  std::map<std::type_index, std::function<bool(CDialogWindow&)>> m_handlers;
  CAnsweringModalPresenter m_presenter;
};

class DeviceDialogTest : public ShellOnDevice {
protected:
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ShowActive(View().window()));
  }
  void TearDown() override {
    ShellOnDevice::TearDown();
    g_bChinese = 0;
  }

  // The transfer that has started (if any) is over.
  bool TransferOver() { return !g_bBusy.load() && View().GetDisplayDlg()->isHidden(); }
  // The device is unplugged and the program has closed its link.
  bool Unplug() {
    sim->UnplugHid();
    return PumpUntil([this] { return View().IsConnected() == 0 && !g_bBusy.load(); });
  }

  // "A1 9/00 p3" (command, type/sub, preset) of each frame from `from` on, idle polls left out.
  std::vector<std::string> FramesFrom(size_t from) const {
    std::vector<std::string> out;
    const std::vector<DevsimFrame> frames = sim->Requests();
    for (size_t i = from; i < frames.size(); ++i) {
      if (DevsimMatch::IdlePoll().Matches(frames[i])) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%02X %X/%02X p%d", frames[i].Command(), frames[i].Type(), frames[i].Sub(),
                    frames[i].Preset());
      out.push_back(text);
    }
    return out;
  }
  // As FramesFrom, without the working preset's name writes: the sync pass
  // renames the working preset after the first edit of a loaded one, and
  // may still send the name of the start-up read a little later.
  std::vector<std::string> ChangesFrom(size_t from) const {
    std::vector<std::string> out = FramesFrom(from);
    std::erase(out, std::string("A1 9/00 p0"));
    return out;
  }
  size_t Mark() const { return sim->Requests().size(); }

  // Opens the preset manager in `mode` (PRESET_MODE_*) as the view's
  // handler does and runs `answer` with it shown.
  void RunManager(int mode, const std::function<void(CProgramDlg&)>& answer) {
    answers.On<CProgramDlg>([&](CProgramDlg& dlg) {
      ASSERT_TRUE(ShowActive(&dlg));
      answer(dlg);
      if (!dlg.IsEnded()) dlg.EndDialog(IDCANCEL);
    });
    View().OnMachinePreset(mode);
  }
  // Opens the advanced settings as the view's handler does and runs `answer` with it shown.
  void RunAdvanced(const std::function<void(CAdv_Seting&)>& answer) {
    answers.On<CAdv_Seting>([&](CAdv_Seting& dlg) {
      ASSERT_TRUE(ShowActive(&dlg));
      // The platform's own activation arrives later and moves the focus: it
      // must not land amid a field's typing.
      ASSERT_TRUE(PumpUntil([&dlg] { return QGuiApplication::focusWindow() == dlg.windowHandle(); }));
      answer(dlg);
      if (!dlg.IsEnded()) dlg.EndDialog(IDCANCEL);
    });
    View().OnAdvanced();
    EXPECT_EQ(g_pAdvDlg, nullptr);
  }
  // Answers each of the program's boxes with its first button, or its
  // second, keeping its text and whether it took input there.
  void AnswerBoxes(bool firstButton, std::vector<std::string>& told, std::vector<bool>& usable) {
    answers.On<CMessageBox>([&told, &usable, firstButton](CMessageBox& box) {
      ShowModalWindow(box);
      told.push_back(box.GetText());
      usable.push_back(box.isEnabled());
      ClickOnceItTakesInput(box, firstButton ? *box.FirstButton() : *box.SecondButton());
    });
  }
  // A box or question to be read first (MB_READ_FIRST, the exit question's
  // ReadFirst) takes no click for its first second: the click waits until
  // it takes input.
  template <class Dialog>
  static void ClickOnceItTakesInput(Dialog& dialog, QWidget& button) {
    PumpUntil([&dialog] { return !dialog.IsTakingNoInput(); });
    Click(button);
  }
  static void Click(QWidget& w, Qt::MouseButton button = Qt::LeftButton) {
    SendClick(&w, QPoint(w.width() / 2, w.height() / 2), button);
    PumpEvents();
  }
  static QPoint CellCentre(CGridCtrl& grid, int row, int col) {
    GridRect rect;
    grid.GetCellRect(row, col, &rect);
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  static void ClickRow(CProgramDlg& dlg, int row) {
    SendClick(&dlg.Grid(), CellCentre(dlg.Grid(), row, 1));
    PumpEvents();
  }
  static void DoubleClickRow(CProgramDlg& dlg, int row) {
    const QPoint at = CellCentre(dlg.Grid(), row, 1);
    SendClick(&dlg.Grid(), at);
    SendDoubleClick(&dlg.Grid(), at);
    SendMouseRelease(&dlg.Grid(), at);
    PumpEvents();
  }

  // Gives the device's six stored presets these names.
  static void NameStoredPresets(CDevsimState& state, const char* const (&names)[STORED_PRESET_COUNT]) {
    for (int i = 0; i < STORED_PRESET_COUNT; ++i) {
      auto& image = state.stored[static_cast<size_t>(i)];
      std::fill(image.begin(), image.begin() + PRESET_NAME_SIZE, 0);
      std::memcpy(image.data(), names[i], std::strlen(names[i]));
    }
  }

  // Where screenshots go, when asked for.
  static const char* ScreenshotFolder() { return std::getenv("KTV_SAVE_DIALOG_PNG"); }
  static void SaveShot(QWidget& w, const std::string& name) {
    RenderWidget(&w).save(QDir(ScreenshotFolder()).filePath(QString::fromStdString(name + ".png")));
  }

  ModalAnswers answers;
};
