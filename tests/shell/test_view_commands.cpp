// The main view's commands driven by real clicks on its top bar, with the
// popups answered by the popup presenter: which preset-popup items a
// device needs, what each item opens, the frames the mode-preset and input
// buttons send to the simulator (and what they do without a device), the
// settings read and made at start-up, and the language switch of texts,
// menus and images.
#include "controls/BitButton.h"
#include "controls/Show_Link.h"
#include "controls/XPButton.h"
#include "link/FirmwareUpdate.h"
#include "link/UsbClaims.h"
#include "model/DataDefine.h"
#include "model/PresetFileCommands.h"
#include "model/ShellGlobals.h"
#include "platform/KnownFolders.h"
#include "platform/SettingsStore.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "platform/qt/UrlOpener.h"
#include "protocol/SystemLayout.h"
#include "shell/BitmapStatic.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/ProgramDlg.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/SaveData_Dlg.h"
#include "shell/SharedObjects.h"
#include "shell/ShellArt.h"
#include "shell/StartupTrace.h"
#include "shell/TransferCover.h"
#include "shell/UpgradeDlg.h"
#include "shell/VersionDlg.h"
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/ShellOnDevice.h"
#include "support/ShellRecordingPage.h"
#include "support/ShellTestRig.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using Bytes = std::vector<BYTE>;

void Click(QWidget* control) { SendClick(control, QPoint(control->width() / 2, control->height() / 2)); }

QWidget* Control(CQRB517View& view, int id) {
  CWindow* control = view.GetDlgItem(id);
  // The window's own minimise and close stand on the main window.
  if (id == IDC_MINIMIZE) control = view.GetMinimizeButton();
  if (id == IDC_EXIT) control = view.GetExitButton();
  EXPECT_NE(nullptr, control) << id;
  return control;
}

// A system write as the device must receive it.
std::string SystemWrite(BYTE sub, const Bytes& data) {
  DevsimHeader header;
  header.command = kDevsimWrite;
  header.type = kDevsimTypeSystem;
  header.sub = sub;
  return DevsimHex(DevsimEncodeFrame(header, data));
}

std::vector<std::string> Hex(const std::vector<DevsimFrame>& frames) {
  std::vector<std::string> out;
  for (const DevsimFrame& frame : frames) out.push_back(DevsimHex(frame.bytes));
  return out;
}

// Enabled (choosable) items of a shown menu, by position.
std::vector<bool> Choosable(const CAnsweringMenuPresenter::Shown& shown) {
  std::vector<bool> out;
  for (UINT state : shown.states) out.push_back((state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) == 0);
  return out;
}

// Records the addresses given to the desktop instead of opening them.
class CRecordingUrlOpener : public CUrlOpener {
public:
  explicit CRecordingUrlOpener(bool accepts) : m_accepts(accepts) { SetUrlOpener(this); }
  ~CRecordingUrlOpener() override { SetUrlOpener(nullptr); }
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return m_accepts;
  }
  std::vector<std::string> opened;

private:
  bool m_accepts;
};

// ---- On the simulator ------------------------------------------------------------------

// The device: input 1 current (its status says so too), the working
// preset unnamed ("Custom").
class ViewCommands : public ShellOnDevice {
protected:
  void PrepareDevice(CDevsimState& s) override {
    s.sys[SYS_CUR_INPUT] = 1;
    s.status[14] = 1;
    s.sys[SYS_INPUT_FLAG] = inputFlag;
    s.sys[SYS_CUR_PRESET] = 0;
    s.SetName(0, "Custom");
    device = s;
  }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ShowActive(View().window()));
    ASSERT_TRUE(WaitUntilQuiet());
    // The start-up read took the device's mode table: the buttons send it
    // back with the mode chosen.
    std::copy(std::begin(g_ModeData), std::end(g_ModeData), modeTable.begin());
  }
  void TearDown() override {
    ShellOnDevice::TearDown();
    g_bChinese = 0;
  }
  // The frames (idle polls left out) that clicking `id` sends.
  std::vector<std::string> FramesOfClick(int id) {
    const std::size_t from = sim->Requests().size();
    Click(Control(View(), id));
    EXPECT_TRUE(WaitUntilQuiet());
    return Hex(RequestsSince(from));
  }
  Bytes ModeTableWith(int mode) const {
    Bytes table(modeTable.begin(), modeTable.end());
    table[MODE_DATA_CUR_MODE] = static_cast<BYTE>(mode);
    return table;
  }
  // System bytes `first` to `first` + 7 as the device holds them, with changes.
  Bytes SystemBlock(int first, std::vector<std::pair<int, BYTE>> changes) const {
    Bytes block(device.sys.begin() + first, device.sys.begin() + first + SYS_BLOCK_SIZE);
    for (auto [index, value] : changes) block[static_cast<std::size_t>(index - first)] = value;
    return block;
  }

  BYTE inputFlag = 0;
  CDevsimState device;
  std::array<BYTE, MODE_DATA_SIZE> modeTable{};
};

