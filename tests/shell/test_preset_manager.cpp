// The device preset manager and its name entry inside the running program,
// connected to the device simulator: the user's clicks, double clicks, keys
// and popup choices on the manager's grid, names typed into the entry, and
// what reaches the simulator (or nothing).
#include "DeviceDialogRig.h"

#include "grid/GridCtrl.h"
#include "link/ConnectGlobals.h"
#include "model/FixedText.h"
#include "platform/Messages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "protocol/WireFrame.h"
#include "shell/ProgramDlg.h"
#include "shell/SaveDlg.h"
#include "shell/TransferCover.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <cstring>

namespace KTV_SUITE_ID {

namespace {

// Slot names the device starts with (the program reads 13 characters of each).
const char* const kStoredNames[STORED_PRESET_COUNT] = {"Rock", "", "Stage", "Jazz", "Lounge", "Club"};

// Builds the expected text of a system write as ChangesFrom lists it: command A1, type 9, the sub
// as two hex digits and the preset in decimal, so Write(0x1B, 3) gives "A1 9/1B p3".
std::string Write(int sub, int preset) {
  char text[32];
  std::snprintf(text, sizeof text, "A1 9/%02X p%d", sub, preset);
  return text;
}

// Block frames use the same text form with the command and type as parameters; the type is one hex
// digit and the channel two, so Block(0xA2, 2, 5, 4) gives "A2 2/05 p4".
std::string Block(int command, int type, int channel, int preset) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X %X/%02X p%d", command, type, channel, preset);
  return text;
}
std::string BlockWrite(int type, int channel, int preset) { return Block(0xA1, type, channel, preset); }
std::string BlockRead(int type, int channel, int preset) { return Block(0xA2, type, channel, preset); }

class PresetManagerTest : public DeviceDialogTest {
protected:
  // Fills the simulator's stored slots from kStoredNames before the program connects, so every
  // test starts with these names in the device and, once read, in g_Presets.
  void PrepareDevice(CDevsimState& state) override { NameStoredPresets(state, kStoredNames); }
  // Switches to English and drops any message seen while connecting, so a test's Texts() holds
  // only what its own steps caused.
  void SetUp() override {
    DeviceDialogTest::SetUp();
    g_bChinese = 0;
    rig->presenter.Clear();
  }

  // The name entry, when it opens, gets `name` typed and OK clicked.
  void AnswerEntryWith(const std::string& name) {
    // Runs each time a name entry opens. It records the number label and the starting text before
    // retyping, so tests can check which slot the entry was for and what it offered. RetypeText
    // goes through the edit's input limits, unlike the SetWindowText path in the name-rules test.
    answers.On<CSaveDlg>([this, name](CSaveDlg& entry) {
      ASSERT_TRUE(ShowActive(&entry));
      entryLabels.push_back(entry.NumberLabel().GetWindowText());
      entryTexts.push_back(entry.NameEdit().GetWindowText());
      RetypeText(entry.NameEdit(), name);
      Click(entry.OkButton());
    });
  }

  // Slots are numbered from 1, so slot 1 is g_Presets[0]. The program's copy is read under
  // g_csSendQueue, the lock this suite takes around every read of the program's preset data.
  static std::string Stored(int preset) {
    CCriticalSectionGuard guard(g_csSendQueue);
    return BytesToString(g_Presets[preset - 1].abyName, PRESET_NAME_SIZE);
  }
  // Row numbers equal slot numbers because row 0 is the header, and column 1 is the name column.
  static std::string Shown(CProgramDlg& dlg, int row) { return dlg.Grid().GetItemText(row, 1); }
  // Reads a snapshot of the simulator's state and takes the slot's bytes up to the first zero, so
  // a cleared slot gives "".
  std::string DeviceStoredName(int preset) const {
    const CDevsimState state = sim->Device().State();
    return std::string(reinterpret_cast<const char*>(state.stored[static_cast<size_t>(preset - 1)].data()));
  }
  // The frames of a whole-preset save into stored preset `preset` (but the
  // working preset's name write, which ChangesFrom leaves out).
  static std::vector<std::string> SaveFrames(int preset) {
    // A save sends the name into the slot, then sets the device's current preset number to 0, then
    // writes one block per music channel and one per output channel. Tests wait for 16 changes and
    // compare that many against this list, so its length has to stay equal to that count.
    std::vector<std::string> frames = {Write(SYS_SUB_PRESET_NAME, preset), Write(SYS_SUB_CUR_PRESET, 0)};
    for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) frames.push_back(BlockWrite(FRAME_TYPE_MUSIC, ch, preset));
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) frames.push_back(BlockWrite(FRAME_TYPE_OUTPUT, ch, preset));
    return frames;
  }
  // The first n changes from `from` on (the working preset's name writes left out, see ChangesFrom).
  std::vector<std::string> FirstChanges(size_t from, size_t n) const {
    // Changes past n are cut off, so a later sync pass does not break the comparison. With fewer
    // than n, the list stays short and the comparison fails on its size.
    std::vector<std::string> frames = ChangesFrom(from);
    if (frames.size() > n) frames.resize(n);
    return frames;
  }

  // The number label of each opened entry, in order, such as "No.3". Both helpers that answer the
  // entry fill it.
  std::vector<std::string> entryLabels;
  // The entry's text before retyping. Only AnswerEntryWith records it.
  std::vector<std::string> entryTexts;
};

