/*
 * Backs the preset-file tests. The view subclass answers dialogs from a queue and logs requests,
 * message boxes and hooks into public vectors. The world object makes a temp folder, points
 * settings, HOME and XDG_CONFIG_HOME into it, resets the globals and owns fresh device data. The
 * remaining functions snapshot and compare the global images, generate random valid images and
 * file contents, and read or write raw file bytes. Lock checks probe g_csSendQueue on a separate
 * async thread.
 */
#include "support/PresetFileFixtures.h"

#include <cstring>
#include <fstream>
#include <future>
#include <iterator>

#include "model/FixedText.h"
#include "model/InputSourceTable.h"
#include "model/OutCopySource.h"
#include "support/ChannelsFixtures.h"

bool PresetFileSendQueueFree() {
  // launch::async forces a new thread and .get() blocks until it answers; a lock that is taken is
  // released at once, so the probe leaves it as it found it.
  return std::async(std::launch::async,
                    [] {
                      if (!g_csSendQueue.TryLock()) return false;
                      g_csSendQueue.Unlock();
                      return true;
                    })
      .get();
}

std::optional<std::string> CPresetFileTestView::ChoosePresetFile(const PresetFileDialogRequest& request) {
  requests.push_back(request);
  calls.push_back(std::string(request.save ? "SaveDialog " : "OpenDialog ") + std::to_string(request.kind));
  // No queued answer counts as a cancel, and so does a queued empty optional.
  if (answers.empty()) return std::nullopt;
  auto answer = answers.front();
  answers.pop_front();
  return answer;
}

int CPresetFileTestView::ShowFileMessage(const std::string& text, UINT type, int displayCode) {
  // The && short-circuits, so with checkLock off no probe runs and lockFree stays false; the box
  // always answers 1.
  boxes.push_back({text, type, displayCode, checkLock && PresetFileSendQueueFree()});
  calls.push_back("Message " + text);
  return 1;
}

namespace {

// Send object handed to the command code; it holds a reference to the view, which must outlive it.
class CRecordedLoadSend : public IDeviceLoadSend {
public:
  CRecordedLoadSend(CPresetFileTestView& view, int kind) : m_view(view), m_kind(kind) {}
  void SendLoaded() override { m_view.RecordSendLoaded(m_kind); }

private:
  CPresetFileTestView& m_view;
  int m_kind;
};

}  // namespace

std::unique_ptr<IDeviceLoadSend> CPresetFileTestView::AdmitLoadToDevice(int kind) {
  // With refuseLoads set, every admission returns null and no send object exists to record
  // anything.
  if (refuseLoads) return nullptr;
  return std::make_unique<CRecordedLoadSend>(*this, kind);
}

void CPresetFileTestView::RecordSendLoaded(int kind) {
  calls.push_back("SendLoaded " + std::to_string(kind));
  // Records true when the lock could not be taken from another thread, meaning it was held during
  // the send.
  if (checkLock) sendUnderLock.push_back(!PresetFileSendQueueFree());
}

PresetFileImages PresetFileImages::Take() {
  PresetFileImages s;
  s.current = g_CurPreset;
  // std::copy writes as many entries as g_Presets holds into an array of STORED_PRESET_COUNT, so
  // the two counts must agree.
  std::copy(std::begin(g_Presets), std::end(g_Presets), s.presets.begin());
  std::memcpy(s.sys.data(), g_SysData, SYS_DATA_SIZE);
  std::copy(std::begin(g_OutXover), std::end(g_OutXover), s.xover.begin());
  std::memcpy(s.mode.data(), g_ModeData, MODE_DATA_SIZE);
  return s;
}

bool PresetFileImages::operator==(const PresetFileImages& o) const {
  // Preset images are compared as raw bytes through Bytes(); the other blocks use array equality.
  if (std::memcmp(current.Bytes(), o.current.Bytes(), PRESET_IMAGE_SIZE) != 0) return false;
  for (int p = 0; p < STORED_PRESET_COUNT; ++p)
    if (std::memcmp(presets[p].Bytes(), o.presets[p].Bytes(), PRESET_IMAGE_SIZE) != 0) return false;
  return sys == o.sys && xover == o.xover && mode == o.mode;
}

void PresetFileResetGlobals() { ChannelsResetGlobals(); }

