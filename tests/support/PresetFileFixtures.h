// Helpers of the preset-file suites: a headless view that answers file
// dialogs from a list and records its hooks and message boxes, a sandbox
// with its own folder, settings file and model root, snapshots of every
// image a file load may change, and generators of valid images and files.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/PresetFileCommands.h"
#include "support/PlatformTempDir.h"

// True when another thread could take g_csSendQueue right now.
bool PresetFileSendQueueFree();

struct PresetFileBox {
  std::string text;
  UINT type = 0;
  int displayCode = 0;
  bool lockFree = false;  // g_csSendQueue was free while the box was up
};

class CPresetFileTestView : public CPresetFileCommands {
public:
  // Next dialog answers; an empty optional is a cancel. With none left the
  // dialog is cancelled.
  std::deque<std::optional<std::string>> answers;
  std::vector<PresetFileDialogRequest> requests;
  std::vector<PresetFileBox> boxes;
  // Hooks in call order, e.g. "SendLoaded 1", "SelectSourceMode 3".
  std::vector<std::string> calls;
  // Whether each SendLoaded hook ran with g_csSendQueue held by this thread.
  std::vector<bool> sendUnderLock;
  // The link refuses every load to the device (none is admitted).
  bool refuseLoads = false;
  // Boxes and sends check the lock from another thread (slow in long loops).
  bool checkLock = true;

  void RecordSendLoaded(int kind);

protected:
  std::optional<std::string> ChoosePresetFile(const PresetFileDialogRequest& request) override;
  int ShowFileMessage(const std::string& text, UINT type, int displayCode) override;
  // Each send records "SendLoaded <kind>" and whether it ran under the lock.
  std::unique_ptr<IDeviceLoadSend> AdmitLoadToDevice(int kind) override;
  void ShowPresetNameText(const std::string& display) override { calls.push_back("ShowName " + display); }
  void RefreshInputSourceAfterLoad() override { calls.push_back("RefreshInputSource"); }
  void SelectSourceModeAfterLoad(int value) override { calls.push_back("SelectSourceMode " + std::to_string(value)); }
  void RefreshOutputsAfterLoad() override { calls.push_back("RefreshOutputs"); }
  void RestoreSpeakerRoles(BOOL keepLock) override {
    calls.push_back("RestoreSpeakerRoles " + std::to_string(keepLock));
  }
  void RebuildLinkGroupsAfterLoad() override { calls.push_back("RebuildLinkGroups"); }
  void CheckMapLockAfterLoad() override { calls.push_back("CheckMapLock"); }
  void ShowCurrentPresetNameAfterLoad() override { calls.push_back("ShowCurrentPresetName"); }
};

// Every image and block a file command may change.
struct PresetFileImages {
  PresetImage current{};
  std::array<PresetImage, STORED_PRESET_COUNT> presets{};
  std::array<BYTE, SYS_DATA_SIZE> sys{};
  std::array<CrossoverRecord, OUT_CHANNEL_COUNT> xover{};
  std::array<BYTE, MODE_DATA_SIZE> mode{};

  static PresetFileImages Take();
  bool operator==(const PresetFileImages& other) const;
};

// Fresh device data, its own folder as HOME and settings file, a model root
// and a headless view wired to it. Restores the environment when it ends.
class PresetFileWorld {
public:
  PresetFileWorld();
  ~PresetFileWorld();
  PresetFileWorld(const PresetFileWorld&) = delete;
  PresetFileWorld& operator=(const PresetFileWorld&) = delete;

  CKTV_Data& Data() { return *m_pData; }
  CPresetFileTestView& View() { return m_view; }
  std::string File(const std::string& name) const { return m_dir.File(name); }
  const std::string& Folder() const { return m_dir.Path(); }

private:
  CPlatformTempDir m_dir;
  CPlatformScopedEnv m_settings;
  CPlatformScopedEnv m_home;
  CPlatformScopedEnv m_config;
  std::unique_ptr<CKTV_Data> m_pData;
  CPresetFileTestView m_view;
};

// Resets the globals the file commands read and write.
void PresetFileResetGlobals();

// A preset image with random but valid records (what a device could hold).
PresetImage PresetFileRandomImage(std::mt19937& rng);
// A valid all-presets file's content with random images and system bytes.
AllPresetsContent PresetFileRandomAll(std::mt19937& rng);
OutputMapContent PresetFileRandomMap(std::mt19937& rng);

std::vector<BYTE> PresetFileReadAll(const std::string& path);
void PresetFileWriteAll(const std::string& path, const std::vector<BYTE>& bytes);
// A counted magic followed by body bytes.
std::vector<BYTE> PresetFileWithMagic(const std::string& magic, const std::vector<BYTE>& body);