// ---- Set-up and texts --------------------------------------------------------------

TEST_F(PresetManagerTest, OpensWithTheStoredNamesAndTheTextsOfItsModeInEachLanguage) {
  // One expected set of window texts for a mode and a language. The header texts are read from the
  // grid's row 0.
  struct Case {
    int mode;
    int chinese;
    const char* caption;
    const char* button;
    const char* numberHeader;
    const char* nameHeader;
    const char* quit;
  };
  const Case cases[] = {
      {PRESET_MODE_LOAD, 0, "Load Machine Preset", "Load", "No.", "Preset", "Quit"},
      {PRESET_MODE_SAVE, 0, "Save As Machine Preset", "Save", "No.", "Preset", "Quit"},
      {PRESET_MODE_DELETE, 0, "Delete Machine Preset", "Delete", "No.", "Preset", "Quit"},
      {PRESET_MODE_LOAD, 1, "加载 机器预置场景", "加载", "序号", "场景名", "退出"},
      {PRESET_MODE_SAVE, 1, "另存为 机器预置场景", "保存", "序号", "场景名", "退出"},
      {PRESET_MODE_DELETE, 1, "删除 机器预置场景", "删除", "序号", "场景名", "退出"},
  };
  // Each case opens and closes its own manager, so the language set below is in place when the
  // dialog builds its texts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    g_bChinese = c.chinese;
    RunManager(c.mode, [&](CProgramDlg& dlg) {
      // While the manager runs, g_pProgramDlg points at it. The check after RunManager shows it is
      // cleared on close.
      EXPECT_EQ(g_pProgramDlg, &dlg);
      EXPECT_EQ(dlg.windowTitle().toStdString(), c.caption);
      EXPECT_EQ(dlg.ActionButton().GetWindowText(), c.button);
      EXPECT_EQ(dlg.QuitButton().GetWindowText(), c.quit);
      CGridCtrl& grid = dlg.Grid();
      EXPECT_EQ(grid.GetItemText(0, 0), c.numberHeader);
      EXPECT_EQ(grid.GetItemText(0, 1), c.nameHeader);
      // The grid has a header row plus one row per stored slot, and only two columns: number and
      // name.
      ASSERT_EQ(grid.GetRowCount(), 7);
      ASSERT_EQ(grid.GetColumnCount(), 2);
      for (int row = 1; row <= STORED_PRESET_COUNT; ++row) {
        EXPECT_EQ(grid.GetItemText(row, 0), std::to_string(row));
        EXPECT_EQ(grid.GetItemText(row, 1), kStoredNames[row - 1]);
      }
      // The focus starts on the first slot's name cell, not on the header.
      EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
      EXPECT_FALSE(grid.IsEditable());
      EXPECT_EQ(grid.GetColumnWidth(1), 262);
      EXPECT_EQ(grid.GetGridColor(), RGB(0x33, 0x99, 0xFF));
    });
    EXPECT_EQ(g_pProgramDlg, nullptr);
  }
}

// ---- Save as -------------------------------------------------------------------------

