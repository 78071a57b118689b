// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakChecks.h"

#include "SoakMessageBoxes.h"
#include "SoakModals.h"
#include "SoakModelImage.h"
#include "SoakSession.h"
#include "SoakWidgets.h"

#include "controls/DropListWnd.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/ModeTableRead.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/DisplayDlg.h"
#include "platform/qt/MessageBoxQueue.h"
#include "shell/QRB517View.h"
#include "support/ConnectRig.h"
#include "support/DevsimHarness.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes its allocator has handed out.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// The first periods fill the caches (images, fonts, pages built late); a
// few later rises are caches filled at a feature's first use (the other
// language's fonts, a dialog opened for the first time). A leak grows at
// every period and is not hidden by leaving those out.
constexpr std::size_t kWarmPeriods = 3;
constexpr std::size_t kOneOffRises = 3;
constexpr std::size_t kGrowthMargin = 8u << 20;
// The characters of a stored preset's name the program keeps from a read.
constexpr int kStoredNameChars = 13;
// The speaker type's byte in an output's basic item.
constexpr int kSpeakerTypeByte = 7;

std::string NameText(const BYTE* name) {
  std::string text;
  for (int i = 0; i < kStoredNameChars && name[i] != 0; ++i) text += static_cast<char>(name[i]);
  return text;
}

}  // namespace

CSoakChecks::CSoakChecks(CSoakSession& session, CSoakModals& modals, CSoakMessageBoxes& boxes)
    : m_session(session), m_modals(modals), m_boxes(boxes) {}

void CSoakChecks::DeviceHoldsTheModel() {
  const CSoakModelImage model = CSoakModelImage::Of(*m_session.View().GetKTVData());
  const CDevsimState device = m_session.Sim().Device().State();
  std::vector<BYTE> image(device.current.begin(), device.current.end());
  // The program neither reads nor writes the reserved bytes, the effect
  // block and the microphone (FramesWereWellFormed makes sure): it holds
  // only the name and the music and output records of the device.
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
  // The system blocks: bytes 0-23 (the current preset number after them is no block).
  const std::vector<BYTE> sys(device.sys.begin(), device.sys.begin() + SYS_CUR_PRESET);
  const std::vector<BYTE> mode(device.mode.begin(), device.mode.end());
  for (const std::string& d : CSoakModelImage::Differences(model.image, image, "image"))
    m_session.Problem("the device does not hold the model: " + d);
  std::vector<BYTE> blocks(model.sys.begin(), model.sys.begin() + SYS_CUR_PRESET);
  // The program's byte 15 is its copy of byte 11 taken when block 5 last
  // arrived; the device's is what the program last wrote there.
  blocks[SYS_BYTE11_COPY] = device.sys[SYS_BYTE11_COPY];
  for (const std::string& d : CSoakModelImage::Differences(blocks, sys, "system"))
    m_session.Problem("the device does not hold the model: " + d);
  // A table the device did not give this link (a read refused or lost to a
  // fault) is not the device's: the program neither shows nor writes it.
  if (g_bWholeModeTableRead.load() == 0) return;
  for (const std::string& d : CSoakModelImage::Differences(model.mode, mode, "mode"))
    m_session.Problem("the device does not hold the model: " + d);
}

void CSoakChecks::StoredNamesAreTheDevices() {
  const CDevsimState device = m_session.Sim().Device().State();
  PresetImage program[STORED_PRESET_COUNT];
  {
    // The I/O thread stores the names the device sends under this lock.
    CCriticalSectionGuard guard(g_csSendQueue);
    std::copy(std::begin(g_Presets), std::end(g_Presets), std::begin(program));
  }
  for (int preset = 1; preset <= STORED_PRESET_COUNT; ++preset) {
    const BYTE* held = device.Image(preset).data();
    const BYTE* shown = program[preset - 1].abyName;
    ++m_namesCompared;
    if (std::equal(held, held + kStoredNameChars, shown)) continue;
    m_session.Problem("stored preset " + std::to_string(preset) + " is named \"" + NameText(shown) +
                      "\" in the program and \"" + NameText(held) + "\" on the device");
  }
}

