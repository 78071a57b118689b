// Where the program and the simulated device hold different values: the
// working preset as the program exchanges it with the device (its name and
// the music and output records), the system blocks, the mode table when the
// program read the device's, and the names of the stored presets as far as
// the program keeps them. Meant for a quiet link (nothing left to send).
#pragma once

#include "tools/devsim/DevsimState.h"

#include <string>
#include <vector>

class CKTV_Data;

// "image bytes 2040-2047 (output 1 item 2): model ..., device ..." for each
// run of differing bytes, at most a few of each kind.
std::vector<std::string> ModelDeviceDifferences(CKTV_Data& model, const CDevsimState& device);
// "stored preset 4 is named \"Jazz\" in the program and \"\" on the device".
std::vector<std::string> StoredNameDifferences(const CDevsimState& device);
// Both of the above: everything the program and the device hold differently.
std::vector<std::string> ProgramDeviceDifferences(CKTV_Data& model, const CDevsimState& device);