TEST_F(PresetManagerTest, TheNameRulesRefuseWithTheirMessageAndStoreNothing) {
  // A longer name than the device keeps, as an all-presets file gives it.
  {
    // Puts a 15-character name into slot 5 directly, longer than the entry lets anyone type. Case
    // four is refused only if the duplicate check compares just the first 13 bytes against it.
    CCriticalSectionGuard guard(g_csSendQueue);
    WriteTextField(g_Presets[4].abyName, PRESET_NAME_SIZE, "ABCDEFGHIJKLMNO");
  }
  // When `message` is set, the save must be refused with exactly that text. Otherwise it must go
  // through.
  struct Case {
    int slot;
    std::string name;
    const char* message;         // null: accepted
    bool setDirectly = false;    // put into the entry by the program, not typed
    const char* held = nullptr;  // the name stored and shown, where it is not the one typed
  };
  // The setDirectly cases skip the edit's typing filter, so only the program's own check on OK can
  // refuse them. Order matters: the accepted cases come after the refusals on the same slots, in
  // one session.
  const Case cases[] = {
      {2, "", "The machine preset name can not be empty!"},
      {2, "   ", "The machine preset name can not be all spaces!"},
      {3, "Rock", "Have been the same machine preset name!"},
      {2, "ABCDEFGHIJKLM", "Have been the same machine preset name!"},  // the first 13 bytes of slot 5
      {2, "中文", "Char len error!", true},                             // not single-byte: never reaches the field
      {2, "Größe", "The name holds characters the device cannot store.", true},  // no form in the code page
      {4, "Rock\xf3\xa0\x80\xa0", "The name holds characters the device cannot store.", true},  // tag U+E0020
      {3, "Stage", nullptr},                           // a slot may keep its own name
      {5, "  Lounge 2 ", nullptr, false, "Lounge 2"},  // the device is not sent the spaces no window shows
  };
  // All cases share one manager session, so each refusal must leave the dialog enabled and the
  // link idle for the next case.
  RunManager(PRESET_MODE_SAVE, [&](CProgramDlg& dlg) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Cleared per case so Texts() holds only this case's message.
      rig->presenter.Clear();
      const std::string before = Stored(c.slot);
      const size_t mark = Mark();
      // SetWindowText puts the text in without typing, so characters the edit would drop reach the
      // OK check. This handler records no entryTexts.
      if (c.setDirectly) {
        answers.On<CSaveDlg>([&](CSaveDlg& entry) {
          entryLabels.push_back(entry.NumberLabel().GetWindowText());
          entry.NameEdit().SetWindowText(c.name);
          Click(entry.OkButton());
        });
      } else {
        AnswerEntryWith(c.name);
      }
      // In save mode a double click opens the name entry for that row.
      DoubleClickRow(dlg, c.slot);
      // A refusal shows a message. An accepted save sends at least the 16 frames of SaveFrames, so
      // the test waits for whichever outcome is expected.
      if (c.message) {
        ASSERT_TRUE(PumpUntil([&] { return !rig->presenter.Seen().empty(); }));
      } else {
        ASSERT_TRUE(PumpUntil([&] { return ChangesFrom(mark).size() >= 16; }));
      }
      // Waits until the transfer has ended and the manager is enabled again, so the next case
      // starts from rest.
      ASSERT_TRUE(PumpUntil([&] { return TransferOver() && dlg.isEnabled(); }));
      if (c.message) {
        ASSERT_EQ(rig->presenter.Texts(), std::vector<std::string>{c.message});
        // MB_TYPEMASK leaves only the button set: a refusal is a plain OK box, not a question.
        EXPECT_EQ(rig->presenter.Seen()[0].type & MB_TYPEMASK, MB_OK);
        EXPECT_EQ(Stored(c.slot), before);
        EXPECT_EQ(Shown(dlg, c.slot), before);
        // A refused name sends nothing to the device.
        EXPECT_TRUE(ChangesFrom(mark).empty());
      } else {
        EXPECT_TRUE(rig->presenter.Texts().empty());
        EXPECT_EQ(FirstChanges(mark, 16), SaveFrames(c.slot));
        // For "  Lounge 2 " the held name is "Lounge 2". The grid, the device and the PRESET
        // display must all show the same trimmed text.
        const std::string held = c.held ? c.held : c.name;
        EXPECT_EQ(Shown(dlg, c.slot), held);
        EXPECT_EQ(DeviceStoredName(c.slot), held);
        EXPECT_EQ(View().GetPresetNameDisplay()->GetWindowText(), held);
      }
    }
  });
  // One label per case, refused ones included, so the entry opened for every case and for the
  // right slot.
  EXPECT_EQ(entryLabels,
            (std::vector<std::string>{"No.2", "No.2", "No.3", "No.2", "No.2", "No.2", "No.4", "No.3", "No.5"}));
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The save goes into slot 3 through a click and the action button, not a double click.
TEST_F(PresetManagerTest, SaveAsWritesTheWorkingPresetAsTheSlotWhileTheManagerIsDisabled) {
  RunManager(PRESET_MODE_SAVE, [&](CProgramDlg& dlg) {
    const size_t mark = Mark();
    AnswerEntryWith("Live");
    // The click selects the row, and the action button acts on the selected row.
    ClickRow(dlg, 3);
    Click(dlg.ActionButton());
    // The transfer dialog stands over the manager and disables it until the transfer ends.
    ASSERT_TRUE(PumpUntil([&] { return !View().GetDisplayDlg()->isHidden(); }));
    EXPECT_FALSE(dlg.isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return TransferOver() && dlg.isEnabled(); }));
    ASSERT_TRUE(PumpUntil([&] { return ChangesFrom(mark).size() >= 16; }));
    EXPECT_EQ(FirstChanges(mark, 16), SaveFrames(3));
    EXPECT_EQ(entryLabels, std::vector<std::string>{"No.3"});
    EXPECT_EQ(entryTexts, std::vector<std::string>{"Stage"});  // the entry starts with the slot's name
    EXPECT_EQ(Shown(dlg, 3), "Live");
  });
  EXPECT_EQ(Stored(3), "Live");
  EXPECT_EQ(BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE), "Live");
  EXPECT_EQ(View().GetPresetNameDisplay()->GetWindowText(), "Live");
  EXPECT_EQ(DeviceStoredName(3), "Live");
  // After saving into slot 3, the device's current preset is 3, even though SaveFrames first sends
  // 0.
  EXPECT_EQ(sim->Device().State().sys[SYS_CUR_PRESET], 3);  // the device's working preset is now number 3
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// After a save as, the slot is the current preset on both sides once the
// sync pass has nothing left to send, so deleting that slot later is the
// delete of the current preset: the device's number goes back to 0 too.
TEST_F(PresetManagerTest, TheSlotSavedIntoStaysTheCurrentPresetOnBothSides) {
  RunManager(PRESET_MODE_SAVE, [&](CProgramDlg& dlg) {
    AnswerEntryWith("Live");
    ClickRow(dlg, 3);
    Click(dlg.ActionButton());
    ASSERT_TRUE(PumpUntil([&] { return !View().GetDisplayDlg()->isHidden(); }));
    ASSERT_TRUE(PumpUntil([&] { return TransferOver() && dlg.isEnabled(); }));
  });
  // Waits for the sync pass to finish, so both sides agree before the delete.
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(sim->Device().State().sys[SYS_CUR_PRESET], 3);
  EXPECT_EQ(g_SysData[SYS_CUR_PRESET], 3) << "the program agrees with the device";
  EXPECT_EQ(View().GetPresetNameDisplay()->GetWindowText(), "Live");

  // The confirmation question is answered Yes.
  rig->presenter.Answer(IDYES);
  const size_t mark = Mark();
  RunManager(PRESET_MODE_DELETE, [&](CProgramDlg& dlg) {
    ClickRow(dlg, 3);
    Click(dlg.ActionButton());
    ASSERT_TRUE(PumpUntil([&] { return ChangesFrom(mark).size() >= 2; }));
  });
  // Because slot 3 is the current preset, the delete also sets the device's current number to 0.
  EXPECT_EQ(ChangesFrom(mark), (std::vector<std::string>{Write(SYS_SUB_PRESET_NAME, 3), Write(SYS_SUB_CUR_PRESET, 0)}));
  ASSERT_TRUE(PumpUntil([&] { return sim->Device().State().sys[SYS_CUR_PRESET] == 0; }));
  EXPECT_EQ(g_SysData[SYS_CUR_PRESET], 0);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// With the device unplugged, a save-as must stop at a message and leave every name as it was.
TEST_F(PresetManagerTest, SaveAsWithoutADeviceSaysSoAndChangesNoName) {
  const std::string working = BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE);
  const std::string display = View().GetPresetNameDisplay()->GetWindowText();
  // Unplug is done before Clear, so a message raised by the unplug itself is not counted.
  ASSERT_TRUE(Unplug());
  rig->presenter.Clear();
  RunManager(PRESET_MODE_SAVE, [&](CProgramDlg& dlg) {
    AnswerEntryWith("Live");
    DoubleClickRow(dlg, 3);
    ASSERT_TRUE(PumpUntil([&] { return !rig->presenter.Seen().empty(); }));
    EXPECT_EQ(Shown(dlg, 3), "Stage");
    EXPECT_TRUE(dlg.isEnabled());
  });
  ASSERT_EQ(rig->presenter.Texts().size(), 1u);
  const std::string said = rig->presenter.Texts()[0];
  // Either of the two English connection messages counts.
  EXPECT_TRUE(said == g_strUsbFailEN || said == g_strNotConnectedEN) << said;
  EXPECT_EQ(Stored(3), "Stage");
  EXPECT_EQ(BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE), working);
  EXPECT_EQ(View().GetPresetNameDisplay()->GetWindowText(), display);
}

