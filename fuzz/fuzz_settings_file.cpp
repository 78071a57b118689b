// libFuzzer target: an arbitrary settings file is read, written over and read
// again; a value written must read back whatever the file held before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/SettingsStore.h"

namespace {

// Every write of the store locks, syncs and renames its file: in memory
// (where there is a memory file system) that costs little, so the fuzzer
// runs fast enough to grow its inputs to the size of real settings files.
std::string SettingsPath() {
  const std::string folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  return folder + "/ktv-fuzz-settings-" + std::to_string(::getpid()) + ".ini";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = SettingsPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CSettingsStore store(path);
  const std::string text(reinterpret_cast<const char*>(data), size > 16 ? 16 : size);
  store.GetString("Software\\MQ-T3_1.exe\\PC_File", "File_Path");
  store.ValueNames("Software\\MQ-T3.exe\\USB");
  if (!store.SetString("Software\\MQ-T3_1.exe\\PC_File", text, text)) std::abort();
  if (store.GetString("Software\\MQ-T3_1.exe\\PC_File", text) != text) std::abort();
  return 0;
}