TEST_F(ViewCommands, ThePresetPopupOffersEveryItemWhileConnected) {
  CAnsweringMenuPresenter menus(0);
  QWidget* button = Control(View(), IDC_PRESET_MENU);
  Click(button);
  ASSERT_EQ(1u, menus.shown.size());
  const CAnsweringMenuPresenter::Shown& shown = menus.shown[0];
  EXPECT_EQ((std::vector<bool>{true, true, true, false, true, true, false, true, true}), Choosable(shown));
  EXPECT_EQ((std::vector<std::string>{"Load Machine Preset(&E)", "Save As Machine Preset(&I)",
                                      "Delete Machine Preset(&D)", "-", "Load PC Presets File(&O)",
                                      "Save As PC Presets File(&S)", "-", "Load All Presets", "Save All Presets"}),
            shown.texts);
  // At the button's left edge, 2 pixels below it, tracked with either button.
  EXPECT_EQ(button->mapToGlobal(QPoint(0, button->height() + 2)), shown.screenPos);
  EXPECT_TRUE(shown.flags & TPM_RIGHTBUTTON);
}

TEST_F(ViewCommands, TheSystemPopupOffersUpdateHelpAndAbout) {
  CAnsweringMenuPresenter menus(0);
  Click(Control(View(), IDC_SYSTEM_MENU));
  ASSERT_EQ(1u, menus.shown.size());
  EXPECT_EQ((std::vector<std::string>{"Firmware Update", "Help(&F)", "About(&A)"}), menus.shown[0].texts);
  EXPECT_EQ((std::vector<bool>{true, true, true}), Choosable(menus.shown[0]));
}

// What each popup item opens: the dialog (by template), or the file dialog
// of its kind; every one cancelled, so nothing else happens.
TEST_F(ViewCommands, EachPopupItemOpensItsDialog) {
  struct Case {
    int button;
    UINT item;
    int dialog;              // the modal dialog run (0: none)
    int presetMode;          // the preset manager's mode (-1: not the manager)
    std::string fileFilter;  // the file dialog asked for (empty: none)
    bool saveDialog;
  };
  const Case cases[] = {
      {IDC_PRESET_MENU, ID_MENU_LOAD_MACHINE_PRESET, IDD_PROGRAM_DLG, PRESET_MODE_LOAD, "", false},
      {IDC_PRESET_MENU, ID_MENU_SAVE_MACHINE_PRESET, IDD_PROGRAM_DLG, PRESET_MODE_SAVE, "", false},
      {IDC_PRESET_MENU, ID_MENU_DELETE_MACHINE_PRESET, IDD_PROGRAM_DLG, PRESET_MODE_DELETE, "", false},
      {IDC_PRESET_MENU, ID_MENU_LOAD_PC_PRESET, 0, -1, g_strPresetFilter, false},
      {IDC_PRESET_MENU, ID_MENU_SAVE_PC_PRESET, 0, -1, g_strPresetFilter, true},
      {IDC_PRESET_MENU, ID_MENU_LOAD_ALL_PRESETS, 0, -1, g_strAllFilter, false},
      {IDC_PRESET_MENU, ID_MENU_SAVE_ALL_PRESETS, 0, -1, g_strAllFilter, true},
      {IDC_SYSTEM_MENU, ID_MENU_FIRMWARE, IDD_UPGRADE, -1, "", false},
      {IDC_SYSTEM_MENU, ID_MENU_ABOUT, IDD_VERSION, -1, "", false},
  };
  for (const Case& c : cases) {
    CAnsweringMenuPresenter menus(static_cast<int>(c.item));
    CAnsweringFilePresenter files;  // cancels
    int mode = -1;
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      if (auto* manager = dynamic_cast<CProgramDlg*>(&dialog)) mode = manager->GetMode();
      dialog.EndDialog(IDCANCEL);
    });
    Click(Control(View(), c.button));
    EXPECT_EQ(c.dialog ? std::vector<int>{c.dialog} : std::vector<int>{}, modal.dialogsRun) << c.item;
    EXPECT_EQ(c.presetMode, mode) << c.item;
    ASSERT_EQ(c.fileFilter.empty() ? 0u : 1u, files.requests.size()) << c.item;
    if (!c.fileFilter.empty()) {
      EXPECT_EQ(c.fileFilter, files.requests[0].filter) << c.item;
      EXPECT_EQ(c.saveDialog, !files.requests[0].open) << c.item;
    }
    EXPECT_EQ(nullptr, g_pProgramDlg) << c.item;
  }
  EXPECT_TRUE(rig->presenter.Seen().empty()) << "no box";
}