// The typing filter of the entry, seen through what the edit keeps. Cancel then closes it.
TEST_F(PresetManagerTest, TheNameEntryTakesThirteenSingleByteCharacters) {
  std::string typed;
  answers.On<CSaveDlg>([&](CSaveDlg& entry) {
    ASSERT_TRUE(ShowActive(&entry));
    // Sixteen letters typed, only the first 13 kept.
    RetypeText(entry.NameEdit(), "ABCDEFGHIJKLMNOP");
    typed = entry.NameEdit().GetWindowText();
    // The non-ASCII characters typed here are all dropped, leaving "Mix".
    RetypeText(entry.NameEdit(), "Mix中文é");
    EXPECT_EQ(entry.NameEdit().GetWindowText(), "Mix");
    Click(entry.CancelButton());
  });
  RunManager(PRESET_MODE_SAVE, [&](CProgramDlg& dlg) { DoubleClickRow(dlg, 2); });
  EXPECT_EQ(typed, "ABCDEFGHIJKLM");
  // Slot 2 starts empty in kStoredNames and stays empty after Cancel.
  EXPECT_EQ(Stored(2), "");  // Cancel stores nothing
  EXPECT_TRUE(rig->presenter.Texts().empty());
}

// ---- Load ------------------------------------------------------------------------------

