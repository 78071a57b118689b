/*
 * Simulates HID devices inside the process. Plug wraps a CVirtualHidDevice in a CPort and records
 * it by path. Open gives each handle its own HandleQueue, so every open handle gets a copy of each
 * input report, while output reports go straight to the device's OnOutputReport on the writing
 * thread. Unplugging marks the port gone, wakes blocked reads with an error, waits for other
 * threads' writes, then detaches the device. Listeners hear Arrival and Removal on the plugging or
 * unplugging thread, outside the backend lock.
 */
#include "InProcessHidBackend.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

// Named, not anonymous: the backend's Impl holds these types.
namespace inprocess_hid {
using Report = std::array<std::uint8_t, kHidReportSize>;
// Input reports nobody reads are dropped oldest first past this many, as a
// real driver's ring buffer would.
constexpr size_t kMaxQueuedReports = 1024;

// One opened handle's view of the device: its own queue of input reports.
struct HandleQueue {
  std::deque<Report> reports;
  bool closed = false;
};

// The link between the host side and one plugged device. Handles keep it
// alive after the device is gone, so they fail instead of dangling.
class CPort : public CVirtualHidPort {
public:
  CPort(std::shared_ptr<CVirtualHidDevice> device) : m_device(std::move(device)) {}

  void PushInputReport(const std::uint8_t* report) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    // After Unplug, reports from the device are dropped.
    if (!m_plugged) return;
    Report copy;
    std::copy(report, report + kHidReportSize, copy.begin());
    for (auto& queue : m_queues) {
      if (queue->closed) continue;
      // Example: with 1024 reports waiting, the oldest is discarded before the new one goes in.
      if (queue->reports.size() >= kMaxQueuedReports) queue->reports.pop_front();
      queue->reports.push_back(copy);
    }
    m_changed.notify_all();
  }

  std::shared_ptr<HandleQueue> OpenQueue() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Null once unplugged, so Open fails for a device that went away.
    if (!m_plugged) return nullptr;
    auto queue = std::make_shared<HandleQueue>();
    m_queues.push_back(queue);
    return queue;
  }

  void CloseQueue(const std::shared_ptr<HandleQueue>& queue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Marked closed before removal, so a Read blocked on this queue wakes and returns Error;
    // closing twice changes nothing.
    queue->closed = true;
    m_queues.erase(std::remove(m_queues.begin(), m_queues.end(), queue), m_queues.end());
    m_changed.notify_all();
  }

  bool Write(const std::shared_ptr<HandleQueue>& queue, const std::uint8_t* report) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_plugged || queue->closed) return false;
      // The thread is recorded so Unplug can wait for this call. The device runs outside the lock,
      // so it may push input reports from OnOutputReport without deadlock.
      m_writers.push_back(std::this_thread::get_id());
    }
    m_device->OnOutputReport(report);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Removes one entry only, so nested writes on the same thread each remove their own.
      m_writers.erase(std::find(m_writers.begin(), m_writers.end(), std::this_thread::get_id()));
    }
    // Lets a waiting Unplug check again whether other threads' writes remain.
    m_changed.notify_all();
    return true;
  }

  HidReadResult Read(const std::shared_ptr<HandleQueue>& queue, std::uint8_t* report, int timeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [&] { return !m_plugged || queue->closed || !queue->reports.empty(); };
    if (timeoutMs < 0)
      m_changed.wait(lock, ready);
    else
      m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // Unplug or Close takes precedence: reports still queued are then never returned.
    if (!m_plugged || queue->closed) return HidReadResult::Error;
    if (queue->reports.empty()) return HidReadResult::Timeout;
    std::copy(queue->reports.front().begin(), queue->reports.front().end(), report);
    queue->reports.pop_front();
    return HidReadResult::Ok;
  }

  // Marks the device gone and waits for writes in progress on other threads,
  // so the device hears nothing after it is detached. A write on this very
  // thread (the device unplugging itself while answering) is not waited for.
  void Unplug() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_plugged = false;
    m_changed.notify_all();
    const auto self = std::this_thread::get_id();
    m_changed.wait(lock, [&] {
      // Satisfied when m_writers is empty or holds only this thread's ids.
      return std::all_of(m_writers.begin(), m_writers.end(), [&](std::thread::id id) { return id == self; });
    });
  }

  CVirtualHidDevice& Device() { return *m_device; }

private:
  std::shared_ptr<CVirtualHidDevice> m_device;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::shared_ptr<HandleQueue>> m_queues;
  std::vector<std::thread::id> m_writers;
  bool m_plugged = true;
};

