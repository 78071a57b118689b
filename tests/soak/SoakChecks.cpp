// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakChecks.h"

#include "SoakMessageBoxes.h"
#include "SoakModals.h"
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
#include "support/LinkDeviceAgreement.h"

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
// Only the three largest rises after the warm periods are left out, so a leak that adds a little
// at every period still adds up.
constexpr std::size_t kOneOffRises = 3;
// 8 MiB (8 << 20 = 8388608 bytes): steady growth must pass this before it counts as a problem.
constexpr std::size_t kGrowthMargin = 8u << 20;

}  // namespace

CSoakChecks::CSoakChecks(CSoakSession& session, CSoakModals& modals, CSoakMessageBoxes& boxes)
    : m_session(session), m_modals(modals), m_boxes(boxes) {}

// Each difference between the program's model and a snapshot of the simulated device's state
// becomes one problem.
void CSoakChecks::DeviceHoldsTheModel() {
  const CDevsimState device = m_session.Sim().Device().State();
  for (const std::string& d : ModelDeviceDifferences(*m_session.View().GetKTVData(), device))
    m_session.Problem("the device does not hold the model: " + d);
}

void CSoakChecks::StoredNamesAreTheDevices() {
  // The count grows by STORED_PRESET_COUNT at each call, so NamesCompared totals every comparison
  // made across the run.
  m_namesCompared += STORED_PRESET_COUNT;
  for (const std::string& d : StoredNameDifferences(m_session.Sim().Device().State())) m_session.Problem(d);
}

// Program roles come from GetOutputRole and device roles from the system bytes at SYS_OUT_ROLES;
// each side is checked for duplicates on its own, and role 0 is never counted, so any number of
// outputs may hold it.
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

// The simulator's recorded violations come first, then every request frame carrying a microphone
// or effect record is reported on its own.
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

// Off-thread boxes, the message box queue and running modals are checked before the top-level
// windows; the main window, display dialogs, drop lists and tooltips are allowed to stay visible.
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

// Under the address sanitizer its own count is used; elsewhere glibc's mallinfo2 gives the in-use
// ordinary blocks plus the mmapped blocks.
std::size_t CSoakChecks::HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Example: heap {10,11,12,20,21,40}, warm 3, oneOff 1: rises 8, 1, 19 (a fall counts 0), leftOut
// 19, base heap[2] = 12, growth 28, result 9.
std::size_t CSoakChecks::SteadyGrowth(const std::vector<std::size_t>& heap, std::size_t warm, std::size_t oneOff) {
  // With no warm periods, or no period after them, there is no base to measure from.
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

// A zero reading is not recorded, so where the heap cannot be told nothing is ever reported.
void CSoakChecks::MemoryStaysFlat() {
  const std::size_t now = HeapInUse();
  if (now == 0) return;
  m_heap.push_back(now);
  const std::size_t steady = SteadyGrowth(m_heap, kWarmPeriods, kOneOffRises);
  // m_grew makes the report fire once per run; later periods keep sampling but stay silent.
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
    // Each sample is printed in MiB with one decimal, followed by a space.
    std::snprintf(mb, sizeof mb, "%.1f ", static_cast<double>(bytes) / (1 << 20));
    text += mb;
  }
  return text;
}

#endif