TEST_F(PresetManagerTest, LoadReadsTheSlotIntoTheWorkingPresetUnderItsName) {
  // Loading slot 4 reads its blocks from the device, and the working preset takes the slot's name.
  RunManager(PRESET_MODE_LOAD, [&](CProgramDlg& dlg) {
    const size_t mark = Mark();
    ClickRow(dlg, 4);
    Click(dlg.ActionButton());
    ASSERT_TRUE(PumpUntil([&] { return TransferOver() && dlg.isEnabled(); }));
    // The output read of channel 7 for slot 4 must have reached the simulator before the frame
    // list is checked.
    ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::BlockRead(FRAME_TYPE_OUTPUT, 7, 4)));
    ASSERT_TRUE(PumpUntil([&] { return Online(); }));
    // The reads sit between two SYS_SUB_BLOCK_B writes with preset 0.
    std::vector<std::string> expected = {Write(SYS_SUB_BLOCK_B, 0)};
    for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) expected.push_back(BlockRead(FRAME_TYPE_MUSIC, ch, 4));
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) expected.push_back(BlockRead(FRAME_TYPE_OUTPUT, ch, 4));
    expected.push_back(Write(SYS_SUB_BLOCK_B, 0));  // the name write between is left out
    EXPECT_EQ(FirstChanges(mark, expected.size()), expected);
  });
  EXPECT_EQ(BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE), "Jazz");
  // The simulator's working preset name is read as a zero-ended string.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sim->Device().State().current.data())), "Jazz");
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// Without a device, a load opens no transfer dialog, shows no message and leaves the working name
// alone.
TEST_F(PresetManagerTest, LoadWithoutADeviceDoesNothing) {
  const std::string working = BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE);
  ASSERT_TRUE(Unplug());
  rig->presenter.Clear();
  RunManager(PRESET_MODE_LOAD, [&](CProgramDlg& dlg) {
    DoubleClickRow(dlg, 4);
    EXPECT_TRUE(dlg.isEnabled());
    EXPECT_TRUE(View().GetDisplayDlg()->isHidden());
  });
  EXPECT_EQ(BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE), working);
  EXPECT_TRUE(rig->presenter.Texts().empty());
}

