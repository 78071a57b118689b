// The working preset's name as the form shows it, and what the preset-file
// commands ask of the link: whether a load may go to the device and a save
// may be written now. The batches themselves are link/PresetTransfers.cpp's.
#include "link/LinkView.h"

#include <cstring>

#include "model/FrameBuilders.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/ConnectGlobals.h"
#include "link/FileLoadSend.h"
#include "model/DataDefine.h"
#include "model/FixedText.h"
#include "model/IShellServices.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/PresetFileFormat.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "model/SystemBytes.h"
#include "model/LangText.h"

namespace {

const char* const kSaveWaitsCn = "正在读取设备数据，文件不会包含这些数据，请在数据传输结束后再保存。";
const char* const kSaveWaitsEn =
    "The device's data are still being read: the file would not hold them. Save it when the data transmission has "
    "ended.";

std::string CurrentImageName() {
  CCriticalSectionGuard guard(g_csSendQueue);
  return BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE);
}

// The image's name as the form shows it: "Custom" in the program's language.
std::string CurrentNameShown() { return PresetNameAsShown(CurrentImageName()); }

}  // namespace

// ---- Names ------------------------------------------------------------------------

void CLinkView::ShowPresetName(BOOL flag) {
  ShowPresetNameText(CurrentImageName());
  g_bNameChanged = flag ? 1 : 0;
}

void CLinkView::RefreshPresetName() {
  const std::string name = CurrentImageName();
  ShowPresetNameText(GetSysByte(SYS_CUR_PRESET) == 0 ? PresetNameAsShown(name) : name);
}

std::string CLinkView::CurrentPresetNameShown() const { return CurrentNameShown(); }

void CLinkView::ShowCurrentPresetName() {
  ShowPresetNameText(CurrentNameShown());
  g_bNameChanged = 1;
}

LRESULT CLinkView::OnPresetCustom(WPARAM /*wParam*/, LPARAM /*lParam*/) {
  ShowPresetNameText(PresetNameAsShown(g_strDefaultPresetName));
  g_bNameChanged = 1;
  return 0;
}

// The load marked the name to go with its batch: this only shows it.
void CLinkView::ShowCurrentPresetNameAfterLoad() { ShowPresetNameText(CurrentNameShown()); }

// Before the loaded roles go to the device: the role states follow them and a
// role held twice in the file is dropped, so the device never gets it twice.
// Unless keepLock, the map lock is switched off.
void CLinkView::RestoreSpeakerRoles(BOOL keepLock) {
  SpkRoleReloadFromSysData();
  SpkRoleApplyAll();
  if (!keepLock && g_bMapLock) {
    g_bMapLock = 0;
    ApplyMapLock();
  }
}

void CLinkView::SelectSourceModeAfterLoad(int value) { SelectSourceMode(value, FALSE); }

// ---- Batches ------------------------------------------------------------------------

std::unique_ptr<IDeviceLoadSend> CLinkView::AdmitLoadToDevice(int kind) {
  CDoorPass pass = m_gate.PassDoor(UserSend::FileLoad);
  if (pass.Refused()) return nullptr;
  return std::make_unique<CFileLoadSend>(*this, std::move(pass), kind);
}

BOOL CLinkView::RefuseSaveToFile(int /*kind*/) {
  if (!IsAwaitingDeviceData()) return FALSE;
  ShowMsgBox(LangText(Zh(kSaveWaitsCn), En(kSaveWaitsEn)), MSGBOX_TYPE_OK | ReadFirstBoxes(), LangPromptCode());
  return TRUE;
}
