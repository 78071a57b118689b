// The main view's preset-file commands, free of any window code: choose a
// file, remember its folder, read or write it, report failures, and after a
// load refresh the windows and hand what was loaded to the device. The link
// part of the view (CLinkView) derives from this class and the Qt view from
// that; what the commands need of the windows are the virtual hooks below,
// which tests implement headless.
//
// Loads read and check the whole file before any image changes; single and
// all-presets loads then hold g_csSendQueue until the follow-up steps (the
// transfer to the device included) are queued. Saves pack the model under
// the same lock, write outside it, through a temporary file and a rename.
// The working preset's new name, its marks and its batch change in one hold
// of the lock; the name and message boxes are shown only once it is free.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "model/DeviceLoadSend.h"
#include "model/PresetFileFormat.h"
#include "platform/WinTypes.h"

class CKTV_Data;
class CSettingsStore;

// File dialog texts.
inline constexpr const char* g_strPresetFilter = "Data File (*.qjas)|*.qjas||";
inline constexpr const char* g_strAllFilter = "Data File (*.qjaa)|*.qjaa||";
inline constexpr const char* g_strMapFilter = "Data File (*.qjac)|*.qjac||";
inline constexpr const char* g_strPresetExt = "qjas";
inline constexpr const char* g_strAllExt = "qjaa";
inline constexpr const char* g_strMapExt = "qjac";

// The path chosen for an all-presets file, kept until the stored presets
// have been read from the device and the file can be written.
extern std::string g_strAllPresetsPath;

// Where the chosen folders are remembered.
inline constexpr const char* PC_FILE_KEY = "Software\\MQ-T3_1.exe\\PC_File";

// Longest preset name taken from a file name, in the device's (GBK) bytes.
constexpr int PRESET_NAME_FROM_FILE_MAX = 13;

// Error texts of each kind (both languages); the right one for g_bChinese.
std::string PresetFileSaveErrorText(int kind);
std::string PresetFileReadErrorText(int kind);

// What a file dialog is asked for.
struct PresetFileDialogRequest {
  bool save = false;  // a save dialog asks before overwriting and accepts new names
  int kind = FILE_KIND_PRESET;
  std::string folder;     // initial folder
  std::string fileName;   // initial file name (empty: none)
  std::string filter;     // classic form: "Data File (*.qjas)|*.qjas||"
  std::string extension;  // the kind's extension, without the dot
  // The dialog opens right after an answer and takes no input for its
  // first second (see FileDialogRequest).
  bool readFirst = false;
};

class CPresetFileCommands {
public:
  CPresetFileCommands();
  virtual ~CPresetFileCommands();
  CPresetFileCommands(const CPresetFileCommands&) = delete;
  CPresetFileCommands& operator=(const CPresetFileCommands&) = delete;

  // The model root the files are packed from and unpacked into (the
  // document's). Without one, only the images are read and written. A
  // derived view that keeps the model root itself overrides GetModelRoot.
  void SetModelRoot(CKTV_Data* model) { m_pModel = model; }
  virtual CKTV_Data* GetModelRoot() const { return m_pModel; }

  // ---- Commands: TRUE on success; a cancelled dialog returns FALSE quietly.
  BOOL OnSavePresetFile() { return SavePresetFile(); }
  // `readFirst`: its file dialog opens right after an answer (the exit's
  // save question), so it reads first, and so do the boxes the save shows
  // right after the dialog's answer (a refusal, a question, its error).
  BOOL SavePresetFile(bool readFirst = false);
  BOOL OnLoadPresetFile() { return LoadPresetFile(); }
  BOOL LoadPresetFile();
  // Asks for the all-presets file's path (into g_strAllPresetsPath); the
  // file is written by WriteAllPresetsFile once the device data is in.
  BOOL AskAllPresetsFile();
  BOOL WriteAllPresetsFile();
  BOOL OnLoadAllPresetsFile() { return LoadAllPresetsFile(); }
  BOOL LoadAllPresetsFile();
  BOOL SaveOutputMapFile();
  // Fills the roles (g_SysData 16-23) and g_OutXover from a chosen file.
  BOOL LoadOutputMapFile();
  // The map of a chosen file, read and checked; nothing changes (the
  // output page applies it to the outputs and sends it). Nothing when the
  // dialog was cancelled or the file is bad (its error shown).
  std::optional<OutputMapContent> ReadOutputMapFile();

  // ---- The same without a dialog, for a path already chosen. The title
  // is the name the working preset takes.
  BOOL SavePresetFileTo(const std::string& path, const std::string& title);
  BOOL LoadPresetFileFrom(const std::string& path, const std::string& title);
  BOOL WriteAllPresetsFileTo(const std::string& path);
  BOOL LoadAllPresetsFileFrom(const std::string& path);
  BOOL SaveOutputMapFileTo(const std::string& path);
  BOOL LoadOutputMapFileFrom(const std::string& path);
  std::optional<OutputMapContent> ReadOutputMapFileFrom(const std::string& path);
  // The roles (the last two outputs have none) and crossovers of a map.
  void TakeOutputMap(const OutputMapContent& map);
  // The mode file (nothing in the program offers it): the current mode's
  // record, and back into the record its index names.
  BOOL SaveModeFileTo(const std::string& path);
  BOOL LoadModeFileFrom(const std::string& path);