// ---- Delete ------------------------------------------------------------------------------

TEST_F(PresetManagerTest, ADeclinedDeleteKeepsTheNameAndTheRowShowsIt) {
  // A declined delete sends nothing. A later accepted delete on slot 6 is the only change after
  // the mark.
  RunManager(PRESET_MODE_DELETE, [&](CProgramDlg& dlg) {
    const size_t mark = Mark();
    ClickRow(dlg, 3);
    SendKeyStroke(&dlg.Grid(), Qt::Key_Delete);  // the presenter answers No
    PumpEvents();
    // The question names the slot number, and it is a Yes/No box.
    ASSERT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Are you delete No.3 preset?"});
    EXPECT_EQ(rig->presenter.Seen()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(Shown(dlg, 3), "Stage");
    EXPECT_EQ(Stored(3), "Stage");
    // The link is live: a delete of another slot is what reaches the device next.
    rig->presenter.Answer(IDYES);
    ClickRow(dlg, 6);
    SendKeyStroke(&dlg.Grid(), Qt::Key_Delete);
    ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::SystemWrite(SYS_SUB_PRESET_NAME)));
    // Slot 6 is cleared on the device. No current-preset write follows, because slot 6 is not the
    // current preset.
    ASSERT_TRUE(PumpUntil([&] { return DeviceStoredName(6).empty(); }));
    EXPECT_EQ(ChangesFrom(mark), std::vector<std::string>{Write(SYS_SUB_PRESET_NAME, 6)});
  });
}

// Each way of deleting asks the same question and clears the slot. When the slot is the current
// preset, the current number is also set to 0.
TEST_F(PresetManagerTest, DeletingByEachPathClearsTheSlotAndSendsItsName) {
  struct Case {
    const char* path;
    int row;
    int current;  // the working preset's number before
    std::vector<std::string> frames;
    int currentAfter;
  };
  // Each case sets the current preset first. For "popup" and "action button" it equals the deleted
  // row, so a SYS_SUB_CUR_PRESET write of 0 follows the name write.
  const Case cases[] = {
      {"Delete key", 3, 1, {Write(SYS_SUB_PRESET_NAME, 3)}, 1},
      {"popup", 4, 4, {Write(SYS_SUB_PRESET_NAME, 4), Write(SYS_SUB_CUR_PRESET, 0)}, 0},
      {"double click", 6, 1, {Write(SYS_SUB_PRESET_NAME, 6)}, 1},
      {"action button", 1, 1, {Write(SYS_SUB_PRESET_NAME, 1), Write(SYS_SUB_CUR_PRESET, 0)}, 0},
  };
  // Whenever the popup menu opens, this answers it with the delete item.
  CAnsweringMenuPresenter menu(ID_GRID_DELETE_PRESET);
  RunManager(PRESET_MODE_DELETE, [&](CProgramDlg& dlg) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      {
        // Sets the program's current preset number under the lock before each case.
        CCriticalSectionGuard guard(g_csSendQueue);
        g_SysData[SYS_CUR_PRESET] = static_cast<BYTE>(c.current);
      }
      const size_t mark = Mark();
      rig->presenter.Clear();
      rig->presenter.Answer(IDYES);
      const std::string path = c.path;
      if (path == "Delete key") {
        ClickRow(dlg, c.row);
        SendKeyStroke(&dlg.Grid(), Qt::Key_Delete);
      } else if (path == "popup") {
        // A right click on the row's name cell opens the popup, and the menu answer above picks
        // delete.
        SendClick(&dlg.Grid(), CellCentre(dlg.Grid(), c.row, 1), Qt::RightButton);
      } else if (path == "double click") {
        DoubleClickRow(dlg, c.row);
      } else {
        ClickRow(dlg, c.row);
        Click(dlg.ActionButton());
      }
      ASSERT_TRUE(PumpUntil([&] { return ChangesFrom(mark).size() >= c.frames.size(); }));
      // Waits until the device has emptied the slot, not only until the frames are sent.
      ASSERT_TRUE(PumpUntil([&] { return DeviceStoredName(c.row).empty(); }));
      EXPECT_EQ(rig->presenter.Texts(),
                std::vector<std::string>{"Are you delete No." + std::to_string(c.row) + " preset?"});
      EXPECT_EQ(ChangesFrom(mark), c.frames);
      EXPECT_EQ(Shown(dlg, c.row), "");
      EXPECT_EQ(Stored(c.row), "");
      EXPECT_EQ(g_SysData[SYS_CUR_PRESET], c.currentAfter);
    }
  });
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// Without a device the question is still asked, but the Yes answer leaves the name in place.
TEST_F(PresetManagerTest, DeleteWithoutADeviceAsksThenKeepsTheName) {
  ASSERT_TRUE(Unplug());
  rig->presenter.Clear();
  RunManager(PRESET_MODE_DELETE, [&](CProgramDlg& dlg) {
    rig->presenter.Answer(IDYES);
    ClickRow(dlg, 3);
    SendKeyStroke(&dlg.Grid(), Qt::Key_Delete);
    PumpEvents();
    EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Are you delete No.3 preset?"});
    EXPECT_EQ(Shown(dlg, 3), "Stage");
  });
  EXPECT_EQ(Stored(3), "Stage");
}

