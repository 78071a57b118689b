/*
 * Carries out the view's preset-file commands. A dialog flow goes through AskPath, which reloads
 * the kind's remembered folder, asks the ChoosePresetFile hook and stores the chosen file's
 * folder, then hands the path to a ...To or ...From method. Loads read and decode the whole file
 * before g_CurPreset, g_Presets or g_SysData change, then change them and run the view's follow-up
 * hooks in one hold of g_csSendQueue. Saves pack under that lock and write the file once it is
 * released.
 */
#include "model/PresetFileCommands.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "model/DataDefine.h"
#include "model/FixedText.h"
#include "model/IShellServices.h"
#include "model/KTV_Data.h"
#include "model/LangText.h"
#include "platform/ForcedExtensionPath.h"
#include "platform/KnownFolders.h"
#include "platform/SettingsStore.h"

std::string g_strAllPresetsPath;

namespace {

// Per-kind strings: the settings value that stores the kind's folder, the dialog filter and
// extension, and the save and read error texts in English and Chinese.
struct KindTexts {
  const char* folderValue;
  const char* filter;
  const char* extension;
  const char* saveErrorEn;
  const char* saveErrorCn;
  const char* readErrorEn;
  const char* readErrorCn;
};

// A nullptr answer marks a kind with no folder, dialog or error texts, such as 0, and callers use
// that as their validity test. The tables are function statics, built on the first call.
const KindTexts* TextsOf(int kind) {
  static const KindTexts kPreset{
      "File_Path",         g_strPresetFilter,           g_strPresetExt,   "Save presets file error!",
      "保存场景文件错误!", "Read presets file  error!", "读场景文件错误!"};
  static const KindTexts kAll{"AllFile_Path",
                              g_strAllFilter,
                              g_strAllExt,
                              "Save all presets file error!",
                              "保存整机场景文件错误!",
                              "Read all presets file error!",
                              "读整机场景文件错误!"};
  static const KindTexts kMap{"Map_Path",          g_strMapFilter,           g_strMapExt,      "Save output map error!",
                              "保存输出配置错误!", "Read output map error!", "读输出配置错误!"};
  static const KindTexts kFirmware{"Hex", "", "", "", "", "", ""};
  switch (kind) {
    case FILE_KIND_PRESET: return &kPreset;
    case FILE_KIND_ALL_PRESETS: return &kAll;
    case FILE_KIND_OUTPUT_MAP: return &kMap;
    case FILE_KIND_FIRMWARE: return &kFirmware;
    default: return nullptr;
  }
}

bool IsFolderKind(int kind) { return TextsOf(kind) != nullptr; }

// Only '/' counts as a separator: "/a/b.qjas" gives 3, and a name with no slash gives 0.
std::string::size_type FileNameStart(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Returns the folder without its trailing slash: "/a/b.qjas" gives "/a", "/b.qjas" keeps the root
// as "/", and a bare name gives an empty folder.
std::string ParentFolder(const std::string& path) {
  const auto start = FileNameStart(path);
  if (start == 0) return std::string();
  if (start == 1) return "/";
  return path.substr(0, start - 1);
}

}  // namespace

std::string PresetFileSaveErrorText(int kind) {
  const KindTexts* texts = TextsOf(kind);
  if (texts == nullptr) return std::string();
  return LangText(Zh(texts->saveErrorCn), En(texts->saveErrorEn));
}

std::string PresetFileReadErrorText(int kind) {
  const KindTexts* texts = TextsOf(kind);
  if (texts == nullptr) return std::string();
  return LangText(Zh(texts->readErrorCn), En(texts->readErrorEn));
}

CPresetFileCommands::CPresetFileCommands() = default;
CPresetFileCommands::~CPresetFileCommands() = default;

// ---- Hooks' defaults ---------------------------------------------------------------

std::optional<std::string> CPresetFileCommands::ChoosePresetFile(const PresetFileDialogRequest&) {
  return std::nullopt;  // no window to ask in
}

int CPresetFileCommands::ShowFileMessage(const std::string& text, UINT type, int displayCode) {
  return ShellMessageBox(text, type, displayCode);
}

// ---- Names --------------------------------------------------------------------------

std::string CPresetFileCommands::AddFileExtension(const std::string& path, int kind) {
  const KindTexts* texts = TextsOf(kind);
  return texts == nullptr ? path : ForcedExtensionPath(path, texts->extension);
}

// Cuts at the last dot unless that dot begins the name: "/x/show.v2.qjas" gives "show.v2", and
// ".qjas" stays whole.
std::string CPresetFileCommands::FileTitle(const std::string& path) {
  std::string name = path.substr(FileNameStart(path));
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// The lock is free again when the name shows.
void CPresetFileCommands::SetPresetName(const std::string& text) { ShowPresetNameText(TakePresetName(text)); }

// The form shows what the image holds, which is what the device is sent:
// the title's characters the device can store, never half of one.
std::string CPresetFileCommands::TakePresetName(const std::string& text) {
  // DeviceNameFrom cuts the text to the characters the device can store, within
  // PRESET_NAME_FROM_FILE_MAX bytes; when nothing is left, the default name is written instead.
  const std::string name = DeviceNameFrom(text, PRESET_NAME_FROM_FILE_MAX);
  CCriticalSectionGuard lock(g_csSendQueue);
  // The name is written into the image's fixed field and then read back from it, so
  // g_strPresetName holds exactly the stored bytes, including any cut.
  WriteTextField(g_CurPreset.abyName, PRESET_NAME_SIZE, name.empty() ? g_strDefaultPresetName : name);
  g_strPresetName = BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE);
  // Marks the name to be sent to the device.
  g_bNameChanged = 1;
  return PresetNameAsShown(g_strPresetName);
}

// ---- Folders ------------------------------------------------------------------------

BOOL CPresetFileCommands::PathIsMissing(const std::string& path) {
  // The error_code overload keeps is_directory from throwing: an unreadable, missing or non-folder
  // path counts as missing, and so does the empty string.
  std::error_code error;
  return path.empty() || !std::filesystem::is_directory(path, error) ? TRUE : FALSE;
}

// FILE_KIND_FIRMWARE uses the shared firmware folder once ShareFirmwareFolder has given one.
// Otherwise the kind indexes m_astrFolder unchecked, so it must lie between 0 and
// FILE_KIND_FIRMWARE.
std::string& CPresetFileCommands::FolderText(int kind) {
  if (kind == FILE_KIND_FIRMWARE && m_pFirmwareFolder) return *m_pFirmwareFolder;
  return m_astrFolder[static_cast<std::size_t>(kind)];
}

const std::string& CPresetFileCommands::FolderText(int kind) const {
  return const_cast<CPresetFileCommands*>(this)->FolderText(kind);
}

// A missing key is made with every folder at My Documents; false then, as
// there is nothing stored to read.
bool CPresetFileCommands::OpenFolderKey(CSettingsStore& store) {
  if (store.HasKey(PC_FILE_KEY)) return true;
  const std::string documents = MyDocumentsFolder();
  // Each kind from FILE_KIND_PRESET to FILE_KIND_FIRMWARE has texts, so folderValue is read
  // without a null check. The in-memory folders are reset along with the stored ones.
  for (int kind = FILE_KIND_PRESET; kind <= FILE_KIND_FIRMWARE; ++kind) {
    FolderText(kind) = documents;
    store.SetString(PC_FILE_KEY, TextsOf(kind)->folderValue, documents);
  }
  return false;
}

// A known kind gets TRUE in each case. A key that was just made leaves the folder at My Documents;
// a stored folder that exists is taken; anything else becomes My Documents and is stored back.
BOOL CPresetFileCommands::LoadFileFolder(int kind) {
  const KindTexts* texts = TextsOf(kind);
  if (texts == nullptr) return FALSE;
  CSettingsStore store;
  if (!OpenFolderKey(store)) return TRUE;
  const auto folder = store.GetString(PC_FILE_KEY, texts->folderValue);
  if (folder && !PathIsMissing(*folder)) {
    FolderText(kind) = *folder;
    return TRUE;
  }
  FolderText(kind) = MyDocumentsFolder();
  store.SetString(PC_FILE_KEY, texts->folderValue, FolderText(kind));
  return TRUE;
}

// Kind 0 has no texts but still passes this check, and it goes no further than making sure the key
// exists. Any other kind without texts gives FALSE.
BOOL CPresetFileCommands::SaveFileFolder(int kind) {
  const KindTexts* texts = TextsOf(kind);
  if (texts == nullptr && kind != 0) return FALSE;
  CSettingsStore store;
  if (!OpenFolderKey(store) || kind == 0) return TRUE;
  // A failed write turns the folder into My Documents and stores that once more; TRUE is returned
  // either way.
  if (!store.SetString(PC_FILE_KEY, texts->folderValue, FolderText(kind))) {
    FolderText(kind) = MyDocumentsFolder();
    store.SetString(PC_FILE_KEY, texts->folderValue, FolderText(kind));
  }
  return TRUE;
}

std::string CPresetFileCommands::GetFileFolder(int kind) const {
  return IsFolderKind(kind) ? FolderText(kind) : std::string();
}

void CPresetFileCommands::SetFileFolder(int kind, const std::string& folder) {
  if (IsFolderKind(kind)) FolderText(kind) = folder;
}

// ---- Dialog flows -------------------------------------------------------------------

std::optional<std::string> CPresetFileCommands::AskPath(int kind, bool save, bool readFirst) {
  const KindTexts* texts = TextsOf(kind);
  // The folder is reloaded first, so the dialog opens where the last file of this kind was chosen,
  // or at My Documents when that folder is gone.
  LoadFileFolder(kind);
  PresetFileDialogRequest request;
  request.save = save;
  request.kind = kind;
  request.folder = FolderText(kind);
  request.filter = texts->filter;
  request.extension = texts->extension;
  request.readFirst = readFirst;
  std::optional<std::string> path = ChoosePresetFile(request);
  if (!path || path->empty()) return std::nullopt;
  // Only a save forces the kind's extension; a load opens the path exactly as chosen.
  if (save) *path = AddFileExtension(*path, kind);
  // The folder is remembered as soon as a file was chosen, whatever follows.
  SetFileFolder(kind, ParentFolder(*path));
  SaveFileFolder(kind);
  return path;
}

BOOL CPresetFileCommands::SavePresetFile(bool readFirst) {
  // Set for the whole save, so each box the save shows through FileMessage carries
  // MSGBOX_READ_FIRST, and cleared afterward whatever the result.
  m_nReadFirstBoxes = readFirst ? MSGBOX_READ_FIRST : 0;
  const auto path = AskSavePath(FILE_KIND_PRESET, readFirst);
  const BOOL saved = path ? SavePresetFileTo(*path, FileTitle(*path)) : FALSE;
  m_nReadFirstBoxes = 0;
  return saved;
}

BOOL CPresetFileCommands::LoadPresetFile() {
  const auto path = AskPath(FILE_KIND_PRESET, false);
  if (!path) return FALSE;
  return LoadPresetFileFrom(*path, FileTitle(*path));
}

BOOL CPresetFileCommands::AskAllPresetsFile() {
  // Uses a save dialog but not AskSavePath: nothing is written here, so there is no refusal check
  // and no recheck after the dialog.
  const auto path = AskPath(FILE_KIND_ALL_PRESETS, true);
  if (!path) return FALSE;
  g_strAllPresetsPath = *path;
  return TRUE;
}

BOOL CPresetFileCommands::WriteAllPresetsFile() { return WriteAllPresetsFileTo(g_strAllPresetsPath); }

BOOL CPresetFileCommands::LoadAllPresetsFile() {
  const auto path = AskPath(FILE_KIND_ALL_PRESETS, false);
  if (!path) return FALSE;
  return LoadAllPresetsFileFrom(*path);
}

BOOL CPresetFileCommands::SaveOutputMapFile() {
  const auto path = AskSavePath(FILE_KIND_OUTPUT_MAP);
  if (!path) return FALSE;
  return SaveOutputMapFileTo(*path);
}

// The file dialog, and its answer judged again: it may have stayed open
// while the device's data were read. A read under way refuses the save; a
// read that brought the device's data asks whether to save those, and the
// answer to that is judged again the same way.
std::optional<std::string> CPresetFileCommands::AskSavePath(int kind, bool readFirst) {
  if (RefuseSaveToFile(kind)) return std::nullopt;
  // This is the count before the dialog opens; a different count afterward means the device's data
  // replaced the program's while the dialog was open.
  unsigned taken = DeviceDataTaken();
  const auto path = AskPath(kind, true, readFirst);
  if (!path) return std::nullopt;
  // The confirmation box can also stay open across a read. With taken 3, the dialog returns at 4,
  // the user says yes and taken becomes 4; a read during that question makes the count 5, and the
  // question comes again.
  for (;;) {
    if (RefuseSaveToFile(kind)) return std::nullopt;
    const unsigned now = DeviceDataTaken();
    if (now == taken) return path;
    if (!ConfirmSaveOfDeviceData(*path)) return std::nullopt;
    taken = now;
  }
}

bool CPresetFileCommands::ConfirmSaveOfDeviceData(const std::string& path) {
  std::string name;
  {
    // Only the name is read under the lock; the box is shown after the lock is released, so the
    // lock is not held while the box waits for an answer.
    CCriticalSectionGuard lock(g_csSendQueue);
    name = BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE);
  }
  const std::string file = FileTitle(path);
  const std::string question =
      LangText(Zh("文件对话框打开期间已读入设备的数据：软件现在保存的是设备的场景“" + name +
                  "”，而不是选择保存时的数据。是否仍保存为“" + file + "”?"),
               En("While the file dialog was open, the device's data were read in: the program now holds the "
                  "device's preset \"" +
                  name + "\", not what it held when you chose to save. Save it as \"" + file + "\" all the same?"));
  return FileMessage(question, MSGBOX_TYPE_YESNO) == MSGBOX_ANSWER_YES;
}