TEST_F(ViewCommands, HelpOpensTheHelpFileOfTheLanguageOrSaysItIsNotThere) {
  CPlatformTempDir folder;
  const std::string english = g_szHelpFileEN;
  const std::string chinese = g_szHelpFileCN;
  g_szHelpFileEN = folder.File("EN_Help.chm");
  g_szHelpFileCN = folder.File("CH_Help.chm");
  struct Case {
    const char* name;
    int chinese;
    bool fileThere;
    bool desktopOpens;
    const char* opened;  // the file the desktop is given (null: none)
    const char* box;     // the box's text (null: none)
    const char* caption;
  };
  const Case cases[] = {
      {"English file", 0, true, true, "EN_Help.chm", nullptr, nullptr},
      {"Chinese file", 1, true, true, "CH_Help.chm", nullptr, nullptr},
      {"no file", 0, false, true, nullptr, "Not find help file!", "Help"},
      {"no file, Chinese", 1, false, true, nullptr, "没有发现帮助文件!", "帮助"},
      {"nothing opens it", 0, true, false, "EN_Help.chm", "Not find help file!", "Help"},
  };
  for (const Case& c : cases) {
    g_bChinese = c.chinese;
    std::filesystem::remove(g_szHelpFileEN);
    std::filesystem::remove(g_szHelpFileCN);
    if (c.fileThere) {
      std::ofstream(g_szHelpFileEN) << "help";
      std::ofstream(g_szHelpFileCN) << "help";
    }
    CRecordingUrlOpener desktop(c.desktopOpens);
    CAnsweringMenuPresenter menus(static_cast<int>(ID_MENU_HELP));
    // The program's own box, shown through the one box path.
    CMessageBoxDialogPresenter programBoxes;
    CMessageBoxPresenter* const before = &GetMessageBoxPresenter();
    SetMessageBoxPresenter(&programBoxes);
    std::string boxText, boxCaption, quit;
    bool firstShown = true;
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& box = dynamic_cast<CMessageBox&>(dialog);
      boxText = box.GetText();
      boxCaption = box.GetCaption();
      firstShown = !box.FirstButton()->isHidden();
      quit = box.SecondButton()->text().toStdString();
      box.SecondButton()->click();
    });
    Click(Control(View(), IDC_SYSTEM_MENU));
    SetMessageBoxPresenter(before);
    if (c.opened) {
      ASSERT_EQ(1u, desktop.opened.size()) << c.name;
      EXPECT_EQ("file://" + folder.File(c.opened), desktop.opened[0]) << c.name;
    } else {
      EXPECT_TRUE(desktop.opened.empty()) << c.name;
    }
    EXPECT_EQ(c.box ? std::vector<int>{IDD_MESSAGE_BOX} : std::vector<int>{}, modal.dialogsRun) << c.name;
    if (c.box) {
      EXPECT_EQ(c.box, boxText) << c.name;
      EXPECT_EQ(c.caption, boxCaption) << c.name;
      EXPECT_FALSE(firstShown) << c.name << ": one button";
      EXPECT_EQ(c.chinese ? "退出" : "Quit", quit) << c.name;
    }
  }
  g_szHelpFileEN = english;
  g_szHelpFileCN = chinese;
}