// ---- Grid paths --------------------------------------------------------------------------

TEST_F(PresetManagerTest, ADoubleClickActsByTheMode) {
  // Load: the slot is read; save as: the entry opens for the slot; delete: the question.
  RunManager(PRESET_MODE_LOAD, [&](CProgramDlg& dlg) {
    // In load mode a double click reads the slot. The read of music channel 0 of slot 2 shows it
    // started.
    DoubleClickRow(dlg, 2);
    ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::BlockRead(FRAME_TYPE_MUSIC, 0, 2)));
    ASSERT_TRUE(PumpUntil([&] { return TransferOver() && dlg.isEnabled(); }));
  });
  // Closes the entry at once with Cancel, so the save-mode double click only records which slot
  // the entry opened for.
  answers.On<CSaveDlg>([&](CSaveDlg& entry) {
    entryLabels.push_back(entry.NumberLabel().GetWindowText());
    entry.EndDialog(IDCANCEL);
  });
  RunManager(PRESET_MODE_SAVE, [&](CProgramDlg& dlg) { DoubleClickRow(dlg, 5); });
  EXPECT_EQ(entryLabels, std::vector<std::string>{"No.5"});
  rig->presenter.Clear();
  // After Clear, the question's answer leaves "Jazz" stored.
  RunManager(PRESET_MODE_DELETE, [&](CProgramDlg& dlg) { DoubleClickRow(dlg, 4); });
  EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Are you delete No.4 preset?"});
  EXPECT_EQ(Stored(4), "Jazz");
}

TEST_F(PresetManagerTest, TheHeaderRowTakesNoAction) {
  CAnsweringMenuPresenter menu(ID_GRID_DELETE_PRESET);
  rig->presenter.Answer(IDYES);
  RunManager(PRESET_MODE_DELETE, [&](CProgramDlg& dlg) {
    // Neither a right click nor a double click on the header row opens the popup or asks anything.
    SendClick(&dlg.Grid(), CellCentre(dlg.Grid(), 0, 1), Qt::RightButton);
    DoubleClickRow(dlg, 0);
    PumpEvents();
    EXPECT_TRUE(menu.shown.empty());
    EXPECT_TRUE(rig->presenter.Texts().empty());
    // A popup choice with no right-clicked data row does nothing either.
    dlg.Send(WM_COMMAND, ID_GRID_DELETE_PRESET, 0);
    EXPECT_TRUE(rig->presenter.Texts().empty());
    // A data row offers the three actions.
    SendClick(&dlg.Grid(), CellCentre(dlg.Grid(), 2, 0), Qt::RightButton);
    PumpEvents();
    ASSERT_EQ(menu.shown.size(), 1u);
    EXPECT_EQ(menu.shown[0].texts, (std::vector<std::string>{"Load Machine Preset(&E)", "Save As Machine Preset(&I)",
                                                             "Delete Machine Preset(&D)"}));
    EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Are you delete No.2 preset?"});
  });
}

