// The USB HID link: 65-byte reports out, whole reports in.
#include "link/UsbTransport.h"

#include <algorithm>
#include <cstdint>

#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "protocol/SendData.h"
#include "protocol/WireFrame.h"

namespace {
// This bounds how long a cancel waits during a read.
constexpr int kReadSliceMs = 20;  // longest wait between looks at the cancel event
}  // namespace

int CUsbTransport::Mode() const { return LINK_MODE_USB; }

// Openness is judged by the global flag, not by whether a device handle is held.
BOOL CUsbTransport::IsOpen() const { return g_bUsbOpen.load(); }

// Every result is recorded for LastError before it is returned.
LinkError CUsbTransport::Note(LinkError error) {
  m_lastError = error;
  return error;
}

LinkError CUsbTransport::OpenLink() {
  const std::string path = Path();
  if (path.empty()) return Note(LinkError::NotOpen);
  std::unique_ptr<CHidDevice> device = GetHidBackend().Open(path);
  // A path that is set but cannot be opened is reported as DeviceGone, while an empty path is
  // reported as NotOpen.
  if (!device) return Note(LinkError::DeviceGone);
  SetDevice(std::move(device));
  return Note(LinkError::None);
}

void CUsbTransport::CloseLink() {
  std::shared_ptr<CHidDevice> device;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The handle is taken out under the lock and closed outside it. A reader still holding its own
    // shared_ptr keeps the object alive, and its next read then fails.
    device = std::move(m_pDevice);
  }
  if (device) device->Close();
}

LinkError CUsbTransport::WriteFrame(CSendData& record) {
  std::shared_ptr<CHidDevice> device = Device();
  if (!device) return Note(LinkError::NotOpen);
  LinkError result = LinkError::None;
  BYTE report[HID_REPORT_SIZE];
  while (record.NextUsbChunk(report)) {
    // Before each report, the link flag and the cancel event are checked, so a closing link stops
    // the frame partway through.
    if (!g_bUsbOpen) return Note(LinkError::NotOpen);
    if (Cancelled()) return Note(LinkError::Cancelled);
    // Only the first failed report sets the result; the remaining reports are still written.
    if (!device->Write(report) && result == LinkError::None) result = LinkError::DeviceGone;
  }
  return Note(result);
}

LinkError CUsbTransport::WriteReport(const BYTE* report) {
  std::shared_ptr<CHidDevice> device = Device();
  if (!device) return Note(LinkError::NotOpen);
  return Note(device->Write(report) ? LinkError::None : LinkError::DeviceGone);
}

LinkError CUsbTransport::ReadInput(BYTE* buffer, int capacity, int timeoutMs, int& count) {
  count = 0;
  if (!buffer || capacity < HID_REPORT_SIZE) return Note(LinkError::Failed);
  std::shared_ptr<CHidDevice> device = Device();
  if (!device) return Note(LinkError::DeviceGone);  // closed under the reader: the device went
  const std::int64_t start = GetClock().NowMs();
  for (;;) {
    // The wait is cut into slices of at most 20 ms. For example, a 50 ms timeout reads for 20, 20
    // and then 10 ms, checking the cancel event after each empty slice before returning Timeout.
    const std::int64_t left = timeoutMs - (GetClock().NowMs() - start);
    if (left <= 0) return Note(LinkError::Timeout);
    switch (device->Read(buffer, static_cast<int>(std::min<std::int64_t>(left, kReadSliceMs)))) {
      case HidReadResult::Ok: count = HID_REPORT_SIZE; return Note(LinkError::None);
      case HidReadResult::Error: return Note(LinkError::DeviceGone);
      case HidReadResult::Timeout: break;
    }
    if (Cancelled()) return Note(LinkError::Cancelled);
  }
}

void CUsbTransport::DiscardInput() {
  std::shared_ptr<CHidDevice> device = Device();
  if (!device) return;
  BYTE stale[HID_REPORT_SIZE];
  // A zero timeout returns at once when nothing is waiting, so this loop ends as soon as the queue
  // is empty.
  while (device->Read(stale, 0) == HidReadResult::Ok) {
  }
}

void CUsbTransport::SetDevice(std::unique_ptr<CHidDevice> device) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pDevice = std::move(device);
}

std::shared_ptr<CHidDevice> CUsbTransport::Device() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pDevice;
}

void CUsbTransport::SetPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_strPath = path;
}

std::string CUsbTransport::Path() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_strPath;
}