void CSoakChecks::RolesAreUnique() {
  const CDevsimState device = m_session.Sim().Device().State();
  std::set<int> program;
  std::set<int> held;
  for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
    const int role = GetOutputRole(out);
    if (role != 0 && !program.insert(role).second)
      m_session.Problem("two outputs hold role " + std::to_string(role) + " in the program");
    const int deviceRole = device.sys[static_cast<std::size_t>(SYS_OUT_ROLES + out)];
    if (deviceRole != 0 && !held.insert(deviceRole).second)
      m_session.Problem("two outputs hold role " + std::to_string(deviceRole) + " in the device");
  }
}

void CSoakChecks::FramesWereWellFormed() {
  if (!m_session.Sim().Violations().empty())
    m_session.Problem("the device received bad frames:\n" + m_session.Sim().DescribeViolations());
  for (const DevsimFrame& frame : m_session.Sim().Requests()) {
    if (frame.Type() == RECORD_TYPE_MIC || frame.Type() == RECORD_TYPE_EFFECT)
      m_session.Problem(
          "the microphone or the effect block went over the link, and the device check leaves them out: " +
          ConnectDescribe(frame));
  }
}

void CSoakChecks::NothingLeftOpen() {
  for (const std::string& text : m_boxes.TakeOffThreadBoxes())
    m_session.Problem("a message box raised off the window thread: \"" + text + "\"");
  const CMessageBoxQueue& queue = CMessageBoxQueue::Instance();
  if (queue.Waiting() != 0 || queue.IsBusy())
    m_session.Problem(std::to_string(queue.Waiting()) + " message boxes wait that nothing shows");
  if (!m_modals.Running().empty()) m_session.Problem("a dialog still runs");
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || top == m_session.View().window()) continue;
    if (dynamic_cast<CDisplayDlg*>(top) || dynamic_cast<CDropListWnd*>(top)) continue;
    if (top->inherits("QTipLabel")) continue;
    m_session.Problem("a window is open that nothing answers: " + CSoakWidgets::Describe(*top) + " \"" +
                      top->windowTitle().toStdString() + "\"");
  }
}

std::size_t CSoakChecks::HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

std::size_t CSoakChecks::SteadyGrowth(const std::vector<std::size_t>& heap, std::size_t warm, std::size_t oneOff) {
  if (warm == 0 || heap.size() <= warm) return 0;
  std::vector<std::size_t> rises;
  for (std::size_t i = warm; i < heap.size(); ++i) rises.push_back(heap[i] > heap[i - 1] ? heap[i] - heap[i - 1] : 0);
  std::sort(rises.begin(), rises.end(), std::greater<>());
  std::size_t leftOut = 0;
  for (std::size_t i = 0; i < oneOff && i < rises.size(); ++i) leftOut += rises[i];
  const std::size_t base = heap[warm - 1];
  const std::size_t growth = heap.back() > base ? heap.back() - base : 0;
  return growth > leftOut ? growth - leftOut : 0;
}

void CSoakChecks::MemoryStaysFlat() {
  const std::size_t now = HeapInUse();
  if (now == 0) return;
  m_heap.push_back(now);
  const std::size_t steady = SteadyGrowth(m_heap, kWarmPeriods, kOneOffRises);
  if (steady > kGrowthMargin && !m_grew) {
    m_grew = true;
    m_session.Problem("the heap grew steadily by " + std::to_string(steady >> 20) + " MB since period " +
                      std::to_string(kWarmPeriods) + " (MB at each period: " + MemoryReport() + ")");
  }
}

std::string CSoakChecks::MemoryReport() const {
  std::string text;
  for (std::size_t bytes : m_heap) {
    char mb[16];
    std::snprintf(mb, sizeof mb, "%.1f ", static_cast<double>(bytes) / (1 << 20));
    text += mb;
  }
  return text;
}

#endif