BOOL CPresetFileCommands::LoadOutputMapFile() {
  // Unlike ReadOutputMapFile, this puts the map into the roles and crossovers at once, with no
  // window refresh and no send.
  const std::optional<OutputMapContent> map = ReadOutputMapFile();
  if (!map) return FALSE;
  TakeOutputMap(*map);
  return TRUE;
}

std::optional<OutputMapContent> CPresetFileCommands::ReadOutputMapFile() {
  const auto path = AskPath(FILE_KIND_OUTPUT_MAP, false);
  if (!path) return std::nullopt;
  return ReadOutputMapFileFrom(*path);
}

// ---- Reading and writing -----------------------------------------------------------

int CPresetFileCommands::FileMessage(const std::string& text, UINT type) {
  return ShowFileMessage(text, type | m_nReadFirstBoxes, LangPromptCode());
}

void CPresetFileCommands::ReportReadError(int kind) { FileMessage(PresetFileReadErrorText(kind), MSGBOX_TYPE_OK); }

void CPresetFileCommands::ReportSaveError(int kind) { FileMessage(PresetFileSaveErrorText(kind), MSGBOX_TYPE_OK); }

BOOL CPresetFileCommands::ReadFileOf(int kind, const std::string& path, std::vector<BYTE>& bytes) {
  std::string error;
  // The reader's own error text is not shown; the user sees the kind's generic read error.
  if (ReadPresetFileBytes(path, PRESET_FILE_MAX_SIZE, bytes, error)) return TRUE;
  ReportReadError(kind);
  return FALSE;
}

