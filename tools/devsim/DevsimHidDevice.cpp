/*
 * Presents the simulated device as a USB HID device on the in-process backend. Output reports from
 * the host are fed through a frame scanner into the device. The device's reply actions are queued
 * on a responder with their delays and later pushed back as input reports. Plugging and unplugging
 * go through the backend, with m_plugMutex ordering them and m_mutex guarding the backend, the
 * path and the port. Responder tasks hold only a weak pointer, so they do nothing once the object
 * is gone.
 */
#include "DevsimHidDevice.h"

#include <algorithm>
#include <cstring>

CDevsimHidDevice::CDevsimHidDevice(CDevsimDevice& device, std::string path)
    : m_device(device), m_requestedPath(std::move(path)) {}

CDevsimHidDevice::~CDevsimHidDevice() { m_responder.Stop(); }

HidDeviceInfo CDevsimHidDevice::Identity() const {
  HidDeviceInfo info;
  info.path = m_requestedPath;
  info.vendorId = kDevsimVendorId;
  info.productId = kDevsimProductId;
  info.version = kDevsimRelease;
  return info;
}

std::string CDevsimHidDevice::PlugInto(CInProcessHidBackend& backend) {
  std::lock_guard plugging(m_plugMutex);
  {
    std::lock_guard lock(m_mutex);
    m_backend = &backend;
  }
  // m_mutex is not held during this call, so if the backend calls Attach or Detach during it, they
  // can take the lock. shared_from_this needs the object to be owned by a shared_ptr.
  const std::string path = backend.Plug(shared_from_this());
  {
    std::lock_guard lock(m_mutex);
    m_path = path;
  }
  ++m_plugCount;
  m_device.Recorder().AddEvent(DevsimEventKind::HidPlugged, "hid plugged " + path);
  return path;
}

void CDevsimHidDevice::Unplug() { DoUnplug(); }

void CDevsimHidDevice::Restart(int delayMs) {
  DoUnplug();
  std::weak_ptr<CDevsimHidDevice> self = weak_from_this();
  m_responder.PostAt(CDevsimResponder::Clock::now() + std::chrono::milliseconds(delayMs), [self] {
    if (auto device = self.lock()) device->DoReplug();
  });
}

void CDevsimHidDevice::Shutdown() {
  m_responder.Stop();
  DoUnplug();
  std::lock_guard lock(m_mutex);
  m_backend = nullptr;
}

void CDevsimHidDevice::ReleaseHeldReplies() {
  DevsimAction send;
  send.bytes = m_device.TakeHeldReplies(DevsimTransport::Hid);
  // All held replies go out as one send with no delay, and nothing is queued when none are held.
  if (!send.bytes.empty()) Schedule({send});
}

std::string CDevsimHidDevice::Path() const {
  std::lock_guard lock(m_mutex);
  return m_path;
}

bool CDevsimHidDevice::Plugged() const {
  std::lock_guard lock(m_mutex);
  return m_port != nullptr;
}

void CDevsimHidDevice::Attach(CVirtualHidPort* port) {
  std::lock_guard lock(m_mutex);
  m_port = port;
}

void CDevsimHidDevice::Detach() {
  std::lock_guard lock(m_mutex);
  m_port = nullptr;
}

void CDevsimHidDevice::OnOutputReport(const std::uint8_t* report) {
  if (report[1] == 0x43 && report[2] == 0x11) ++m_preambleReports;
  std::vector<std::vector<DevsimAction>> groups;
  {
    std::lock_guard lock(m_scanMutex);
    // Byte 0 is the report id and is not fed to the scanner. The scanner lock keeps two reports
    // from being scanned at once.
    groups = m_device.HandleBytes(m_scanner, report + 1, kHidReportSize - 1, DevsimTransport::Hid);
  }
  for (auto& actions : groups) Schedule(std::move(actions));
}

void CDevsimHidDevice::Schedule(std::vector<DevsimAction> actions) {
  std::weak_ptr<CDevsimHidDevice> self = weak_from_this();
  auto due = CDevsimResponder::Clock::now();
  for (auto& action : actions) {
    // Delays add up: actions with 10, 0 and 5 ms run at +10, +10 and +15 ms.
    due += std::chrono::milliseconds(action.delayMs);
    switch (action.kind) {
      case DevsimAction::Kind::Send:
        m_responder.PostAt(due, [self, bytes = action.bytes, split = action.splitBytes, noisy = action.noisyPadding] {
          if (auto device = self.lock()) device->PushReply(bytes, split, noisy);
        });
        break;
      case DevsimAction::Kind::Unplug:
        m_responder.PostAt(due, [self] {
          if (auto device = self.lock()) device->DoUnplug();
        });
        break;
      case DevsimAction::Kind::Replug:
        m_responder.PostAt(due, [self] {
          if (auto device = self.lock()) device->DoReplug();
        });
        break;
      case DevsimAction::Kind::CloseFin:
      case DevsimAction::Kind::CloseRst: break;  // no meaning over USB
    }
  }
}

// Cuts `bytes` into input reports. With `straddle` > 0 the frame is moved
// (behind zero filler) so that only its first `straddle` bytes are in the
// first report and the rest follows in the next.
void CDevsimHidDevice::PushReply(const std::vector<BYTE>& bytes, int straddle, bool noisyPadding) {
  constexpr std::size_t kPayload = kHidReportSize - 1;
  std::vector<BYTE> stream;
  if (straddle > 0) {
    // The straddle is capped at one less than the payload, so at least one zero comes first. With
    // a straddle of 10, the frame starts 10 bytes before the end of the first report.
    const std::size_t lead = kPayload - std::min<std::size_t>(static_cast<std::size_t>(straddle), kPayload - 1);
    stream.assign(lead, 0);
  }
  stream.insert(stream.end(), bytes.begin(), bytes.end());
  std::lock_guard lock(m_mutex);
  if (!m_port) return;  // unplugged: the reply is lost
  for (std::size_t at = 0; at < stream.size(); at += kPayload) {
    std::uint8_t report[kHidReportSize];
    // Only the last report can have unused bytes, and these carry 0x5A instead of zero when the
    // padding is noisy.
    std::memset(report, noisyPadding ? 0x5A : 0, sizeof report);
    report[0] = 0;
    const std::size_t count = std::min(kPayload, stream.size() - at);
    std::memcpy(report + 1, stream.data() + at, count);
    m_port->PushInputReport(report);
  }
}

void CDevsimHidDevice::DoUnplug() {
  std::lock_guard unplugging(m_plugMutex);
  CInProcessHidBackend* backend;
  std::string path;
  {
    std::lock_guard lock(m_mutex);
    backend = m_backend;
    path = m_path;
    // If the device is already unplugged there is nothing to do, so repeated unplugs have no
    // effect.
    if (!m_port) return;
  }
  if (backend) backend->Unplug(path);
  {
    std::lock_guard lock(m_mutex);
    m_port = nullptr;
  }
  {
    std::lock_guard lock(m_scanMutex);
    // The scanner is reset so that half a frame from before the unplug is not joined to bytes that
    // arrive after a replug.
    m_scanner.Reset();
  }
  m_device.ConnectionEnded(DevsimTransport::Hid);
  m_device.Recorder().AddEvent(DevsimEventKind::HidUnplugged, "hid unplugged " + path);
}

void CDevsimHidDevice::DoReplug() {
  CInProcessHidBackend* backend;
  {
    std::lock_guard lock(m_mutex);
    backend = m_backend;
    if (m_port) return;
  }
  if (backend) PlugInto(*backend);
}
