// The program's model as the device would hold it: the current preset image
// packed from every channel (the effect block's record as the image holds
// it), and the system and mode bytes.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

class CKTV_Data;

class CModelPackedImage {
public:
  // Packs the model under the send-queue lock: as the sync pass sends it
  // (the device's side of every glide), or with `displayed` as the pages
  // show it and a file keeps it.
  static CModelPackedImage Of(CKTV_Data& model, bool displayed = false);

  std::vector<BYTE> image;
  std::vector<BYTE> sys;
  std::vector<BYTE> mode;

  // "image bytes 2040-2047 (output 1 item 2)" for each run of differing
  // bytes of `device` from `model`, at most `limit` of them.
  static std::vector<std::string> Differences(const std::vector<BYTE>& model, const std::vector<BYTE>& device,
                                              const char* what, std::size_t limit = 8);
  // Where an image offset lies: "name", "effect item 3", "output 2 item 31", ...
  static std::string PlaceOf(int offset);
};