  // ---- Remembered folders (kinds 1-4: single presets, all presets, output
  // maps, firmware), from and to the settings store. A missing key is made
  // with every folder at My Documents; a value that cannot be read or names
  // no folder gives My Documents, which is written back; a failed write is
  // tried once more with My Documents. Kind 0 of SaveFileFolder only makes
  // sure the key exists. Paths have no length limit.
  BOOL LoadFileFolder(int kind);
  BOOL SaveFileFolder(int kind);
  // Nonzero unless `path` exists and is a folder.
  static BOOL PathIsMissing(const std::string& path);
  // The firmware folder lives elsewhere (the link's); kind 4 reads and
  // writes it there from now on.
  void ShareFirmwareFolder(std::string* folder) { m_pFirmwareFolder = folder; }
  std::string GetFileFolder(int kind) const;
  void SetFileFolder(int kind, const std::string& folder);

  // ---- Names.
  // The file a save of the kind writes: the path with its kind's extension
  // forced, as the file dialog's question names it (ForcedExtensionPath).
  static std::string AddFileExtension(const std::string& path, int kind);
  // The file name without folder and without its last extension.
  static std::string FileTitle(const std::string& path);

  // The working preset's name from a text (a file title): the characters
  // the device can store, at most 13 GBK bytes ("Custom" when none are
  // left); the form shows exactly what the device is sent. Sets
  // g_bNameChanged.
  virtual void SetPresetName(const std::string& text);

protected:
  // ---- Hooks the view implements.
  // The file dialog: the chosen absolute path, or nothing when cancelled.
  virtual std::optional<std::string> ChoosePresetFile(const PresetFileDialogRequest& request);
  // The application's message box; returns the button pressed.
  virtual int ShowFileMessage(const std::string& text, UINT type, int displayCode);
  // Before a load of a preset file of `kind` (single preset or all
  // presets), which goes to the device: what will send it once it is in
  // the program, or nothing (the user told why) when the link refuses it
  // now, as while the device's data are read, whose replies would land over
  // the file's. Without a device the file loads into the program alone.
  virtual std::unique_ptr<IDeviceLoadSend> AdmitLoadToDevice(int kind) = 0;
  // Before a file of `kind` is written from what the program holds: TRUE
  // (the user told why) when the program does not hold all of it, as while
  // the device's data are read: the file would keep the device's name over
  // the program's own values. Nothing is asked or written then. Without a
  // link the program holds all it has.
  virtual BOOL RefuseSaveToFile(int /*kind*/) { return FALSE; }
  // Counts the times the link gave the program the device's data in place
  // of what it held (a read of the device or of a stored preset brought in):
  // a save whose file dialog was open across one asks again, since the file
  // would hold the device's data under the name chosen for the program's.
  virtual unsigned DeviceDataTaken() const { return 0; }
  // MSGBOX_READ_FIRST while a save whose dialog opened right after an answer
  // runs (its boxes open right after one too), else 0: for the view's boxes
  // of the save, as its refusal.
  UINT ReadFirstBoxes() const { return m_nReadFirstBoxes; }
  // The name button and edit show the working preset's name.
  virtual void ShowPresetNameText(const std::string& display) = 0;
  // Window refreshes of the load follow-ups, in the order they are called.
  // Each one is the view's to give (a page left stale after a load would let
  // a click send an old value), so none has a default.
  virtual void RefreshInputSourceAfterLoad() = 0;
  virtual void SelectSourceModeAfterLoad(int value) = 0;
  virtual void RefreshOutputsAfterLoad() = 0;
  // The role states follow the roles just loaded; unless keepLock, the map
  // lock is switched off.
  virtual void RestoreSpeakerRoles(BOOL keepLock) = 0;
  virtual void RebuildLinkGroupsAfterLoad() = 0;
  virtual void CheckMapLockAfterLoad() = 0;
  // End of an all-presets load, the lock free again: show the image's name
  // (the load has marked it to be sent).
  virtual void ShowCurrentPresetNameAfterLoad() = 0;

private:
  // The save's file dialog was open while the device's data came in: the
  // person is told and asked whether to save what the program holds now.
  bool ConfirmSaveOfDeviceData(const std::string& path);
  // Packs the model for a file (displayed frequencies) and returns the
  // current image as the file keeps it. Caller holds g_csSendQueue.
  PresetImage PackCurrentForFile();
  // SetPresetName's change of the name and marks (takes g_csSendQueue);
  // returns what the form is to show.
  std::string TakePresetName(const std::string& text);
  // The all-presets file into the images, the model and the windows, its
  // transfer queued, in one hold of g_csSendQueue.
  void TakeAllPresets(const AllPresetsContent& content, IDeviceLoadSend& send);
  std::optional<std::string> AskPath(int kind, bool save, bool readFirst = false);
  // A save's file, asked and judged again after its dialog (nothing: refused
  // or given up).
  std::optional<std::string> AskSavePath(int kind, bool readFirst = false);
  // The file commands' boxes, read first while ReadFirstBoxes says so.
  int FileMessage(const std::string& text, UINT type);
  BOOL ReadFileOf(int kind, const std::string& path, std::vector<BYTE>& bytes);
  BOOL WriteFileOf(int kind, const std::string& path, const std::vector<BYTE>& bytes);
  void ReportReadError(int kind);
  void ReportSaveError(int kind);
  void FixInputChannelAfterAllLoad();
  std::string& FolderText(int kind);
  const std::string& FolderText(int kind) const;
  bool OpenFolderKey(CSettingsStore& store);

  CKTV_Data* m_pModel = nullptr;
  std::array<std::string, FILE_KIND_FIRMWARE + 1> m_astrFolder;
  std::string* m_pFirmwareFolder = nullptr;
  UINT m_nReadFirstBoxes = 0;
};
