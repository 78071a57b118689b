/*
 * Writes seed files for the fuzz targets into the folder that KTV_FUZZ_SEEDS names, with one
 * subfolder per target.
 */
#include "support/PlatformFuzzSeeds.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::optional<std::string> FuzzSeedFolder(const std::string& target) {
  const char* root = std::getenv("KTV_FUZZ_SEEDS");
  // An unset or empty variable means no seeds are wanted.
  if (!root || !*root) return std::nullopt;
  const std::filesystem::path folder = std::filesystem::path(root) / target;
  std::error_code error;
  // With an error code, create_directories does not throw, and a folder that already exists is no
  // error.
  std::filesystem::create_directories(folder, error);
  if (error) return std::nullopt;
  return folder.string();
}

bool WriteFuzzSeed(const std::string& folder, const std::string& name, const std::vector<BYTE>& bytes) {
  // trunc replaces a seed of the same name, and binary keeps the bytes unchanged.
  std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream's state reports a failed open or a failed write.
  return static_cast<bool>(out);
}
