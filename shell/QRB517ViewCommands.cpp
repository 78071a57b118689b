// The view's commands by the names of its command table: the items of the
// preset and system popups, Help, About, minimise, the work-area change and
// the communication monitor made at the first display.
#include "shell/QRB517View.h"

#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxRule.h"
#include "platform/qt/ResourceScript.h"
#include "platform/qt/UrlOpener.h"
#include "shell/LockDataDlg.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/ProgramDlg.h"
#include "shell/SharedObjects.h"
#include "shell/VersionDlg.h"
#include "model/LangText.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include <filesystem>

namespace {

constexpr UINT kSettingWorkArea = 47;  // SPI_SETWORKAREA
constexpr UINT kSettingUnnamed = 0;
constexpr int IDS_PRESET_MENU_FIRST = 6100;  // 720-726
constexpr int IDS_SYSTEM_MENU_FIRST = 6110;  // 727-731
constexpr int kChineseLocale = 2052;

const char* const kHelpMissingEn = "Not find help file!";
const char* const kHelpMissingCn = "没有发现帮助文件!";

}  // namespace

// ---- The popups' items ------------------------------------------------------------

bool CQRB517View::OnMenuCommand(UINT id) {
  switch (id) {
    case ID_MENU_LOAD_MACHINE_PRESET: OnLoadMachinePreset(); return true;
    case ID_MENU_SAVE_MACHINE_PRESET: OnSaveMachinePreset(); return true;
    case ID_MENU_DELETE_MACHINE_PRESET: OnDeleteMachinePreset(); return true;
    case ID_MENU_LOAD_PC_PRESET: OnLoadPcPreset(); return true;
    case ID_MENU_LOAD_ALL_PRESETS: OnLoadAllPresets(); return true;
    case ID_MENU_SAVE_PC_PRESET: OnSavePcPreset(); return true;
    case ID_MENU_SAVE_ALL_PRESETS: OnSaveAllPresets(); return true;
    case ID_MENU_FIRMWARE: OnFirmwareUpdate(); return true;
    case ID_MENU_ADVANCED: OnAdvanced(); return true;
    case ID_MENU_LANGUAGE: OnLanguage(); return true;
    case ID_MENU_HELP: OnHelp(); return true;
    case ID_MENU_ABOUT: OnAbout(); return true;
    default: return false;
  }
}

std::string CQRB517View::MenuItemText(UINT id, bool chinese) {
  // The language item names the other language; in English, in that
  // language's own script on a Chinese system.
  if (id == ID_MENU_LANGUAGE && !chinese && g_nSystemLCID == kChineseLocale) return "中文";
  int stringId = 0;
  if (id >= ID_MENU_LOAD_MACHINE_PRESET && id <= ID_MENU_SAVE_ALL_PRESETS) {
    stringId = IDS_PRESET_MENU_FIRST + static_cast<int>(id - ID_MENU_LOAD_MACHINE_PRESET);
  } else if (id >= ID_MENU_FIRMWARE && id <= ID_MENU_ABOUT) {
    stringId = IDS_SYSTEM_MENU_FIRST + static_cast<int>(id - ID_MENU_FIRMWARE);
  }
  return stringId ? CResourceScript::Instance().LoadString(stringId, chinese) : std::string();
}

void CQRB517View::OnLoadMachinePreset() { OnMachinePreset(PRESET_MODE_LOAD); }
void CQRB517View::OnSaveMachinePreset() { OnMachinePreset(PRESET_MODE_SAVE); }
void CQRB517View::OnDeleteMachinePreset() { OnMachinePreset(PRESET_MODE_DELETE); }
void CQRB517View::OnLoadPcPreset() { OnLoadPresetFile(); }
void CQRB517View::OnLoadAllPresets() { OnLoadAllPresetsFile(); }
void CQRB517View::OnSavePcPreset() { OnSavePresetFile(); }
void CQRB517View::OnSaveAllPresets() { Transfers().ReadAllPresetsToFile(); }

// Only a file in the program's own folder is opened (never one of the
// folder the program was started from), and only when it is there.
void CQRB517View::OnHelp() {
  const bool chinese = g_bChinese != 0;
  const std::string& path = chinese ? g_szHelpFileCN : g_szHelpFileEN;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    const QUrl file = QUrl::fromLocalFile(QString::fromStdString(path));
    if (GetUrlOpener().Open(file.toString().toStdString())) return;
  }
  ShowMessageBox(LangText(chinese, Zh(kHelpMissingCn), En(kHelpMissingEn)), LangText(chinese, Zh("帮助"), En("Help")),
                 MB_QUIT, 0, window());
}

void CQRB517View::OnAbout() {
  CVersionDlg dialog(window());
  dialog.DoModal();
}

void CQRB517View::OnMinimize() { window()->showMinimized(); }

// ---- The title when the work area changes ---------------------------------------------

void CQRB517View::WatchWorkArea() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { OnSettingChange(kSettingWorkArea); });
  }
}

void CQRB517View::OnSettingChange(UINT setting) {
  if (setting != kSettingWorkArea && setting != kSettingUnnamed) return;
  UpdateTitleAndPaths();
  window()->update();
}

// ---- The communication monitor --------------------------------------------------------

void CQRB517View::CreateMonitor() {
  if (m_pLockDataDlg) return;
  m_pLockDataDlg = new CLockDataDlg(this);
  m_pLockDataDlg->Create();
  g_pLockDataDlg = m_pLockDataDlg;
}