TEST_F(PresetManagerTest, ReturnAndEscapeNeverCloseIt) {
  RunManager(PRESET_MODE_LOAD, [&](CProgramDlg& dlg) {
    // Return and then Escape go to each of the three widgets in turn. The manager must stay open
    // after each pair.
    for (QWidget* target : {static_cast<QWidget*>(&dlg.Grid()), static_cast<QWidget*>(&dlg.ActionButton()),
                            static_cast<QWidget*>(&dlg.QuitButton())}) {
      ASSERT_TRUE(GiveFocus(target));
      SendKeyStroke(target, Qt::Key_Return);
      // Escape goes to whatever holds the focus after Return, since Return may have moved it.
      SendKeyStroke(QApplication::focusWidget(), Qt::Key_Escape);
      PumpEvents();
      EXPECT_FALSE(dlg.IsEnded());
    }
    EXPECT_TRUE(View().GetDisplayDlg()->isHidden());  // nothing was loaded
    Click(dlg.QuitButton());
    EXPECT_TRUE(dlg.IsEnded());
    // Only Quit closes the manager, and its result is IDCANCEL.
    EXPECT_EQ(dlg.Result(), IDCANCEL);
  });
}

TEST_F(PresetManagerTest, CtrlCCopiesTheSelectedNameAndCtrlVChangesNone) {
  // A known clipboard text, so a copy that did nothing would show.
  QApplication::clipboard()->setText("before");
  RunManager(PRESET_MODE_LOAD, [&](CProgramDlg& dlg) {
    ClickRow(dlg, 3);  // a click selects the name cell
    SendKeyStroke(&dlg.Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Stage");
    // The grid is not editable: a paste or a cut leaves the names alone.
    QApplication::clipboard()->setText("9\tPasted");
    SendKeyStroke(&dlg.Grid(), Qt::Key_V, Qt::ControlModifier);
    SendKeyStroke(&dlg.Grid(), Qt::Key_X, Qt::ControlModifier);
    PumpEvents();
    EXPECT_EQ(Shown(dlg, 3), "Stage");
    EXPECT_EQ(dlg.Grid().GetItemText(3, 0), "3");
    EXPECT_FALSE(dlg.IsEnded());
  });
  EXPECT_EQ(Stored(3), "Stage");
}

// ---- Screenshots ---------------------------------------------------------------------

// Saves the manager in each mode and the name entry, in both languages, when
// KTV_SAVE_DIALOG_PNG names a folder.
TEST_F(PresetManagerTest, ScreenshotsWhenAsked) {
  // Skipped unless the folder variable is set, so normal runs write no files.
  if (!ScreenshotFolder()) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  std::string suffix;
  // Each entry opened during the screenshots is saved as an image, then cancelled so nothing is
  // stored.
  answers.On<CSaveDlg>([&](CSaveDlg& save) {
    ASSERT_TRUE(ShowActive(&save));
    SaveShot(save, "preset_name_entry" + suffix);
    save.EndDialog(IDCANCEL);
  });
  for (int language : {0, 1}) {
    g_bChinese = language;
    // The suffix is read by the entry handler too, so it must be set before any manager opens.
    suffix = language ? "_zh" : "_en";
    for (int mode : {PRESET_MODE_LOAD, PRESET_MODE_SAVE, PRESET_MODE_DELETE}) {
      RunManager(mode, [&](CProgramDlg& dlg) {
        ClickRow(dlg, 3);
        SaveShot(dlg, "preset_manager_mode" + std::to_string(mode) + suffix);
        // In save mode a double click opens the entry, so the entry is shot in each language.
        if (mode == PRESET_MODE_SAVE) DoubleClickRow(dlg, 3);
      });
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
