// libFuzzer target: any bytes as a preset file of each kind the program
// offers (single preset, all presets, output map). A file its
// decoder refuses is refused by the load and changes nothing; a file it takes
// loads into the model root, saves, and the saved file decodes again and
// saves to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/PresetFileCommands.h"
#include "model/PresetFileFormat.h"
#include "model/ShellGlobals.h"
#include "protocol/FrameHeader.h"

namespace {

// What a load would send to a device: there is none.
class NoDevice : public IDeviceLoadSend {
public:
  void SendLoaded() override {}
};

// The file commands without windows: messages are counted, not shown, and
// there is no page to refresh after a load.
class QuietCommands : public CPresetFileCommands {
public:
  int messages = 0;

protected:
  int ShowFileMessage(const std::string&, UINT, int) override {
    ++messages;
    return 1;
  }
  // Every load is admitted and sends nothing: there is no device.
  std::unique_ptr<IDeviceLoadSend> AdmitLoadToDevice(int) override { return std::make_unique<NoDevice>(); }
  void ShowPresetNameText(const std::string&) override {}
  void ShowCurrentPresetNameAfterLoad() override {}
  void RefreshInputSourceAfterLoad() override {}
  void SelectSourceModeAfterLoad(int) override {}
  void RefreshOutputsAfterLoad() override {}
  void RestoreSpeakerRoles(BOOL /*keepLock*/) override {}
  void RebuildLinkGroupsAfterLoad() override {}
  void CheckMapLockAfterLoad() override {}
};

// Everything a load may change, as bytes.
std::vector<BYTE> Images() {
  std::vector<BYTE> all(g_CurPreset.Bytes(), g_CurPreset.Bytes() + PRESET_IMAGE_SIZE);
  for (const PresetImage& image : g_Presets) all.insert(all.end(), image.Bytes(), image.Bytes() + PRESET_IMAGE_SIZE);
  all.insert(all.end(), g_SysData, g_SysData + SYS_DATA_SIZE);
  all.insert(all.end(), g_ModeData, g_ModeData + MODE_DATA_SIZE);
  return all;
}

// A folder in memory where there is one: every save writes and renames a file.
std::string WorkFolder() {
  const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  const std::string folder = base + "/ktv-fuzz-files-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  return folder;
}

struct World {
  World() {
    ResetProtocolGlobals();
    ResetShellGlobals();
    ResetModelGlobals();
    model = std::make_unique<CKTV_Data>();
    commands.SetModelRoot(model.get());
  }
  std::unique_ptr<CKTV_Data> model;
  QuietCommands commands;
  std::string folder = WorkFolder();
};

using Load = BOOL (*)(QuietCommands&, const std::string&);
using Save = BOOL (*)(QuietCommands&, const std::string&);
using Accepts = bool (*)(const std::vector<BYTE>&);

struct Kind {
  const char* name;
  Accepts accepts;
  Load load;
  Save save;
};

template <typename Content, PresetFileCheck (*Decode)(std::span<const BYTE>, Content&)>
bool Decodes(const std::vector<BYTE>& bytes) {
  auto content = std::make_unique<Content>();
  return static_cast<bool>(Decode(bytes, *content));
}

const Kind kKinds[] = {
    {"preset", Decodes<PresetImage, DecodePresetFile>,
     [](QuietCommands& c, const std::string& p) { return c.LoadPresetFileFrom(p, "Fuzz"); },
     [](QuietCommands& c, const std::string& p) { return c.SavePresetFileTo(p, "Fuzz"); }},
    {"all", Decodes<AllPresetsContent, DecodeAllPresetsFile>,
     [](QuietCommands& c, const std::string& p) { return c.LoadAllPresetsFileFrom(p); },
     [](QuietCommands& c, const std::string& p) { return c.WriteAllPresetsFileTo(p); }},
    {"map", Decodes<OutputMapContent, DecodeOutputMapFile>,
     [](QuietCommands& c, const std::string& p) { return c.LoadOutputMapFileFrom(p); },
     [](QuietCommands& c, const std::string& p) { return c.SaveOutputMapFileTo(p); }},
};

std::vector<BYTE> ReadBack(const std::string& path) {
  std::vector<BYTE> bytes;
  std::string error;
  if (!ReadPresetFileBytes(path, PRESET_FILE_MAX_SIZE, bytes, error)) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  const std::vector<BYTE> input(data, data + size);
  const std::string in = world->folder + "/in";
  const std::string saved = world->folder + "/saved";
  const std::string again = world->folder + "/again";
  std::string error;
  if (!WritePresetFileBytes(in, input, error)) std::abort();
  for (const Kind& kind : kKinds) {
    const std::vector<BYTE> before = Images();
    const bool accepted = kind.accepts(input);
    if (kind.load(world->commands, in) != (accepted ? TRUE : FALSE)) std::abort();
    if (!accepted) {
      if (Images() != before) std::abort();  // a refused file changes nothing
      continue;
    }
    if (!kind.save(world->commands, saved)) std::abort();
    const std::vector<BYTE> first = ReadBack(saved);
    if (!kind.accepts(first)) std::abort();  // what was saved reads back
    if (!kind.load(world->commands, saved) || !kind.save(world->commands, again)) std::abort();
    if (ReadBack(again) != first) std::abort();  // and saves to the same bytes
  }
  return 0;
}
