// Leaving the program while the device's data are read. The main window's
// own minimise and close stay usable under the transfer display, and the
// close asks as every close does; but a preset file saved then would hold
// the device's name over the program's values, so the exit says why it
// cannot save and lets the person quit or stay, and every save refuses
// with the reason and writes nothing. With the data in, YES saves the
// device's preset as before.
#include "DeviceDialogRig.h"

#include "controls/BitButton.h"
#include "model/PresetFileFormat.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "shell/MainFrame.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/SaveData_Dlg.h"
#include "support/PlatformTempDir.h"
#include "support/ShellWindowButton.h"

#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

const char* const kQuitUnsavedEn =
    "The device's data are still being read, so the current preset cannot be saved to a file yet. Quit without "
    "saving?";
const char* const kQuitUnsavedCn = "正在读取设备数据，当前场景还不能保存为文件。是否不保存直接退出?";
const char* const kSaveWaitsEn =
    "The device's data are still being read: the file would not hold them. Save it when the data transmission has "
    "ended.";

enum class ExitMoment {
  DuringTheRead,      // the close comes while the read runs
  QuestionOpenFirst,  // the exit question is open when the read starts; YES is chosen during it
  DataIn,             // no read runs
};

// The quit-or-stay box's buttons: its first quits, its second stays.
enum class QuitBox { Quit, Stay };

class ExitDuringARead : public DeviceDialogTest {
protected:
  void SetUp() override {
    DeviceDialogTest::SetUp();
    g_bChinese = 0;
  }
  void TearDown() override {
    SetMessageBoxPresenter(nullptr);
    DeviceDialogTest::TearDown();
  }

  // The device is pulled, another program gives it other channel values,
  // and it comes back: the program reads it, the device keeping back its
  // first channel record, so the program holds the device's name but none
  // of its channels.
  void StartTheReadHeld() {
    // The link's failure as the device goes is only recorded.
    SetMessageBoxPresenter(&rig->presenter);
    ASSERT_TRUE(RereadHeldAt(DevsimMatch::BlockRead(kDevsimTypeMusic), [](CDevsimState& s) { s.SeedNonDefault(29); }));
    ASSERT_TRUE(Covered());
    SetMessageBoxPresenter(&m_boxes);
  }
  // The boxes as the program shows them.
  void ShowRealBoxes() { SetMessageBoxPresenter(&m_boxes); }

  CMainFrame& Frame() { return *rig->App().GetMainFrame(); }
  CBitButton& WindowButton(int id) {
    CBitButton* button = MainWindowButton(Frame(), id);
    if (!button) throw std::logic_error("the main window has no button " + std::to_string(id));
    return *button;
  }

  // The file is a preset file the program can read.
  static bool IsPresetFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    PresetImage image;
    return static_cast<bool>(DecodePresetFile(bytes, image));
  }
  // Loading the file sends its channels to the device: a file holding the
  // device's own leaves every channel record there as it was.
  bool ReloadLeavesTheDeviceAsItWas(const std::string& path) {
    const DevsimImage before = sim->Device().State().current;
    if (!View().LoadPresetFileFrom(path, "reloaded") || !WaitUntilQuiet()) return false;
    const DevsimImage after = sim->Device().State().current;
    return std::equal(before.begin() + MUSIC_RECORD_OFFSET, before.end(), after.begin() + MUSIC_RECORD_OFFSET);
  }

private:
  CMessageBoxDialogPresenter m_boxes;
};

// A box with one button (OK).
bool IsNotice(CMessageBox& box) { return box.SecondButton()->isHidden(); }

struct ExitCase {
  const char* name;
  int chinese;
  ExitMoment moment;
  QuitBox answer;
  std::vector<std::string> told;  // the boxes' texts
  bool closes;
  bool saved;
};

class EachExit : public ExitDuringARead, public testing::WithParamInterface<ExitCase> {};

