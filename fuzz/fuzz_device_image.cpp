// libFuzzer target: any bytes as the current preset image a device sends,
// loaded into the model root as the start-up read does. The sync pass then
// runs dry within a bound, every frame it returns is well formed, and the
// image packed from the model loads and packs again to the same bytes (the
// effect record aside, which the effect block passes through).
//
// Input: byte 0 chooses the preset the image is loaded as (-1 to 7); the
// next PRESET_IMAGE_SIZE bytes are the image (zeros where the input ends).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/ShellGlobals.h"
#include "protocol/FrameHeader.h"
#include "protocol/SendData.h"
#include "protocol/WireFrame.h"

namespace {

// Every band of every channel gliding its whole range ends well within this.
constexpr int kPassLimit = 8000;

struct DropTarget : CMessageTarget {
  BOOL Post(UINT, WPARAM, LPARAM) override { return TRUE; }
  LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
};

bool WellFormed(const CSendData& record) {
  const std::vector<BYTE>& b = record.GetFrame();
  return record.GetLength() == static_cast<int>(b.size()) && FrameWellFormed(b);
}

bool IsIdlePoll(const CSendData& record) {
  const std::vector<BYTE>& b = record.GetFrame();
  return b[FRAME_POS_COMMAND] == CMD_READ && b[FRAME_POS_TYPE] == FRAME_TYPE_SYSTEM &&
         b[FRAME_POS_CHANNEL] == SYS_SUB_STATUS;
}

struct World {
  World() {
    ResetProtocolGlobals();
    ResetShellGlobals();
    ResetModelGlobals();
    g_pMainView.Set(UnownedTarget(view));
    model = std::make_unique<CKTV_Data>();
  }
  DropTarget view;
  std::unique_ptr<CKTV_Data> model;
};

void Load(CKTV_Data& model, int preset) {
  CCriticalSectionGuard lock(g_csSendQueue);
  model.LoadImage(&g_CurPreset, preset);
  g_bPresetDirty = 0;
  g_bOnlineEdit = 1;
}

// The packed image without its effect record: the effect block hands back
// the record of the image it was given unless it was edited, by design.
std::vector<BYTE> Packed(CKTV_Data& model) {
  CCriticalSectionGuard lock(g_csSendQueue);
  model.PackImage(FALSE);
  std::vector<BYTE> packed(g_CurPreset.Bytes(), g_CurPreset.Bytes() + PRESET_IMAGE_SIZE);
  std::fill(packed.begin() + EFFECT_RECORD_OFFSET, packed.begin() + EFFECT_RECORD_OFFSET + EFFECT_RECORD_SIZE, 0);
  return packed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  if (size == 0) return 0;
  CKTV_Data& model = *world->model;
  const int preset = static_cast<int>(data[0] % 9) - 1;
  std::memset(g_CurPreset.Bytes(), 0, PRESET_IMAGE_SIZE);
  std::memcpy(g_CurPreset.Bytes(), data + 1, std::min<std::size_t>(size - 1, PRESET_IMAGE_SIZE));
  Load(model, preset);
  model.SetCurrentLoaded(TRUE);

  int passes = 0;
  for (; passes < kPassLimit; ++passes) {
    CCriticalSectionGuard lock(g_csSendQueue);
    std::unique_ptr<CSendData> record = model.GetNextChange();
    if (!record || !WellFormed(*record)) std::abort();
    if (IsIdlePoll(*record)) break;
  }
  if (passes == kPassLimit) std::abort();  // the sync pass never ran dry

  // What the model packs, loaded and packed again, is the same image.
  const std::vector<BYTE> first = Packed(model);
  Load(model, preset);
  const std::vector<BYTE> second = Packed(model);
  if (second != first) {
    for (std::size_t i = 0; i < first.size(); ++i)
      if (first[i] != second[i]) fprintf(stderr, "diff at %zu: %02x %02x\n", i, first[i], second[i]);
    std::abort();
  }
  model.ResetChangeStamps(0);
  g_bOnlineEdit = 0;
  return 0;
}
