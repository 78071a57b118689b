/*
 * Test helpers that give each test a fresh model root and take apart the frames its sync pass
 * hands out. ModelRootWorld resets the globals, writes the default preset name into the working
 * image, installs a recording view as the main view, then builds the model. Its destructor drops
 * the model before it clears the main view and online editing. Next and DrainToIdle pull changes
 * under the send-queue lock and decode them with ModelRootDecode.
 */
#include "support/ModelRootFrames.h"

#include <sstream>

#include "protocol/FrameHeader.h"
#include "protocol/WireFrame.h"
#include "model/FixedText.h"
#include "model/ShellGlobals.h"
#include "support/ChannelsFixtures.h"

bool ModelRootFrame::IsIdlePoll() const {
  return command == CMD_READ && type == FRAME_TYPE_SYSTEM && channel == SYS_SUB_STATUS;
}

bool ModelRootFrame::IsSystemWrite(int subType) const {
  return command == CMD_WRITE && type == FRAME_TYPE_SYSTEM && channel == subType;
}

bool ModelRootFrame::IsItem(int t, int ch, int it) const {
  return command == CMD_WRITE && type == t && channel == ch && item == it && payload.size() == ITEM_PAYLOAD;
}

// Band values are read as 16-bit fields; -1 marks a payload too short to hold the field.
int ModelRootFrame::BandFreq() const { return payload.size() >= 2 ? ReadU16(payload.data()) : -1; }
int ModelRootFrame::BandGainField() const { return payload.size() >= 4 ? ReadU16(payload.data() + 2) : -1; }

std::string ModelRootFrame::Describe() const {
  std::ostringstream s;
  s << std::hex << "cmd " << int(command) << std::dec << " type " << int(type) << " ch " << int(channel) << " item "
    << int(item) << " len " << payload.size();
  return s.str();
}

// A null, short or length-inconsistent frame gives back a default frame, with wellFormed false and
// all fields 0.
ModelRootFrame ModelRootDecode(const CSendData* data) {
  ModelRootFrame f;
  if (data == nullptr) return f;
  const std::vector<BYTE>& b = data->GetFrame();
  if (b.size() < FRAME_OVERHEAD) return f;
  const int n = ReadU16(&b[FRAME_POS_LENGTH]);
  // The length field must account for every byte beyond the fixed overhead; otherwise no field is
  // read.
  if (static_cast<int>(b.size()) != n + FRAME_OVERHEAD) return f;
  // wellFormed also needs the sender's stated length to match the vector's size; the fields are
  // filled in even when it is false.
  f.wellFormed = FrameWellFormed(b) && data->GetLength() == static_cast<int>(b.size());
  f.command = b[FRAME_POS_COMMAND];
  f.preset = b[FRAME_POS_PRESET];
  f.type = b[FRAME_POS_TYPE];
  f.channel = b[FRAME_POS_CHANNEL];
  f.item = b[FRAME_POS_ITEM];
  f.link = b[FRAME_POS_LINK];
  f.payload.assign(b.begin() + FRAME_POS_PAYLOAD, b.begin() + FRAME_POS_PAYLOAD + n);
  return f;
}

void ModelRootResetGlobals() {
  ChannelsResetGlobals();
  g_strPresetName = g_strDefaultPresetName;
}

ModelRootWorld::ModelRootWorld() {
  ModelRootResetGlobals();
  // The image's name is the same text that g_strPresetName was just given, so the two agree from
  // the start.
  WriteTextField(g_CurPreset.abyName, PRESET_NAME_SIZE, g_strDefaultPresetName);
  g_pMainView.Set(UnownedTarget(m_view));
  m_pData = std::make_unique<CKTV_Data>();
}

ModelRootWorld::~ModelRootWorld() {
  // The model is destroyed first, while the recording view is still installed as the main view.
  m_pData.reset();
  g_pMainView.Set(nullptr);
  g_bOnlineEdit = 0;
}

void ModelRootWorld::LoadCurrentAndGoOnline(int preset) {
  CCriticalSectionGuard lock(g_csSendQueue);
  m_pData->LoadImage(&g_CurPreset, preset);
  // The dirty mark is cleared after the load and before online editing is switched on, all under
  // the same lock.
  g_bPresetDirty = 0;
  g_bOnlineEdit = 1;
}

void ModelRootWorld::SetImageName(const std::string& name) {
  WriteTextField(g_CurPreset.abyName, PRESET_NAME_SIZE, name);
}

ModelRootFrame ModelRootWorld::Next() {
  CCriticalSectionGuard lock(g_csSendQueue);
  std::unique_ptr<CSendData> data = m_pData->GetNextChange();
  return ModelRootDecode(data.get());
}

// The loop stops at the first idle poll, which is dropped; the limit ends the loop if no idle poll
// ever comes.
std::vector<ModelRootFrame> ModelRootWorld::DrainToIdle(int limit) {
  std::vector<ModelRootFrame> frames;
  for (int i = 0; i < limit; ++i) {
    ModelRootFrame f = Next();
    if (f.IsIdlePoll()) break;
    frames.push_back(std::move(f));
  }
  return frames;
}