// Every way a person leaves during the read: the box says why the preset
// cannot be saved (in the program's language) and takes input under the
// cover; quit ends the program, stay keeps it, and no file is written.
// With the data in, YES saves the file as before.
TEST_P(EachExit, NeverSavesAPresetTheReadHasNotBrought) {
  const ExitCase& c = GetParam();
  if (c.chinese) View().SetLanguage(TRUE);
  CPlatformTempDir folder;
  const std::string path = folder.File("preset.qjas");
  CAnsweringFilePresenter files({path});
  std::vector<std::string> told;
  std::vector<bool> usable;
  answers.On<CSaveData_Dlg>([&](CSaveData_Dlg& question) {
    ShowModalWindow(question);
    if (c.moment == ExitMoment::QuestionOpenFirst) StartTheReadHeld();
    Click(question.YesButton());
  });
  answers.On<CMessageBox>([&](CMessageBox& box) {
    ShowModalWindow(box);
    // The link's notice as the device went, kept until the question was answered.
    if (IsNotice(box)) return ClickOnceItTakesInput(box, *box.FirstButton());
    told.push_back(box.GetText());
    usable.push_back(box.isEnabled());
    ClickOnceItTakesInput(box, c.answer == QuitBox::Quit ? *box.FirstButton() : *box.SecondButton());
  });
  if (c.moment == ExitMoment::DuringTheRead) StartTheReadHeld();
  ShowRealBoxes();
  Frame().close();
  PumpEvents();
  EXPECT_EQ(told, c.told);
  EXPECT_EQ(usable, std::vector<bool>(c.told.size(), true)) << "a box under the cover took no input";
  EXPECT_EQ(!Frame().isVisible(), c.closes);
  EXPECT_EQ(std::filesystem::exists(path), c.saved);
  if (c.saved) {
    EXPECT_TRUE(IsPresetFile(path));
  }
  if (c.closes) return;
  ASSERT_TRUE(LetTheHeldReadEnd());
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Exits, EachExit,
    testing::Values(
        ExitCase{"QuitDuringTheRead", 0, ExitMoment::DuringTheRead, QuitBox::Quit, {kQuitUnsavedEn}, true, false},
        ExitCase{
            "StayDuringTheReadInChinese", 1, ExitMoment::DuringTheRead, QuitBox::Stay, {kQuitUnsavedCn}, false, false},
        ExitCase{"YesInAQuestionOpenWhenTheReadStartsThenStay",
                 0,
                 ExitMoment::QuestionOpenFirst,
                 QuitBox::Stay,
                 {kQuitUnsavedEn},
                 false,
                 false},
        ExitCase{"YesWithTheDataIn", 0, ExitMoment::DataIn, QuitBox::Stay, {}, true, true}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// An exit question whose answer was given about what the program no
// longer holds: asked during the read and answered once the device's data
// are in (YES would quit unsaved because the data "are still being read"),
// or asked online and answered after a read that brought the device's
// data. The person is told what changed and asked the exit question again,
// whose answer then acts: save (the device's preset, now whole), exit, stay.
struct AskedAgainCase {
  const char* name;
  bool askedDuringTheRead;
  int answerAgain;  // SAVE_DATA_YES, SAVE_DATA_NO or SAVE_DATA_STAY
  bool closes;
  bool saved;
};

class ExitAskedAgain : public ExitDuringARead, public testing::WithParamInterface<AskedAgainCase> {};

TEST_P(ExitAskedAgain, ItsAnswerActsOnlyOnWhatItWasAskedAbout) {
  const AskedAgainCase& c = GetParam();
  CPlatformTempDir folder;
  const std::string path = folder.File("preset.qjas");
  CAnsweringFilePresenter files({path});
  std::vector<std::string> told;
  int exitQuestions = 0;
  std::string deviceName;
  answers.On<CSaveData_Dlg>([&](CSaveData_Dlg& question) {
    ShowModalWindow(question);
    if (++exitQuestions == 1 && !c.askedDuringTheRead) {
      // Answered YES after a read brought the device's data meanwhile.
      StartTheReadHeld();
      ASSERT_TRUE(LetTheHeldReadEnd());
      deviceName = View().CurrentPresetNameShown();
      ShowRealBoxes();
      return Click(question.YesButton());
    }
    CBitButton& answer = c.answerAgain == SAVE_DATA_YES  ? question.YesButton()
                         : c.answerAgain == SAVE_DATA_NO ? question.NoButton()
                                                         : question.CancelButton();
    // Asked again right after the box that said what changed, it reads first.
    ClickOnceItTakesInput(question, answer);
  });
  answers.On<CMessageBox>([&](CMessageBox& box) {
    ShowModalWindow(box);
    // The link's notice as the device went, kept until the question was answered.
    if (box.GetText() == "Connection failure!") return ClickOnceItTakesInput(box, *box.FirstButton());
    told.push_back(box.GetText());
    if (IsNotice(box)) return ClickOnceItTakesInput(box, *box.FirstButton());
    // The quit-or-stay question of the read: the data come in while it is open.
    ASSERT_TRUE(LetTheHeldReadEnd());
    deviceName = View().CurrentPresetNameShown();
    ShowRealBoxes();
    ClickOnceItTakesInput(box, *box.FirstButton());
  });
  if (c.askedDuringTheRead) StartTheReadHeld();
  ShowRealBoxes();
  Frame().close();
  PumpEvents();
  const std::string changed =
      "While the question was open, the device's data were read in: the program now holds "
      "the device's preset \"" +
      deviceName + "\".";
  std::vector<std::string> expected;
  if (c.askedDuringTheRead) expected.push_back(kQuitUnsavedEn);
  expected.push_back(changed);
  EXPECT_EQ(told, expected);
  EXPECT_EQ(exitQuestions, c.askedDuringTheRead ? 1 : 2) << "the exit question asked after what changed";
  EXPECT_EQ(!Frame().isVisible(), c.closes);
  EXPECT_EQ(std::filesystem::exists(path), c.saved);
  if (c.saved) {
    EXPECT_TRUE(IsPresetFile(path));
  }
  if (!c.closes) {
    EXPECT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Exits, ExitAskedAgain,
    testing::Values(AskedAgainCase{"QuitAskedDuringTheReadThenSave", true, SAVE_DATA_YES, true, true},
                    AskedAgainCase{"QuitAskedDuringTheReadThenExit", true, SAVE_DATA_NO, true, false},
                    AskedAgainCase{"QuitAskedDuringTheReadThenStay", true, SAVE_DATA_STAY, false, false},
                    AskedAgainCase{"SaveAskedOnlineThenSave", false, SAVE_DATA_YES, true, true},
                    AskedAgainCase{"SaveAskedOnlineThenStay", false, SAVE_DATA_STAY, false, false}),
    [](const testing::TestParamInfo<AskedAgainCase>& info) { return std::string(info.param.name); });

// A save whose file is chosen while a read runs (the dialog opened before
// it began) is refused with the reason, before any question: nothing is
// saved, whichever data the file would have held.
TEST_F(ExitDuringARead, ASaveChosenWhileAReadRunsIsRefusedBeforeAnyQuestion) {
  CPlatformTempDir folder;
  const std::string path = folder.File("mine.qjas");
  const std::string map = folder.File("map.qjac");
  for (const std::string& file : {path, map}) {
    std::vector<std::string> shown;
    CCallbackFilePresenter chooser([&] {
      StartTheReadHeld();
      ShowRealBoxes();
      return file;
    });
    answers.On<CMessageBox>([&](CMessageBox& box) {
      ShowModalWindow(box);
      shown.push_back(box.GetText());
      ClickOnceItTakesInput(box, *box.FirstButton());
    });
    ShowRealBoxes();
    const BOOL saved = file == path ? View().SavePresetFile() : View().SaveOutputMapFile();
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(shown, std::vector<std::string>{"The device's data are still being read: the file would not hold them. "
                                              "Save it when the data transmission has ended."});
    EXPECT_TRUE(LetTheHeldReadEnd());
    EXPECT_TRUE(WaitUntilQuiet());
  }
}

// A file dialog chooses where to save; the device's data come in while it
// is open (the device came back after another program changed it). The
// file would hold the device's preset under the name chosen for the
// program's own: the person is asked again. No writes nothing and keeps
// the working name; Yes saves the device's preset whole.
TEST_F(ExitDuringARead, ASaveWhoseDialogWasOpenWhileTheDataCameInAsksAgain) {
  CPlatformTempDir folder;
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "saved all the same" : "not saved");
    const std::string path = folder.File(yes ? "mine-yes.qjas" : "mine-no.qjas");
    const std::string map = folder.File(yes ? "map-yes.qjac" : "map-no.qjac");
    for (const std::string& file : {path, map}) {
      std::vector<std::string> asked;
      std::string device;
      CCallbackFilePresenter chooser([&] {
        StartTheReadHeld();
        EXPECT_TRUE(LetTheHeldReadEnd());
        device = View().CurrentPresetNameShown();
        ShowRealBoxes();
        return file;
      });
      answers.On<CMessageBox>([&](CMessageBox& box) {
        ShowModalWindow(box);
        if (IsNotice(box)) return ClickOnceItTakesInput(box, *box.FirstButton());
        asked.push_back(box.GetText());
        ClickOnceItTakesInput(box, yes ? *box.FirstButton() : *box.SecondButton());
      });
      ShowRealBoxes();
      const BOOL saved = file == path ? View().SavePresetFile() : View().SaveOutputMapFile();
      const std::string title = file == path ? (yes ? "mine-yes" : "mine-no") : (yes ? "map-yes" : "map-no");
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0],
                "While the file dialog was open, the device's data were read in: the program now holds the "
                "device's preset \"" +
                    device + "\", not what it held when you chose to save. Save it as \"" + title + "\" all the same?");
      EXPECT_EQ(saved != FALSE, yes);
      EXPECT_EQ(std::filesystem::exists(file), yes);
      if (file == path && yes) {
        EXPECT_TRUE(ReloadLeavesTheDeviceAsItWas(path)) << "the file holds values the device does not";
      }
      EXPECT_TRUE(WaitUntilQuiet());
      EXPECT_EQ(Disagreements(), std::vector<std::string>{});
    }
  }
}