BOOL CPresetFileCommands::WriteFileOf(int kind, const std::string& path, const std::vector<BYTE>& bytes) {
  std::string error;
  if (WritePresetFileBytes(path, bytes, error)) return TRUE;
  ReportSaveError(kind);
  return FALSE;
}

// The two packs and the copy taken between them must share one hold of g_csSendQueue, so no other
// holder of the lock sees the image in its file form.
PresetImage CPresetFileCommands::PackCurrentForFile() {
  CKTV_Data* model = GetModelRoot();
  if (model == nullptr) return g_CurPreset;
  // The effect block packs the image's own effect record unless it was
  // edited, so a file loaded and saved again keeps its effect record.
  model->PackImage(TRUE);
  const PresetImage image = g_CurPreset;
  // The image goes on holding what the device has: glide steps, not targets.
  model->PackImage(FALSE);
  return image;
}

BOOL CPresetFileCommands::SavePresetFileTo(const std::string& path, const std::string& title) {
  // Checked again because this can be called with a path already chosen, without going through
  // AskSavePath.
  if (RefuseSaveToFile(FILE_KIND_PRESET)) return FALSE;
  std::vector<BYTE> bytes;
  {
    CCriticalSectionGuard lock(g_csSendQueue);
    // Packing and encoding happen inside the hold; the file is written after the lock is released.
    bytes = EncodePresetFile(PackCurrentForFile());
  }
  if (!WriteFileOf(FILE_KIND_PRESET, path, bytes)) return FALSE;
  std::string shown;
  {
    // The new name and the clean image in one hold: a sync pass between
    // them would find the image dirty and rename it "Custom".
    CCriticalSectionGuard lock(g_csSendQueue);
    shown = TakePresetName(title);
    g_bPresetDirty = 0;
  }
  ShowPresetNameText(shown);
  return TRUE;
}

