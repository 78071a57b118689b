/*
 * Reaches real HID devices through hidapi. Enumerate and Open take one process-wide lock, and each
 * opened handle guards its hidapi handle with a lifetime lock that Close takes exclusively. A
 * poller thread, started by AddListener when none runs, re-enumerates every poll interval,
 * compares the lists by path and calls the listeners without holding the lock. It leaves once no
 * listener remains or StopPolling is called; after StopPolling no new poller starts.
 */
#include "HidapiBackend.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "ThreadName.h"

namespace {
// hidapi keeps global state; enumerate and open one call at a time.
std::mutex& HidapiLock() {
  static std::mutex lock;
  return lock;
}

bool EnsureInit() {
  // Runs once, on first use; a failed hid_init is remembered and never retried, so every later
  // Enumerate returns nothing and every Open returns null.
  static const bool ok = hid_init() == 0;
  return ok;
}

class CHidapiDevice : public CHidDevice {
public:
  CHidapiDevice(hid_device* handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}
  ~CHidapiDevice() override { Close(); }

  bool Write(const std::uint8_t* report) override {
    // Shared, so a read and a write on different threads run together while Close waits for both.
    std::shared_lock<std::shared_mutex> lock(m_lifetime);
    if (!m_handle) return false;
    return hid_write(m_handle, report, kHidReportSize) >= 0;
  }

  // The device uses no numbered reports: hidraw hands back the 64 data
  // bytes, which go after a zero report id as the caller expects.
  HidReadResult Read(std::uint8_t* report, int timeoutMs) override {
    std::shared_lock<std::shared_mutex> lock(m_lifetime);
    if (!m_handle) return HidReadResult::Error;
    report[0] = 0;
    // A negative time-out becomes hidapi's -1, a wait without limit. Example: 10 bytes read land
    // in report[1..10], and report[11..64] are zeroed below.
    int n = hid_read_timeout(m_handle, report + 1, kHidReportSize - 1, timeoutMs < 0 ? -1 : timeoutMs);
    if (n < 0) return HidReadResult::Error;
    if (n == 0) return HidReadResult::Timeout;
    if (n < kHidReportSize - 1) std::memset(report + 1 + n, 0, static_cast<size_t>(kHidReportSize - 1 - n));
    return HidReadResult::Ok;
  }

  // Waits for a read or write in progress (bounded by its time-out).
  void Close() override {
    // Exclusive: waits until no Read or Write holds the shared lock, so the handle is never closed
    // under them; a second Close finds it null.
    std::unique_lock<std::shared_mutex> lock(m_lifetime);
    if (m_handle) {
      hid_close(m_handle);
      m_handle = nullptr;
    }
  }

  const std::string& Path() const override { return m_path; }

private:
  std::shared_mutex m_lifetime;
  hid_device* m_handle;
  std::string m_path;
};

std::map<std::string, HidDeviceInfo> ByPath(const std::vector<HidDeviceInfo>& list) {
  std::map<std::string, HidDeviceInfo> map;
  for (const auto& info : list) map[info.path] = info;
  return map;
}
}  // namespace

struct CHidapiBackend::Impl {
  explicit Impl(int interval) : pollInterval(interval) {}
  const int pollInterval;
  std::mutex mutex;
  std::condition_variable wake;
  std::map<int, HidEventListener> listeners;
  int nextId = 1;
  bool stopping = false;
  bool pollerRunning = false;  // false once the poller has left its loop
  std::thread poller;

  void Poll(CHidapiBackend& backend) {
    // The starting list is taken before the first wait, so devices present when listening began
    // are never reported as arrivals.
    auto known = ByPath(backend.Enumerate());
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping && !listeners.empty()) {
      wake.wait_for(lock, std::chrono::milliseconds(pollInterval));
      if (stopping || listeners.empty()) break;
      // Enumerating takes the hidapi lock, so the listener lock is released meanwhile and
      // AddListener and RemoveListener never wait on a scan.
      lock.unlock();
      auto now = ByPath(backend.Enumerate());
      std::vector<std::pair<HidEvent, HidDeviceInfo>> events;
      for (auto& [path, info] : known)
        if (!now.count(path)) events.emplace_back(HidEvent::Removal, info);
      for (auto& [path, info] : now)
        if (!known.count(path)) events.emplace_back(HidEvent::Arrival, info);
      known = std::move(now);
      lock.lock();
      // Listeners are copied and then called without the lock, so one may add or remove listeners,
      // itself included, without deadlock.
      std::vector<HidEventListener> toCall;
      for (auto& [id, listener] : listeners) toCall.push_back(listener);
      lock.unlock();
      for (auto& [event, info] : events)
        for (auto& listener : toCall) listener(event, info);
      lock.lock();
    }
    // Set with the lock held, since the loop exits locked; AddListener reads it to decide whether
    // to start a new poller.
    pollerRunning = false;
  }
};

CHidapiBackend::CHidapiBackend(int pollIntervalMs) : m_impl(std::make_unique<Impl>(pollIntervalMs)) {}

CHidapiBackend::~CHidapiBackend() { StopPolling(); }

void CHidapiBackend::StopPolling() {
  std::thread poller;
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->stopping = true;
    // Taken out under the lock and joined outside it, because the poller needs the same lock to
    // leave its loop.
    poller = std::move(m_impl->poller);
  }
  m_impl->wake.notify_all();
  if (poller.joinable()) poller.join();
}

bool CHidapiBackend::IsPolling() const {
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->pollerRunning;
}

std::vector<HidDeviceInfo> CHidapiBackend::Enumerate() {
  std::vector<HidDeviceInfo> list;
  std::lock_guard<std::mutex> lock(HidapiLock());
  if (!EnsureInit()) return list;
  hid_device_info* all = hid_enumerate(0, 0);
  for (hid_device_info* it = all; it; it = it->next) {
    HidDeviceInfo info;
    info.path = it->path ? it->path : "";
    info.vendorId = it->vendor_id;
    info.productId = it->product_id;
    info.version = it->release_number;
    list.push_back(std::move(info));
  }
  hid_free_enumeration(all);
  return list;
}

std::unique_ptr<CHidDevice> CHidapiBackend::Open(const std::string& path) {
  std::lock_guard<std::mutex> lock(HidapiLock());
  if (!EnsureInit()) return nullptr;
  hid_device* handle = hid_open_path(path.c_str());
  if (!handle) return nullptr;
  return std::make_unique<CHidapiDevice>(handle, path);
}

int CHidapiBackend::AddListener(HidEventListener listener) {
  std::thread ended;
  int id;
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    id = m_impl->nextId++;
    m_impl->listeners[id] = std::move(listener);
    // A poller that has left its loop is still a joinable thread; it is moved out, since assigning
    // over a joinable std::thread would end the program.
    if (!m_impl->pollerRunning && !m_impl->stopping) {
      ended = std::move(m_impl->poller);
      m_impl->pollerRunning = true;
      m_impl->poller = std::thread([this] {
        NameThisThread("ktv-hid-watch");
        m_impl->Poll(*this);
      });
    }
  }
  // Joined after the lock is released, because the ended thread still releases that lock as it
  // returns.
  if (ended.joinable()) ended.join();
  return id;
}

void CHidapiBackend::RemoveListener(int id) {
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->listeners.erase(id);
  }
  // Wakes the poller at once so it can leave when this was the last listener.
  m_impl->wake.notify_all();
}