// The saves themselves, asked for while the read runs: each refuses with
// the reason before any file dialog and writes nothing. Once the data are
// in, each writes its file, a preset file with the device's channels.
TEST_F(ExitDuringARead, EverySaveDuringTheReadRefusesWithTheReason) {
  CPlatformTempDir folder;
  const std::string path = folder.File("saved.qjas");
  const std::string map = folder.File("saved.qjac");
  CAnsweringFilePresenter files({path});
  const struct {
    const char* name;
    std::function<void()> save;
    std::string file;
  } saves[] = {
      {"the menu's preset file save", [&] { View().OnSavePcPreset(); }, path},
      {"a preset file saved to a chosen path", [&] { View().SavePresetFileTo(path, "saved"); }, path},
      {"the output map's save", [&] { View().SaveOutputMapFile(); }, map},
  };
  StartTheReadHeld();
  SetMessageBoxPresenter(&rig->presenter);
  for (const auto& s : saves) {
    SCOPED_TRACE(s.name);
    rig->presenter.Clear();
    files.files = {s.file};
    files.requests.clear();
    s.save();
    PumpEvents();
    EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{kSaveWaitsEn});
    EXPECT_TRUE(files.requests.empty()) << "a file dialog opened";
    EXPECT_FALSE(std::filesystem::exists(s.file));
  }
  ASSERT_TRUE(LetTheHeldReadEnd());
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  for (const auto& s : saves) {
    SCOPED_TRACE(std::string(s.name) + ", the data in");
    rig->presenter.Clear();
    files.files = {s.file};
    std::filesystem::remove(s.file);
    s.save();
    EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{});
    ASSERT_TRUE(std::filesystem::exists(s.file));
    if (s.file == path) {
      EXPECT_TRUE(ReloadLeavesTheDeviceAsItWas(path)) << "the file holds values the device does not";
    }
  }
}

// The main window's own minimise and close work under the cover and look
// usable there; the close asks as every close does (the person stays).
TEST_F(ExitDuringARead, TheWindowsOwnMinimiseAndCloseWorkUnderTheCover) {
  std::vector<std::string> told;
  std::vector<bool> usable;
  AnswerBoxes(false, told, usable);
  StartTheReadHeld();
  for (int id : {IDC_MINIMIZE, IDC_EXIT}) {
    EXPECT_TRUE(WindowButton(id).isEnabled()) << id;
    EXPECT_FALSE(WindowButton(id).CurrentFace().disabled) << id;
  }
  Click(WindowButton(IDC_MINIMIZE));
  EXPECT_TRUE(Frame().isMinimized());
  Frame().showNormal();
  Click(WindowButton(IDC_EXIT));
  EXPECT_EQ(told, std::vector<std::string>{kQuitUnsavedEn});
  EXPECT_EQ(usable, std::vector<bool>{true});
  EXPECT_TRUE(Frame().isVisible()) << "the person stayed";
  ASSERT_TRUE(LetTheHeldReadEnd());
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

}  // namespace

}  // namespace KTV_SUITE_ID