BOOL CPresetFileCommands::LoadPresetFileFrom(const std::string& path, const std::string& title) {
  // Admission is asked before the file is read: on a refusal the user has already been told why,
  // and nothing is read. The returned sender is kept until the function ends.
  const std::unique_ptr<IDeviceLoadSend> send = AdmitLoadToDevice(FILE_KIND_PRESET);
  if (!send) return FALSE;
  std::vector<BYTE> bytes;
  if (!ReadFileOf(FILE_KIND_PRESET, path, bytes)) return FALSE;
  PresetImage image;
  if (!DecodePresetFile(bytes, image)) {
    ReportReadError(FILE_KIND_PRESET);
    return FALSE;
  }
  std::string shown;
  {
    CCriticalSectionGuard lock(g_csSendQueue);
    g_bPresetDirty = 0;
    g_CurPreset = image;
    FixTweeterCrossover();
    if (CKTV_Data* model = GetModelRoot()) model->LoadImage(&g_CurPreset, CKTV_Data::PRESET_NONE);
    RefreshOutputsAfterLoad();
    // The name is set before SendLoaded queues the transfer, within the same hold.
    shown = TakePresetName(title);
    send->SendLoaded();
    RebuildLinkGroupsAfterLoad();
    CheckMapLockAfterLoad();
    g_OutCopySource.Reset();
  }
  ShowPresetNameText(shown);
  return TRUE;
}

