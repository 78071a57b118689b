/*
 * Builds a byte picture of the model as the device would hold it, and reports where two such
 * pictures differ. Of packs every microphone, music and output channel into the shared current
 * preset image under the send-queue lock, copies the image out, puts the old image back, then
 * copies the system and mode bytes. Differences walks two byte vectors and groups neighbouring
 * mismatches into runs of at most eight bytes. For the image, it names the record each run starts
 * in through PlaceOf.
 */
#include "support/ModelPackedImage.h"

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"
#include "platform/CriticalSection.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"

#include <algorithm>
#include <cstdio>

namespace {

// The range from..to is inclusive; each byte becomes a space and two upper-case hex digits, which
// fills the four-byte buffer with its terminator.
std::string Hex(const std::vector<BYTE>& bytes, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t k = from; k <= to; ++k) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", bytes[k]);
    text += hex;
  }
  return text;
}

}  // namespace

CModelPackedImage CModelPackedImage::Of(CKTV_Data& model, bool displayed) {
  CModelPackedImage packed;
  // The lock is held across both the packing and the restore, so no other thread sees the image
  // while it holds the packed channels.
  CCriticalSectionGuard guard(g_csSendQueue);
  // The channels pack into the program's current image, which may hold a
  // device read not unpacked yet: the image is put back as it was, so a
  // look changes nothing. The effect block is not packed (packing it
  // decides whether it takes the image's record, a change of its own): its
  // record is the image's, which the program never sends.
  const PresetImage held = g_CurPreset;
  // The flag passed to each channel's PackRecord follows `displayed`.
  const BOOL freqs = displayed ? TRUE : FALSE;
  // The number of microphones comes from the route's size; the music and output counts are fixed.
  for (int i = 0; i < model.GetMicRoute().GetSize(); ++i) model.GetMicData(i)->PackRecord(freqs);
  for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) model.GetMusicData(i)->PackRecord(freqs);
  for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) model.GetOutData(j)->PackRecord(freqs);
  const BYTE* bytes = g_CurPreset.Bytes();
  packed.image.assign(bytes, bytes + PRESET_IMAGE_SIZE);
  // Putting the saved image back undoes every write the PackRecord calls made.
  g_CurPreset = held;
  packed.sys.assign(g_SysData, g_SysData + SYS_DATA_SIZE);
  packed.mode.assign(g_ModeData, g_ModeData + MODE_DATA_SIZE);
  return packed;
}

std::string CModelPackedImage::PlaceOf(int offset) {
  char text[64];
  // Offsets are tested from the lowest bound upward, so each branch only needs its upper limit.
  // Channel numbers count from 1 and items from 0: MUSIC_RECORD_OFFSET + MUSIC_RECORD_SIZE +
  // 2*ITEM_SIZE reads "music 2 item 2".
  if (offset < PRESET_RESERVED_OFFSET) return "name";
  if (offset < EFFECT_RECORD_OFFSET) return "reserved";
  if (offset < MIC_RECORD_OFFSET) {
    std::snprintf(text, sizeof text, "effect item %d", (offset - EFFECT_RECORD_OFFSET) / ITEM_SIZE);
  } else if (offset < MUSIC_RECORD_OFFSET) {
    std::snprintf(text, sizeof text, "microphone item %d", (offset - MIC_RECORD_OFFSET) / ITEM_SIZE);
  } else if (offset < OUT_RECORD_OFFSET) {
    const int at = offset - MUSIC_RECORD_OFFSET;
    std::snprintf(text, sizeof text, "music %d item %d", at / MUSIC_RECORD_SIZE + 1,
                  at % MUSIC_RECORD_SIZE / ITEM_SIZE);
  } else {
    const int at = offset - OUT_RECORD_OFFSET;
    std::snprintf(text, sizeof text, "output %d item %d", at / OUT_RECORD_SIZE + 1, at % OUT_RECORD_SIZE / ITEM_SIZE);
  }
  return text;
}

std::vector<std::string> CModelPackedImage::Differences(const std::vector<BYTE>& model, const std::vector<BYTE>& device,
                                                        const char* what, std::size_t limit) {
  std::vector<std::string> differences;
  const std::size_t size = std::min(model.size(), device.size());
  // A size mismatch is reported first and counts toward the limit; only the bytes both vectors
  // share are compared.
  if (model.size() != device.size()) differences.push_back(std::string(what) + " sizes differ");
  for (std::size_t i = 0; i < size && differences.size() < limit; ++i) {
    if (model[i] == device[i]) continue;
    std::size_t end = i;
    while (end + 1 < size && model[end + 1] != device[end + 1] && end + 1 - i < 8) ++end;
    std::string text = std::string(what) + " bytes " + std::to_string(i) + "-" + std::to_string(end);
    // PlaceOf knows only the image's layout, so only image runs get a place.
    if (std::string(what) == "image") text += " (" + PlaceOf(static_cast<int>(i)) + ")";
    text += ": model" + Hex(model, i, end) + ", device" + Hex(device, i, end);
    differences.push_back(text);
    // Setting i to end lets the loop's increment resume just after the run.
    i = end;
  }
  return differences;
}