class CInProcessHidDevice : public CHidDevice {
public:
  CInProcessHidDevice(std::shared_ptr<CPort> port, std::shared_ptr<HandleQueue> queue, std::string path)
      : m_port(std::move(port)), m_queue(std::move(queue)), m_path(std::move(path)) {}
  // Closing on destruction removes the queue, so the port stops copying reports into it.
  ~CInProcessHidDevice() override { Close(); }

  bool Write(const std::uint8_t* report) override { return m_port->Write(m_queue, report); }
  HidReadResult Read(std::uint8_t* report, int timeoutMs) override { return m_port->Read(m_queue, report, timeoutMs); }
  void Close() override { m_port->CloseQueue(m_queue); }
  const std::string& Path() const override { return m_path; }

private:
  std::shared_ptr<CPort> m_port;
  std::shared_ptr<HandleQueue> m_queue;
  std::string m_path;
};
}  // namespace inprocess_hid

using inprocess_hid::CInProcessHidDevice;
using inprocess_hid::CPort;
using inprocess_hid::HandleQueue;

struct CInProcessHidBackend::Impl {
  struct Plugged {
    HidDeviceInfo info;
    std::shared_ptr<CPort> port;
  };
  std::mutex mutex;
  std::vector<Plugged> devices;  // in plug order
  std::map<int, HidEventListener> listeners;
  int nextListenerId = 1;
  unsigned nextPathNumber = 1;

  void Announce(HidEvent event, const HidDeviceInfo& info) {
    std::vector<HidEventListener> toCall;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (auto& [id, listener] : listeners) toCall.push_back(listener);
    }
    for (auto& listener : toCall) listener(event, info);
  }
};

CInProcessHidBackend::CInProcessHidBackend() : m_impl(std::make_unique<Impl>()) {}

// Devices are taken out under the lock and unplugged outside it, and no Removal is announced.
CInProcessHidBackend::~CInProcessHidBackend() {
  std::vector<Impl::Plugged> devices;
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    devices.swap(m_impl->devices);
  }
  for (auto& device : devices) {
    device.port->Unplug();
    device.port->Device().Detach();
  }
}

std::string CInProcessHidBackend::Plug(std::shared_ptr<CVirtualHidDevice> device) {
  // A null device is not plugged and gets the empty string.
  if (!device) return {};
  HidDeviceInfo info = device->Identity();
  auto port = std::make_shared<CPort>(device);
  // Attached before anyone can open it, so the first report finds it ready.
  device->Attach(port.get());
  bool taken = false;
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // Example: two devices with no path of their own become inproc:1 and inproc:2.
    if (info.path.empty()) info.path = "inproc:" + std::to_string(m_impl->nextPathNumber++);
    for (auto& plugged : m_impl->devices) taken = taken || plugged.info.path == info.path;
    if (!taken) m_impl->devices.push_back({info, port});
  }
  // A path already plugged refuses the new device: its port is unplugged, it is detached, and
  // nothing is announced.
  if (taken) {
    port->Unplug();
    device->Detach();
    return {};
  }
  // Announced after the lock is released, so a listener may call Open or Enumerate.
  m_impl->Announce(HidEvent::Arrival, info);
  return info.path;
}

void CInProcessHidBackend::Unplug(const std::string& path) {
  Impl::Plugged gone;
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto& devices = m_impl->devices;
    auto it = std::find_if(devices.begin(), devices.end(), [&](const Impl::Plugged& p) { return p.info.path == path; });
    // An unknown path does nothing and announces nothing.
    if (it == devices.end()) return;
    gone = *it;
    devices.erase(it);
  }
  // The port is unplugged before Detach, so no write reaches the device after it is detached;
  // listeners hear of it last.
  gone.port->Unplug();
  gone.port->Device().Detach();
  m_impl->Announce(HidEvent::Removal, gone.info);
}

std::vector<HidDeviceInfo> CInProcessHidBackend::Enumerate() {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  std::vector<HidDeviceInfo> list;
  for (auto& plugged : m_impl->devices) list.push_back(plugged.info);
  return list;
}

std::unique_ptr<CHidDevice> CInProcessHidBackend::Open(const std::string& path) {
  std::shared_ptr<CPort> port;
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    for (auto& plugged : m_impl->devices)
      if (plugged.info.path == path) port = plugged.port;
  }
  if (!port) return nullptr;
  auto queue = port->OpenQueue();
  // Also null when the device was unplugged between the lookup and here.
  if (!queue) return nullptr;
  return std::make_unique<CInProcessHidDevice>(port, queue, path);
}

int CInProcessHidBackend::AddListener(HidEventListener listener) {
  // Nothing polls here: events come only from Plug and Unplug.
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  int id = m_impl->nextListenerId++;
  m_impl->listeners[id] = std::move(listener);
  return id;
}

void CInProcessHidBackend::RemoveListener(int id) {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  m_impl->listeners.erase(id);
}