BOOL CPresetFileCommands::WriteAllPresetsFileTo(const std::string& path) {
  auto content = std::make_unique<AllPresetsContent>();
  {
    CCriticalSectionGuard lock(g_csSendQueue);
    // Every stored preset, the current image packed for a file, and the system tail are taken in
    // one hold, so they match one another.
    std::copy(std::begin(g_Presets), std::end(g_Presets), content->presets.begin());
    content->current = PackCurrentForFile();
    content->tail = MakeSystemTail(g_SysData);
  }
  return WriteFileOf(FILE_KIND_ALL_PRESETS, path, EncodeAllPresetsFile(*content));
}

// The file's current input is replaced when it is one listed for its arrangement (0: channels 0
// and 2; 1: channel 0; 2: channel 2) and IsFileInputChannel accepts the program's channel. For
// example, arrangement 1 with file channel 0 gives g_nCurInCh if that holds; any other arrangement
// keeps the file's.
void CPresetFileCommands::FixInputChannelAfterAllLoad() {
  const int channel = g_SysData[SYS_CUR_INPUT];
  bool replace = false;
  switch (g_SysData[SYS_INPUT_ARRANGEMENT]) {
    case 0: replace = channel == 0 || channel == 2; break;
    case 1: replace = channel == 0; break;
    case 2: replace = channel == 2; break;
    default: break;
  }
  if (replace && IsFileInputChannel(g_nCurInCh)) g_SysData[SYS_CUR_INPUT] = static_cast<BYTE>(g_nCurInCh);
}

BOOL CPresetFileCommands::LoadAllPresetsFileFrom(const std::string& path) {
  const std::unique_ptr<IDeviceLoadSend> send = AdmitLoadToDevice(FILE_KIND_ALL_PRESETS);
  if (!send) return FALSE;
  std::vector<BYTE> bytes;
  if (!ReadFileOf(FILE_KIND_ALL_PRESETS, path, bytes)) return FALSE;
  auto content = std::make_unique<AllPresetsContent>();
  if (!DecodeAllPresetsFile(bytes, *content)) {
    ReportReadError(FILE_KIND_ALL_PRESETS);
    return FALSE;
  }
  TakeAllPresets(*content, *send);
  ShowCurrentPresetNameAfterLoad();
  return TRUE;
}

void CPresetFileCommands::TakeAllPresets(const AllPresetsContent& content, IDeviceLoadSend& send) {
  CCriticalSectionGuard lock(g_csSendQueue);
  g_bPresetDirty = 0;
  std::copy(content.presets.begin(), content.presets.end(), std::begin(g_Presets));
  g_CurPreset = content.current;
  // The file's name goes to the device after its batch.
  g_bNameChanged = 1;
  ApplySystemTail(content.tail, g_SysData);
  // The file's threshold is taken as its edit is: with its copy, without
  // which the device is sent 0 in its place.
  g_SysData[SYS_BYTE11_COPY] = g_SysData[11];
  // The last two outputs take no role from the file, just as they take none from a map.
  g_SysData[SYS_OUT_ROLES + 6] = 0;
  g_SysData[SYS_OUT_ROLES + 7] = 0;
  if (CKTV_Data* model = GetModelRoot()) model->LoadImage(&g_CurPreset, CKTV_Data::PRESET_NONE);
  // Runs before g_nCurInCh is read back from the system data, so it still sees the program's
  // channel from before the load.
  FixInputChannelAfterAllLoad();

  RefreshInputSourceAfterLoad();
  g_nCurInCh = g_SysData[SYS_CUR_INPUT];
  g_nInMode = g_SysData[SYS_INPUT_MODE];
  // A source the file's input cannot take goes to the device as none.
  g_SysData[SYS_INPUT_SOURCE] = g_InputSourceTable.TakeSelection(g_nCurInCh, g_nInMode, g_SysData[SYS_INPUT_SOURCE]);
  SelectSourceModeAfterLoad(g_SysData[SYS_CUR_INPUT]);
  RefreshOutputsAfterLoad();
  RestoreSpeakerRoles(FALSE);  // the file's roles replace the device's: the map lock goes
  // The transfer is queued inside the hold, before the link groups and the map lock are rebuilt.
  send.SendLoaded();
  RebuildLinkGroupsAfterLoad();
  CheckMapLockAfterLoad();
  g_OutCopySource.Reset();
}

