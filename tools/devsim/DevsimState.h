// What the device stores: the current preset image, six stored presets, the
// 25 system bytes, the mode table, the version text and the status block.
// A plain value; CDevsimDevice guards it with its lock.
#pragma once

#include "platform/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kDevsimImageSize = 4392;
constexpr std::size_t kDevsimStoredPresets = 6;
constexpr std::size_t kDevsimSysSize = 25;
constexpr std::size_t kDevsimModeSize = 66;
constexpr std::size_t kDevsimStatusSize = 16;
constexpr std::size_t kDevsimNameSize = 16;
constexpr std::size_t kDevsimEffectWriteSize = 96;  // block writes carry only the first 96 effect bytes
constexpr const char* kDevsimDefaultVersion = "DAZU-ZE2.00";

using DevsimImage = std::array<BYTE, kDevsimImageSize>;

class CDevsimState {
public:
  CDevsimState() { SetDefaults(); }

  // The device's factory state: DevsimFactoryImage as the working preset
  // and in every stored preset (named with spaces), the factory system bytes
  // and an empty mode table.
  void SetDefaults();
  // Non-default values in every value a page or window of the editor shows
  // or changes, in the music and output records of the current and stored
  // images, the preset names, the system bytes and the current mode, each
  // in the range the editor gives it; the rest as the factory sets it
  // (CDevsimFill). The same seed always gives the same state.
  void SeedNonDefault(std::uint32_t seed);
  // Takes the state from an all-presets file (or a single-preset file for
  // the current image only). False with `error` set when the file is bad;
  // nothing changes then.
  bool LoadPresetFile(const std::string& path, std::string& error);
  bool LoadPresetFileBytes(const std::vector<BYTE>& bytes, std::string& error);

  // Record position and size in an image; 0 size for an unknown type.
  static std::size_t RecordOffset(int type, int channel);
  static std::size_t RecordSize(int type);
  static int ChannelCount(int type);

  // 0 = current image, 1-6 = stored preset.
  DevsimImage& Image(int preset) { return preset == 0 ? current : stored[static_cast<std::size_t>(preset - 1)]; }
  const DevsimImage& Image(int preset) const {
    return preset == 0 ? current : stored[static_cast<std::size_t>(preset - 1)];
  }
  std::vector<BYTE> Record(int preset, int type, int channel) const;
  void SetRecord(int preset, int type, int channel, const BYTE* data, std::size_t size);
  std::vector<BYTE> Name(int preset) const;
  void SetName(int preset, const std::string& name);
  // The device plays music input `input` (0-5) mixing `source` (255: none),
  // in its system bytes and its status block alike, as its front panel or
  // another program leaves it.
  void SelectInput(BYTE input, BYTE source);

  DevsimImage current{};
  std::array<DevsimImage, kDevsimStoredPresets> stored{};
  std::array<BYTE, kDevsimSysSize> sys{};
  std::array<BYTE, kDevsimModeSize> mode{};
  std::string version = kDevsimDefaultVersion;
  // Bytes 6-13 level lamps of outputs 1-8, 14 current input, 15 current source.
  std::array<BYTE, kDevsimStatusSize> status{};
};
