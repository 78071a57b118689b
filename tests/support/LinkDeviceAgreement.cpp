#include "support/LinkDeviceAgreement.h"

#include "support/ModelPackedImage.h"

#include "model/DataDefine.h"
#include "model/ModeTableRead.h"
#include "platform/CriticalSection.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"

#include <algorithm>

namespace {

// The characters of a stored preset's name the program keeps from a read.
constexpr int kStoredNameChars = 13;
// The speaker type's byte in an output's basic item.
constexpr int kSpeakerTypeByte = 7;

std::string NameText(const BYTE* name) {
  std::string text;
  for (int i = 0; i < kStoredNameChars && name[i] != 0; ++i) text += static_cast<char>(name[i]);
  return text;
}

// The device's working preset with the bytes the program has no say in
// taken from the program's.
std::vector<BYTE> ComparableDeviceImage(const CModelPackedImage& model, const CDevsimState& device) {
  std::vector<BYTE> image(device.current.begin(), device.current.end());
  // The program neither reads nor writes the reserved bytes, the effect
  // block and the microphone: it holds only the name and the music and
  // output records of the device.
  std::copy(model.image.begin() + PRESET_RESERVED_OFFSET, model.image.begin() + MUSIC_RECORD_OFFSET,
            image.begin() + PRESET_RESERVED_OFFSET);
  // An output's speaker type inside its record repeats its role for the
  // device's sake only (nothing in the program reads it): a new role sends
  // the role map and the crossover, and the record's copy on the device
  // follows with the output's next basic item.
  for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
    const std::size_t at = static_cast<std::size_t>(OutItemOffset(out, ITEM_BASIC) + kSpeakerTypeByte);
    image[at] = model.image[at];
  }
  // A device that reports stored preset p as its current one makes the
  // program take p's stored name for the working preset's (the device's own
  // working name is then not read): either name is the device's.
  const int current = device.sys[SYS_CUR_PRESET];
  if (current >= 1 && current <= STORED_PRESET_COUNT) {
    const auto& stored = device.stored[static_cast<std::size_t>(current - 1)];
    if (std::equal(stored.begin(), stored.begin() + PRESET_NAME_CHARS, model.image.begin()))
      std::copy(model.image.begin(), model.image.begin() + PRESET_NAME_SIZE, image.begin());
  }
  return image;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

std::vector<std::string> ModelDeviceDifferences(CKTV_Data& model, const CDevsimState& device) {
  const CModelPackedImage packed = CModelPackedImage::Of(model);
  std::vector<std::string> differences;
  Append(differences, CModelPackedImage::Differences(packed.image, ComparableDeviceImage(packed, device), "image"));
  // The system blocks: bytes 0-23 (the current preset number after them is no block).
  const std::vector<BYTE> sys(device.sys.begin(), device.sys.begin() + SYS_CUR_PRESET);
  std::vector<BYTE> blocks(packed.sys.begin(), packed.sys.begin() + SYS_CUR_PRESET);
  // The program's byte 15 is its copy of byte 11 taken when block 5 last
  // arrived; the device's is what the program last wrote there.
  blocks[SYS_BYTE11_COPY] = device.sys[SYS_BYTE11_COPY];
  Append(differences, CModelPackedImage::Differences(blocks, sys, "system"));
  // A table the device did not give this link (a read refused or lost to a
  // fault) is not the device's: the program neither shows nor writes it.
  if (g_bWholeModeTableRead.load() == 0) return differences;
  const std::vector<BYTE> mode(device.mode.begin(), device.mode.end());
  Append(differences, CModelPackedImage::Differences(packed.mode, mode, "mode"));
  return differences;
}

std::vector<std::string> StoredNameDifferences(const CDevsimState& device) {
  PresetImage program[STORED_PRESET_COUNT];
  {
    // The I/O thread stores the names the device sends under this lock.
    CCriticalSectionGuard guard(g_csSendQueue);
    std::copy(std::begin(g_Presets), std::end(g_Presets), std::begin(program));
  }
  std::vector<std::string> differences;
  for (int preset = 1; preset <= STORED_PRESET_COUNT; ++preset) {
    const BYTE* held = device.Image(preset).data();
    const BYTE* shown = program[preset - 1].abyName;
    if (std::equal(held, held + kStoredNameChars, shown)) continue;
    differences.push_back("stored preset " + std::to_string(preset) + " is named \"" + NameText(shown) +
                          "\" in the program and \"" + NameText(held) + "\" on the device");
  }
  return differences;
}

std::vector<std::string> ProgramDeviceDifferences(CKTV_Data& model, const CDevsimState& device) {
  std::vector<std::string> differences = ModelDeviceDifferences(model, device);
  Append(differences, StoredNameDifferences(device));
  return differences;
}