BOOL CPresetFileCommands::SaveOutputMapFileTo(const std::string& path) {
  if (RefuseSaveToFile(FILE_KIND_OUTPUT_MAP)) return FALSE;
  OutputMapContent content;
  {
    CCriticalSectionGuard lock(g_csSendQueue);
    if (CKTV_Data* model = GetModelRoot()) model->GetOutCrossovers();
    std::memcpy(content.roles.data(), g_SysData + SYS_OUT_ROLES, OUT_CHANNEL_COUNT);
    std::copy(std::begin(g_OutXover), std::end(g_OutXover), content.xover.begin());
  }
  return WriteFileOf(FILE_KIND_OUTPUT_MAP, path, EncodeOutputMapFile(content));
}

BOOL CPresetFileCommands::LoadOutputMapFileFrom(const std::string& path) {
  const std::optional<OutputMapContent> map = ReadOutputMapFileFrom(path);
  if (!map) return FALSE;
  TakeOutputMap(*map);
  return TRUE;
}

std::optional<OutputMapContent> CPresetFileCommands::ReadOutputMapFileFrom(const std::string& path) {
  std::vector<BYTE> bytes;
  if (!ReadFileOf(FILE_KIND_OUTPUT_MAP, path, bytes)) return std::nullopt;
  OutputMapContent content;
  if (!DecodeOutputMapFile(bytes, content)) {
    ReportReadError(FILE_KIND_OUTPUT_MAP);
    return std::nullopt;
  }
  // The last two outputs take no role from a map.
  content.roles[6] = 0;
  content.roles[7] = 0;
  return content;
}

void CPresetFileCommands::TakeOutputMap(const OutputMapContent& map) {
  // Only g_SysData and g_OutXover change here; refreshing the windows and sending to the device
  // are left to the caller.
  CCriticalSectionGuard lock(g_csSendQueue);
  std::memcpy(g_SysData + SYS_OUT_ROLES, map.roles.data(), OUT_CHANNEL_COUNT);
  std::copy(map.xover.begin(), map.xover.end(), std::begin(g_OutXover));
}

BOOL CPresetFileCommands::SaveModeFileTo(const std::string& path) {
  ModeFileContent content;
  {
    CCriticalSectionGuard lock(g_csSendQueue);
    content.index = g_ModeData[MODE_DATA_CUR_MODE];
    // An index past the last mode gives FALSE with nothing written; the guard releases the lock on
    // that return.
    if (content.index >= MODE_COUNT) return FALSE;
    std::memcpy(content.record.data(), g_ModeData + content.index * MODE_RECORD_SIZE, MODE_RECORD_SIZE);
  }
  std::string error;
  return WritePresetFileBytes(path, EncodeModeFile(content), error) ? TRUE : FALSE;
}

BOOL CPresetFileCommands::LoadModeFileFrom(const std::string& path) {
  std::vector<BYTE> bytes;
  std::string error;
  if (!ReadPresetFileBytes(path, MODE_FILE_SIZE, bytes, error)) return FALSE;
  ModeFileContent content;
  if (!DecodeModeFile(bytes, content)) return FALSE;
  CCriticalSectionGuard lock(g_csSendQueue);
  // The file's index is recorded as the loaded one, and its record overwrites that slot; the
  // current mode index is left as it was.
  g_ModeData[MODE_DATA_LOADED_INDEX] = content.index;
  std::memcpy(g_ModeData + content.index * MODE_RECORD_SIZE, content.record.data(), MODE_RECORD_SIZE);
  return TRUE;
}