// Members are built in declaration order, so the folder exists before the three environment
// overrides point into it.
PresetFileWorld::PresetFileWorld()
    : m_settings("KTV_SETTINGS_FILE", (m_dir.Path() + "/settings.ini").c_str()),
      m_home("HOME", m_dir.Path().c_str()),
      m_config("XDG_CONFIG_HOME", (m_dir.Path() + "/config").c_str()) {
  // Globals are reset before the data object is made, and the view is wired to it only afterwards.
  PresetFileResetGlobals();
  m_pData = std::make_unique<CKTV_Data>();
  m_view.SetModelRoot(m_pData.get());
}

PresetFileWorld::~PresetFileWorld() {
  // The view drops its root before the data is freed; the environment overrides and the folder go
  // after this body, as the members are destroyed in reverse order.
  m_view.SetModelRoot(nullptr);
  m_pData.reset();
  g_bChinese = 0;
}

PresetImage PresetFileRandomImage(std::mt19937& rng) {
  // A second generator seeded from rng fills the image with random bytes, and valid records then
  // overwrite the name, mic, music and output fields; other bytes stay random.
  ChannelsRecordGen gen(static_cast<unsigned>(rng()));
  PresetImage image{};
  gen.RandomBytes(image.Bytes(), PRESET_IMAGE_SIZE);
  // The name is "P" and a number below 100000, e.g. "P4217".
  WriteTextField(image.abyName, PRESET_NAME_SIZE, "P" + std::to_string(rng() % 100000));
  const auto mic = gen.ValidMicRecord();
  std::memcpy(image.abyMic, mic.data(), MIC_RECORD_SIZE);
  for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) {
    const auto music = gen.ValidMusicRecord();
    std::memcpy(image.abyMusic[ch], music.data(), MUSIC_RECORD_SIZE);
  }
  for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
    const auto out = gen.ValidOutRecord();
    std::memcpy(image.abyOut[ch], out.data(), OUT_RECORD_SIZE);
  }
  return image;
}

AllPresetsContent PresetFileRandomAll(std::mt19937& rng) {
  AllPresetsContent content;
  for (PresetImage& image : content.presets) image = PresetFileRandomImage(rng);
  content.current = PresetFileRandomImage(rng);
  for (BYTE& b : content.tail) b = static_cast<BYTE>(rng());
  // Tail bytes start random, then positions are bounded: 0 and 6 to 0-5, 4 to 0-2, 8 to 0-5 or
  // SYS_SOURCE_NONE on about one draw in seven, and 15 onward, one per output, to 0-24.
  content.tail[0] = static_cast<BYTE>(rng() % 6);
  content.tail[6] = static_cast<BYTE>(rng() % 6);
  content.tail[4] = static_cast<BYTE>(rng() % 3);
  content.tail[8] = (rng() % 7 == 6) ? SYS_SOURCE_NONE : static_cast<BYTE>(rng() % 6);
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) content.tail[15 + i] = static_cast<BYTE>(rng() % 25);
  return content;
}

OutputMapContent PresetFileRandomMap(std::mt19937& rng) {
  ChannelsRecordGen gen(static_cast<unsigned>(rng()));
  OutputMapContent content;
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    // Each output gets a role of 0-24 and a crossover made valid as raw bytes and then converted
    // to a record.
    content.roles[i] = static_cast<BYTE>(rng() % 25);
    BYTE item[ITEM_SIZE];
    gen.ValidCrossover(item);
    content.xover[i] = CrossoverRecord::FromBytes(item);
  }
  return content;
}

std::vector<BYTE> PresetFileReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep the line from parsing as a function declaration; a file that cannot
  // be opened gives an empty vector.
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void PresetFileWriteAll(const std::string& path, const std::vector<BYTE>& bytes) {
  // The file is truncated first; a failed open writes nothing and reports nothing.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<BYTE> PresetFileWithMagic(const std::string& magic, const std::vector<BYTE>& body) {
  // One length byte, the magic, then the body: "ABC" with body {1, 2} gives {3, 'A', 'B', 'C', 1,
  // 2}.
  std::vector<BYTE> bytes(1 + magic.size() + body.size());
  bytes[0] = static_cast<BYTE>(magic.size());
  std::memcpy(bytes.data() + 1, magic.data(), magic.size());
  // Skipped for an empty body, whose data() may be null.
  if (!body.empty()) std::memcpy(bytes.data() + 1 + magic.size(), body.data(), body.size());
  return bytes;
}