TEST_F(ViewCommands, ModePresetButtonsSendTheModeTableOnlyOnAChange) {
  struct Step {
    int button;  // 0-3 for 2066-2069
    std::vector<std::string> frames;
  };
  ASSERT_EQ(0, g_ModeData[MODE_DATA_CUR_MODE]);
  const Step steps[] = {
      {0, {}},  // the current one
      {2, {SystemWrite(kDevsimSubModeTable, ModeTableWith(2))}},
      {2, {}},
      {0, {SystemWrite(kDevsimSubModeTable, ModeTableWith(0))}},
      {3, {SystemWrite(kDevsimSubModeTable, ModeTableWith(3))}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step.frames, FramesOfClick(IDC_MODE_PRESET_1 + step.button)) << "button " << step.button;
    EXPECT_EQ(step.button, g_ModeData[MODE_DATA_CUR_MODE]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(i == step.button, View().GetModeButton(i)->GetCheck() != FALSE) << i;
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

TEST_F(ViewCommands, InputButtonsSendTheInputOnlyOnAChange) {
  struct Step {
    int id;
    int input;
    std::vector<std::string> frames;
  };
  const Step steps[] = {
      {IDC_SOURCE_HILEVEL, 1, {}},
      {IDC_SOURCE_PHONE, 2, {SystemWrite(kDevsimSubBlockA, SystemBlock(0, {{SYS_CUR_INPUT, 2}}))}},
      {IDC_SOURCE_PHONE, 2, {}},
      {IDC_SOURCE_AUX, 3, {SystemWrite(kDevsimSubBlockA, SystemBlock(0, {{SYS_CUR_INPUT, 3}}))}},
      {IDC_SOURCE_HILEVEL, 1, {SystemWrite(kDevsimSubBlockA, SystemBlock(0, {{SYS_CUR_INPUT, 1}}))}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step.frames, FramesOfClick(step.id)) << step.id;
    EXPECT_EQ(step.input, g_SysData[SYS_CUR_INPUT]);
    for (int value = 1; value <= 3; ++value) {
      EXPECT_EQ(value == step.input, View().GetSourceButton(value)->GetCheck() != FALSE) << value;
    }
  }
}

// The device's input flag (its system block 5 sets it; the start-up read
// clears it once the roles have come, so it is set here as a later read of
// that block would).
class ViewCommandsWithInputFlag : public ViewCommands {
protected:
  void SetUp() override {
    inputFlag = 1;
    ViewCommands::SetUp();
    if (HasFatalFailure()) return;
    CCriticalSectionGuard lock(g_csSendQueue);
    g_SysData[SYS_INPUT_FLAG] = 1;
  }
};

// The user's choice clears the flag and sends the cleared flag first.
TEST_F(ViewCommandsWithInputFlag, AnInputChoiceClearsTheFlagFirst) {
  EXPECT_EQ((std::vector<std::string>{SystemWrite(kDevsimSubBlockB, SystemBlock(8, {{SYS_INPUT_FLAG, 0}})),
                                      SystemWrite(kDevsimSubBlockA, SystemBlock(0, {{SYS_CUR_INPUT, 3}}))}),
            FramesOfClick(IDC_SOURCE_AUX));
  EXPECT_EQ(0, g_SysData[SYS_INPUT_FLAG]);
  EXPECT_EQ((std::vector<std::string>{SystemWrite(kDevsimSubBlockA, SystemBlock(0, {{SYS_CUR_INPUT, 2}}))}),
            FramesOfClick(IDC_SOURCE_PHONE));
}

// ---- Language --------------------------------------------------------------------------

struct LanguageLook {
  UINT title;
  UINT pageButtons[PAGE_COUNT];  // by page: input, output, level
  UINT sourceButtons[3];         // inputs 1, 2, 3
  UINT presetMenuButton;
  UINT systemMenuButton;
  UINT connectButton;
  const char* linkText;
  const char* presetName;
  std::vector<std::string> presetMenu;
  std::vector<std::string> systemMenu;
};

const LanguageLook kEnglish = {
    IDB_TITLE_EN,
    {4303, 4300, 4306},
    {8101, 8102, 8103},
    8720,
    8721,
    8743,
    "Connected device",
    "Custom",
    {"Load Machine Preset(&E)", "Save As Machine Preset(&I)", "Delete Machine Preset(&D)", "",
     "Load PC Presets File(&O)", "Save As PC Presets File(&S)", "", "Load All Presets", "Save All Presets"},
    {"Firmware Update", "Help(&F)", "About(&A)"}};
const LanguageLook kChinese = {
    IDB_TITLE_CN,
    {4313, 4310, 4316},
    {8131, 8132, 8133},
    8701,
    8702,
    8741,
    "已连接设备",
    "自定义",
    {"加载 机器预置场景(&E)", "另存为 机器预置场景(&I)", "删除 机器预置场景(&D)", "", "加载 电脑上场景文件(&O)",
     "另存为 电脑上场景文件(&S)", "", "加载 整机场景", "保存 整机场景"},
    {"固件更新", "帮助(&F)", "关于(&A)..."}};

std::vector<std::string> MenuTexts(QMenu* menu) {
  std::vector<std::string> texts;
  for (QAction* action : menu->actions()) texts.push_back(action->text().toStdString());
  return texts;
}

void ExpectLook(CQRB517View& view, const LanguageLook& look, const char* language) {
  SCOPED_TRACE(language);
  EXPECT_EQ(look.title, static_cast<CBitmapStatic*>(view.GetDlgItem(IDC_TITLE))->GetBitmap());
  for (int page = 0; page < PAGE_COUNT; ++page) {
    // The checked page button shows its pressed image, the others their normal one.
    const UINT shown = view.GetPageButton(page)->CurrentFace().bitmap;
    const UINT normal = look.pageButtons[page];
    EXPECT_TRUE(shown == normal || shown == normal + 2) << page << ": " << shown;
  }
  for (int input = 1; input <= 3; ++input) {
    const UINT shown = view.GetSourceButton(input)->CurrentFace().bitmap;
    const UINT normal = look.sourceButtons[input - 1];
    EXPECT_TRUE(shown == normal || shown == normal + 20) << input << ": " << shown;
  }
  EXPECT_EQ(look.presetMenuButton, static_cast<CXPButton*>(view.GetDlgItem(IDC_PRESET_MENU))->CurrentBitmap());
  EXPECT_EQ(look.systemMenuButton, static_cast<CXPButton*>(view.GetDlgItem(IDC_SYSTEM_MENU))->CurrentBitmap());
  EXPECT_EQ(look.connectButton, view.GetConnectButton()->CurrentBitmap());
  EXPECT_EQ(look.linkText, view.GetLinkText()->GetWindowText());
  EXPECT_EQ(look.presetName, view.GetPresetNameDisplay()->GetWindowText());
  EXPECT_EQ(look.presetMenu, MenuTexts(view.GetMenu(IDR_PRESET_MENU)));
  EXPECT_EQ(look.systemMenu, MenuTexts(view.GetMenu(IDR_SYSTEM_MENU)));
}

TEST_F(ViewCommands, TheLanguageSwitchesEveryTextMenuAndImageAndBack) {
  ExpectLook(View(), kEnglish, "at start");
  View().SetLanguage(TRUE);
  EXPECT_EQ(1, g_bChinese);
  ExpectLook(View(), kChinese, "Chinese");
  // The popup shows its items in the language shown.
  CAnsweringMenuPresenter menus(0);
  Click(Control(View(), IDC_PRESET_MENU));
  ASSERT_EQ(1u, menus.shown.size());
  EXPECT_EQ("加载 机器预置场景(&E)", menus.shown[0].texts[0]);
  View().SetLanguage(TRUE);
  EXPECT_EQ(0, g_bChinese);
  ExpectLook(View(), kEnglish, "English again");
  // Without the toggle the language stays.
  View().SetLanguage(FALSE);
  ExpectLook(View(), kEnglish, "no toggle");
}

// Only the working preset's default name changes with the language: a
// stored preset's name is the user's.
class ViewCommandsNamedPreset : public ViewCommands {
protected:
  void PrepareDevice(CDevsimState& s) override {
    ViewCommands::PrepareDevice(s);
    s.SetName(0, "Club");
  }
};

TEST_F(ViewCommandsNamedPreset, ANamedPresetKeepsItsNameInEitherLanguage) {
  EXPECT_EQ("Club", View().GetPresetNameDisplay()->GetWindowText());
  View().SetLanguage(TRUE);
  EXPECT_EQ("Club", View().GetPresetNameDisplay()->GetWindowText());
  View().SetLanguage(TRUE);
  EXPECT_EQ("Club", View().GetPresetNameDisplay()->GetWindowText());
}

// ---- Without a device ------------------------------------------------------------------

class ViewCommandsOffline : public QtFixture {
protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(ShowActive(rig.View().window()));
  }
  void TearDown() override { g_bChinese = 0; }
  CShellTestRig rig;
};

TEST_F(ViewCommandsOffline, ThePresetPopupGreysTheDevicesItems) {
  CAnsweringMenuPresenter menus(static_cast<int>(ID_MENU_LOAD_MACHINE_PRESET));
  CAnsweringModalPresenter modal([](CDialogWindow& dialog) { dialog.EndDialog(IDCANCEL); });
  // A picture of it when KTV_SAVE_SHELL_PNG names a folder.
  menus.onShow = [](QMenu& menu) {
    if (const char* folder = std::getenv("KTV_SAVE_SHELL_PNG")) {
      menu.ensurePolished();
      menu.adjustSize();
      menu.grab().save(QString(folder) + "/preset_popup_offline_en.png");
    }
  };
  Click(Control(rig.View(), IDC_PRESET_MENU));
  ASSERT_EQ(1u, menus.shown.size());
  EXPECT_EQ((std::vector<bool>{false, false, false, false, true, true, false, false, false}),
            Choosable(menus.shown[0]));
  for (UINT position : {0u, 1u, 2u, 7u, 8u}) EXPECT_TRUE(menus.shown[0].states[position] & MF_GRAYED) << position;
  EXPECT_TRUE(modal.dialogsRun.empty()) << "a greyed item cannot be chosen";
}

TEST_F(ViewCommandsOffline, AModePresetChangesTheModeWithoutSending) {
  const int current = g_ModeData[MODE_DATA_CUR_MODE];
  const int other = (current + 1) % 4;
  Click(Control(rig.View(), IDC_MODE_PRESET_1 + other));
  EXPECT_EQ(other, g_ModeData[MODE_DATA_CUR_MODE]);
  EXPECT_TRUE(rig.View().GetModeButton(other)->GetCheck());
  EXPECT_FALSE(rig.View().GetModeButton(current)->GetCheck());
  EXPECT_TRUE(rig.presenter.Seen().empty()) << "no box: nothing to say without a device";
}

// The language item (removed at start) names the other language; in
// English, in that language's script on a Chinese system.
TEST(ViewMenuTexts, TheLanguageItemNamesTheOtherLanguage) {
  EnsureQApplication();
  const int locale = g_nSystemLCID;
  struct Case {
    int lcid;
    bool chinese;
    const char* text;
  };
  for (const Case& c : {Case{1033, false, "Chinese"}, Case{2052, false, "中文"}, Case{1033, true, "English"},
                        Case{2052, true, "English"}}) {
    g_nSystemLCID = c.lcid;
    EXPECT_EQ(c.text, CQRB517View::MenuItemText(ID_MENU_LANGUAGE, c.chinese)) << c.lcid << " " << c.chinese;
  }
  g_nSystemLCID = locale;
  EXPECT_EQ("Advanced", CQRB517View::MenuItemText(ID_MENU_ADVANCED, false));
  EXPECT_EQ("", CQRB517View::MenuItemText(ID_MENU_USB, false)) << "not an item of these popups";
}

TEST_F(ViewCommandsOffline, MinimiseMinimisesTheMainWindow) {
  Click(Control(rig.View(), IDC_MINIMIZE));
  EXPECT_TRUE(rig.View().window()->windowState() & Qt::WindowMinimized);
}

TEST_F(ViewCommandsOffline, AWorkAreaChangeRefreshesTheTitle) {
  g_strDeviceName = "Renamed";
  rig.View().OnSettingChange(1);  // another setting: nothing
  EXPECT_NE("Renamed", rig.View().window()->windowTitle().toStdString());
  rig.View().OnSettingChange(47);
  EXPECT_EQ("Renamed", rig.View().window()->windowTitle().toStdString());
  g_strDeviceName = "MQ-T3";
  rig.View().OnSettingChange(0);
  EXPECT_EQ("MQ-T3", rig.View().window()->windowTitle().toStdString());
}

// The pages hear the language switch, each one built.
TEST(ViewLanguagePages, EveryPageHearsTheSwitch) {
  EnsureQApplication();
  CShellRecordingPage::Log log;
  CScopedPageFactory input(PAGE_INPUT, CShellRecordingPage::Factory("input", &log));
  CScopedPageFactory output(PAGE_OUTPUT, CShellRecordingPage::Factory("output", &log));
  CScopedPageFactory level(PAGE_LEVEL, CShellRecordingPage::Factory("level", &log));
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  for (int page = 0; page < PAGE_COUNT; ++page) rig.View().GetPage(page);
  log.clear();
  rig.View().SetLanguage(TRUE);
  EXPECT_EQ((std::vector<std::string>{"input.SetLanguage", "output.SetLanguage", "level.SetLanguage"}), log);
  g_bChinese = 0;
}

// ---- Settings ------------------------------------------------------------------------------

const char* const kPcFile = "Software\\MQ-T3_1.exe\\PC_File";
const char* const kDspMcu = "Software\\MQ-T3_1.exe\\DspMcu";
const char* const kLineSet = "Software\\MQ-T3_1.exe\\Line_Set";

// What start-up reads and makes in the settings store, and where the file
// dialogs then start.
TEST(ViewSettings, StartUpReadsAndMakesTheStoredSettings) {
  EnsureQApplication();
  CPlatformTempDir folders;
  std::string longFolder = folders.Path();
  while (longFolder.size() <= 320) longFolder += "/remembered-presets-folder";
  std::filesystem::create_directories(longFolder);
  struct Case {
    const char* name;
    std::function<void(CSettingsStore&)> stored;
    std::function<void(CSettingsStore&, CQRB517View&)> check;
  };
  const std::string missing = folders.File("deleted");
  const std::vector<Case> cases = {
      {"nothing stored", [](CSettingsStore&) {},
       [&](CSettingsStore& store, CQRB517View&) {
         const std::string docs = MyDocumentsFolder();
         for (const char* value : {"File_Path", "AllFile_Path", "Map_Path", "Hex"}) {
           EXPECT_EQ(std::optional<std::string>(docs), store.GetString(kPcFile, value)) << value;
         }
         EXPECT_EQ(std::optional<std::string>(""), store.GetString(kDspMcu, "Name"));
         EXPECT_EQ(std::optional<std::string>(docs), store.GetString(kDspMcu, "Path"));
         EXPECT_EQ(std::optional<std::string>("1"), store.GetString(kLineSet, "Line_Set"));
         EXPECT_EQ(1, g_bShowOtherCurves);
       }},
      {"the graph shows the current channel only",
       [](CSettingsStore& store) { store.SetString(kLineSet, "Line_Set", "0"); },
       [](CSettingsStore& store, CQRB517View&) {
         EXPECT_EQ(0, g_bShowOtherCurves);
         EXPECT_EQ(std::optional<std::string>("0"), store.GetString(kLineSet, "Line_Set"));
       }},
      {"a firmware file and a long folder",
       [&](CSettingsStore& store) {
         store.SetString(kDspMcu, "Name", longFolder + "/dsp-firmware.bin");
         store.SetString(kDspMcu, "Path", longFolder);
       },
       [&](CSettingsStore&, CQRB517View& view) {
         EXPECT_EQ(longFolder + "/dsp-firmware.bin", g_strUpdateFile);
         EXPECT_EQ(longFolder, g_strUpdateFolder);
         EXPECT_EQ(longFolder, view.GetFileFolder(FILE_KIND_FIRMWARE)) << "the firmware folder is kind 4";
       }},
      {"a firmware folder that is gone is not written back",
       [&](CSettingsStore& store) {
         store.SetString(kDspMcu, "Name", "");
         store.SetString(kDspMcu, "Path", missing);
       },
       [&](CSettingsStore& store, CQRB517View&) {
         EXPECT_EQ(MyDocumentsFolder(), g_strUpdateFolder);
         EXPECT_EQ(std::optional<std::string>(missing), store.GetString(kDspMcu, "Path"));
       }},
      {"remembered folders stay until a command reads them",
       [&](CSettingsStore& store) { store.SetString(kPcFile, "File_Path", missing); },
       [&](CSettingsStore& store, CQRB517View&) {
         EXPECT_EQ(std::optional<std::string>(missing), store.GetString(kPcFile, "File_Path"));
         EXPECT_EQ(std::nullopt, store.GetString(kPcFile, "Map_Path")) << "the key was there: nothing made";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CShellTestRig rig;
    CSettingsStore store;
    c.stored(store);
    g_bShowOtherCurves = 1;
    g_strUpdateFile.clear();
    ASSERT_TRUE(rig.Start());
    c.check(store, rig.View());
  }
  g_bShowOtherCurves = 1;
  g_strUpdateFile.clear();
}

// The file commands start in the remembered folder of their kind: a folder
// that is gone gives My Documents, written back; a long one stays whole.
TEST(ViewSettings, FileDialogsStartInTheRememberedFolders) {
  EnsureQApplication();
  CPlatformTempDir folders;
  std::string longFolder = folders.Path();
  while (longFolder.size() <= 320) longFolder += "/remembered-presets-folder";
  std::filesystem::create_directories(longFolder);
  CShellTestRig rig;
  CSettingsStore store;
  store.SetString(kPcFile, "File_Path", folders.File("deleted"));
  store.SetString(kPcFile, "AllFile_Path", longFolder);
  ASSERT_TRUE(rig.Start());
  for (const auto& [item, folder] : std::vector<std::pair<UINT, std::string>>{
           {ID_MENU_LOAD_PC_PRESET, MyDocumentsFolder()}, {ID_MENU_SAVE_PC_PRESET, MyDocumentsFolder()}}) {
    CAnsweringFilePresenter files;
    rig.View().Send(WM_COMMAND, item, 0);
    ASSERT_EQ(1u, files.requests.size()) << item;
    EXPECT_EQ(folder, files.requests[0].folder) << item;
  }
  EXPECT_EQ(std::optional<std::string>(MyDocumentsFolder()), store.GetString(kPcFile, "File_Path"));
  // All-presets files (offline the load still asks for its file).
  CAnsweringFilePresenter files;
  rig.View().Send(WM_COMMAND, ID_MENU_LOAD_ALL_PRESETS, 0);
  ASSERT_EQ(1u, files.requests.size());
  EXPECT_EQ(longFolder, files.requests[0].folder);
  EXPECT_EQ(std::optional<std::string>(longFolder), store.GetString(kPcFile, "AllFile_Path"));
}

}  // namespace

namespace {

// Pictures of both popups as they open, in both languages, when
// KTV_SAVE_SHELL_PNG names a folder.
TEST_F(ViewCommands, PopupScreenshotsWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_SHELL_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_SHELL_PNG to a folder to save the screenshots";
  QDir().mkpath(folder);
  for (int chinese : {0, 1}) {
    if (chinese) View().SetLanguage(TRUE);
    for (const auto& [button, name] : std::vector<std::pair<int, const char*>>{{IDC_PRESET_MENU, "preset_popup"},
                                                                               {IDC_SYSTEM_MENU, "system_popup"}}) {
      CAnsweringMenuPresenter menus;
      QImage shot;
      menus.onShow = [&](QMenu& menu) {
        menu.ensurePolished();
        menu.adjustSize();
        shot = menu.grab().toImage();
      };
      Click(Control(View(), button));
      ASSERT_FALSE(shot.isNull()) << name;
      EXPECT_TRUE(shot.save(QString("%1/%2_%3.png").arg(folder, name, chinese ? "zh" : "en")));
    }
  }
}

}  // namespace

namespace {

// ---- The exit ----------------------------------------------------------------------------

int LinkShutdowns() {
  const auto steps = CStartupTrace::Steps();
  return static_cast<int>(std::count(steps.begin(), steps.end(), "link-shutdown"));
}

// The program started against the device, online, its window active.
testing::AssertionResult StartOnline(CShellTestRig& rig) {
  if (!rig.Start()) return testing::AssertionFailure() << "the program did not start";
  CQRB517View& view = rig.View();
  if (!PumpUntil([&] { return g_bOnlineEdit.load() != 0 && !g_bBusy.load() && view.isEnabled(); }))
    return testing::AssertionFailure() << "the program never came online";
  if (!ShowActive(view.window())) return testing::AssertionFailure() << "its window never became active";
  return testing::AssertionSuccess();
}

// The exit button asks the three-answer question against a connected
// device: NO shuts the link down once, releases the device's claim and
// closes; YES saves the working preset first and closes only once the file
// is written; Cancel, Escape, the question's close box, a cancelled save and
// a save that fails keep the program running with its link.
TEST(ViewExit, TheExitQuestionsAnswersTable) {
  EnsureQApplication();
  CPlatformTempDir folder;
  struct Case {
    const char* name;
    std::function<void(CSaveData_Dlg&)> answer;
    std::optional<std::string> saveTo;  // the file the save dialog gives (none: cancelled)
    bool closes;
    const char* box;  // a box shown after the question (null: none)
  };
  const auto click = [](int id) { return [id](CSaveData_Dlg& q) { Click(q.GetDlgItem(id)); }; };
  const Case cases[] = {
      {"Cancel", click(IDCANCEL), std::nullopt, false, nullptr},
      {"Escape", [](CSaveData_Dlg& q) { SendKeyStroke(&q, Qt::Key_Escape); }, std::nullopt, false, nullptr},
      {"the question's close box", [](CSaveData_Dlg& q) { q.close(); }, std::nullopt, false, nullptr},
      {"NO", click(IDC_SAVE_DATA_NO), std::nullopt, true, nullptr},
      {"YES, saved", click(IDOK), folder.File("Evening"), true, nullptr},
      {"YES, the save cancelled", click(IDOK), std::nullopt, false, nullptr},
      {"YES, the save failed", click(IDOK), folder.File("no-such-folder/Evening"), false, "Save presets file error!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDevsimHarness sim(DevsimHarnessOptions::UsbOnly());
    CShellTestRig rig;
    ASSERT_TRUE(StartOnline(rig));
    CQRB517View& view = rig.View();
    const std::string device = view.Exchange().GetUsbPath();
    ASSERT_FALSE(device.empty());
    CUsbClaims claims;  // another copy of the program looking at the claims
    ASSERT_FALSE(claims.IsFree(device));

    CAnsweringFilePresenter files(c.saveTo ? std::vector<std::string>{*c.saveTo} : std::vector<std::string>{});
    int asked = 0;
    CAnsweringModalPresenter person([&](CDialogWindow& dialog) {
      auto& question = dynamic_cast<CSaveData_Dlg&>(dialog);
      ++asked;
      ASSERT_TRUE(ShowActive(&question));
      c.answer(question);
    });
    Click(Control(view, IDC_EXIT));
    EXPECT_EQ(1, asked);
    const bool saved = c.saveTo && c.closes;
    const bool yes = std::string(c.name).rfind("YES", 0) == 0;
    EXPECT_EQ(yes ? 1u : 0u, files.requests.size()) << "YES asks for the file first";
    if (saved) {
      EXPECT_EQ(PRESET_FILE_SIZE, std::filesystem::file_size(*c.saveTo + ".qjas"));
    }
    const std::vector<std::string> boxes = rig.presenter.Texts();
    EXPECT_EQ(c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}, boxes);

    EXPECT_EQ(!c.closes, view.window()->isVisible());
    EXPECT_EQ(c.closes, view.HasShutDownLink());
    EXPECT_EQ(c.closes ? 1 : 0, LinkShutdowns());
    EXPECT_EQ(c.closes, claims.IsFree(device)) << "the claim goes with the link";
    EXPECT_EQ(!c.closes, view.Exchange().IsIoThreadAlive() != FALSE) << "the I/O thread stopped";
    if (!c.closes) {
      // The link goes on: the device is still polled.
      const std::size_t polls = sim.Requests(DevsimMatch::IdlePoll()).size();
      EXPECT_TRUE(sim.WaitForRequest(DevsimMatch::IdlePoll(), polls + 1));
    }
    rig.App().ExitInstance();
    EXPECT_EQ(1, LinkShutdowns()) << "once, whatever closes the program afterwards";
  }
}

// The program online, its exit question answered YES whenever it is asked.
class ViewExitSave : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_started = StartOnline(rig)); }
  void TearDown() override {
    if (m_started) rig.App().ExitInstance();
  }
  CQRB517View& View() { return rig.View(); }

private:
  const bool m_app = (EnsureQApplication(), true);
  bool m_started = false;

protected:
  CDevsimHarness sim{DevsimHarnessOptions::UsbOnly()};
  CShellTestRig rig;
  CAnsweringModalPresenter person{[](CDialogWindow& dialog) {
    auto& question = dynamic_cast<CSaveData_Dlg&>(dialog);
    ASSERT_TRUE(ShowActive(&question));
    Click(&question.YesButton());
  }};
};

// The exit's save opens its file dialog right after the question's YES:
// that dialog is asked to be read first, so the Return or click that
// answered the question cannot choose a file. The preset menu's file
// dialogs, its save of the working preset included, open on a person's
// command and take input at once.
TEST_F(ViewExitSave, OnlyTheExitsSaveAsksItsFileDialogToBeReadFirst) {
  CAnsweringFilePresenter files;  // every dialog cancelled
  const struct {
    const char* name;
    std::function<void()> open;
    bool readFirst;
  } cases[] = {
      {"the menu's save of the working preset", [&] { View().OnSavePcPreset(); }, false},
      {"the menu's load of a preset file", [&] { View().OnLoadPcPreset(); }, false},
      {"the menu's load of an all-presets file", [&] { View().OnLoadAllPresets(); }, false},
      {"the menu's save of all presets", [&] { View().OnSaveAllPresets(); }, false},
      {"the exit question's YES", [&] { Click(Control(View(), IDC_EXIT)); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files.requests.clear();
    c.open();
    ASSERT_EQ(1u, files.requests.size());
    EXPECT_EQ(c.readFirst, files.requests[0].readFirst);
  }
  EXPECT_TRUE(View().window()->isVisible()) << "the save was cancelled: the program stays";
}

// The boxes that save shows right after its file dialog's answer open right
// after an answer too: its error, when the file cannot be written, is read
// first after the exit's YES, and taken at once after the menu's save.
TEST_F(ViewExitSave, TheExitsSaveErrorIsReadFirst) {
  CPlatformTempDir folder;
  CAnsweringFilePresenter files({folder.File("no-such-folder/Evening")});
  const struct {
    const char* name;
    std::function<void()> save;
    bool readFirst;
  } cases[] = {
      {"the menu's save of the working preset", [&] { View().OnSavePcPreset(); }, false},
      {"the exit question's YES", [&] { Click(Control(View(), IDC_EXIT)); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.presenter.Clear();
    c.save();
    ASSERT_EQ(rig.presenter.Texts(), std::vector<std::string>{"Save presets file error!"});
    EXPECT_EQ(c.readFirst, (rig.presenter.Seen()[0].type & MB_READ_FIRST) != 0);
  }
  EXPECT_TRUE(View().window()->isVisible()) << "the save failed: the program stays";
}

}  // namespace

}  // namespace KTV_SUITE_ID
