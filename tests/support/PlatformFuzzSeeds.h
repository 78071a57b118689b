// Seed inputs for the libFuzzer targets (fuzz/fuzz_<name>.cpp), written by
// the suites that know what valid inputs look like. scripts/test.sh runs
// those suites with KTV_FUZZ_SEEDS naming a folder before it fuzzes; each
// target then starts from $KTV_FUZZ_SEEDS/fuzz_<name>/. Without the variable
// nothing is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// The seed folder of `target` (e.g. "fuzz_preset_files"), created; nothing
// when KTV_FUZZ_SEEDS is not set.
std::optional<std::string> FuzzSeedFolder(const std::string& target);
// Writes one seed file; false when it could not be written.
bool WriteFuzzSeed(const std::string& folder, const std::string& name, const std::vector<BYTE>& bytes);
