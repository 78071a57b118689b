// The view's part of the firmware update: the file it loads and checks on
// the window thread before the update's link opens, and where the file is
// remembered. The steps themselves are the exchange's
// (link/LinkExchangeFirmware.cpp).
#include "link/LinkView.h"

#include <filesystem>

#include "link/ConnectGlobals.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/ProgressSink.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/Clock.h"
#include "platform/KnownFolders.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"

namespace {

const char* const kUpdateKey = "Software\\MQ-T3_1.exe\\DspMcu";
const char* const kFileErrorCn = "更新文件错误!";
const char* const kFileErrorEn = "Update file error!";

}  // namespace

// ---- File and settings (UI thread) -----------------------------------------------

void CLinkView::ClearUpdateInfo() {
  m_exchange.GetFirmwareUpdate().Clear();
  g_bHasDspImage = 0;
  g_nUpdateSteps = 0;
}

int CLinkView::LoadUpdateFile(int /*unused*/) {
  ClearUpdateInfo();
  g_bUpdateDone = 0;
  CFirmwareFile file;
  if (!file.Read(g_strUpdateFile)) {
    g_strUpdateFile.clear();
    ShowMsgBox(LangText(Zh(kFileErrorCn), En(kFileErrorEn)), MSGBOX_TYPE_OK, LangPromptCode());
    return 0;
  }
  m_exchange.GetFirmwareUpdate().Start(file);
  g_bHasDspImage = file.HasDsp() ? 1 : 0;
  g_nUpdateSteps = file.UpdateSteps();
  SetViewProgressRange(file.ProgressRange());
  return 1;
}

void CLinkView::LoadUpdateFileSettings() {
  CSettingsStore store;
  if (!store.HasKey(kUpdateKey)) {
    if (g_strUpdateFolder.empty()) g_strUpdateFolder = MyDocumentsFolder();
    store.SetString(kUpdateKey, "Name", g_strUpdateFile);
    store.SetString(kUpdateKey, "Path", g_strUpdateFolder);
    return;
  }
  g_strUpdateFile = store.GetString(kUpdateKey, "Name", std::string());
  const std::optional<std::string> folder = store.GetString(kUpdateKey, "Path");
  g_strUpdateFolder = folder && !PathIsMissing(*folder) ? *folder : MyDocumentsFolder();
}

void CLinkView::SaveUpdateFileSettings() {
  CSettingsStore store;
  if (!store.HasKey(kUpdateKey)) return;  // a missing key is not created here
  store.SetString(kUpdateKey, "Name", g_strUpdateFile);
  store.SetString(kUpdateKey, "Path", g_strUpdateFolder);
}
