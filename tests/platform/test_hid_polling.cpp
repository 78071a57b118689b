#include "platform/Event.h"
#include "platform/HidapiBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace KTV_SUITE_ID {

namespace {
// A bound for a wait on the poller: only a hang reaches it.
constexpr std::chrono::seconds kBound(60);

// The real backend's arrival and removal detection, fed a scripted device
// list instead of the system's.
class CScriptedHidBackend : public CHidapiBackend {
public:
  CScriptedHidBackend() : CHidapiBackend(5) {}
  ~CScriptedHidBackend() override { StopPolling(); }
  std::vector<HidDeviceInfo> Enumerate() override {
    ++enumerations;
    std::lock_guard<std::mutex> lock(mutex);
    return devices;
  }
  void SetDevices(std::vector<HidDeviceInfo> list) {
    std::lock_guard<std::mutex> lock(mutex);
    devices = std::move(list);
  }
  std::atomic<int> enumerations{0};

private:
  std::mutex mutex;
  std::vector<HidDeviceInfo> devices;
};

HidDeviceInfo Device(const char* path) {
  HidDeviceInfo info;
  info.path = path;
  info.vendorId = 0x0483;
  info.productId = 0x5750;
  info.version = 0x0200;
  return info;
}

struct Heard {
  HidEvent event;
  std::string path;
};

class CHeardList {
public:
  void Add(HidEvent event, const HidDeviceInfo& info) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_heard.push_back({event, info.path});
    }
    changed.Set();
  }
  std::vector<Heard> Get() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_heard;
  }
  bool WaitForCount(size_t n) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (Get().size() < n) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      changed.Wait(25);
    }
    return true;
  }
  CEvent changed{false};

private:
  std::mutex m_mutex;
  std::vector<Heard> m_heard;
};
// Looks every few milliseconds until `done`, or the bound (only a hang reaches it).
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kBound;
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return done();
}
bool WaitUntilStopped(CScriptedHidBackend& backend) {
  return WaitUntil([&] { return !backend.IsPolling(); });
}
bool WaitForEnumerations(CScriptedHidBackend& backend, int count) {
  return WaitUntil([&] { return backend.enumerations.load() >= count; });
}
}  // namespace

TEST(HidPolling, AnnouncesArrivalsAndRemovalsOnlyWhileListened) {
  CScriptedHidBackend backend;
  backend.SetDevices({Device("/dev/hidraw0")});  // present before anyone listens: no arrival
  EXPECT_FALSE(backend.IsPolling());             // nobody listens, nothing polls
  EXPECT_EQ(backend.enumerations.load(), 0);

  CHeardList heard;
  int id = backend.AddListener([&](HidEvent e, const HidDeviceInfo& info) { heard.Add(e, info); });
  ASSERT_TRUE(WaitForEnumerations(backend, 1));  // the poller has its first picture
  backend.SetDevices({Device("/dev/hidraw0"), Device("/dev/hidraw3")});
  ASSERT_TRUE(heard.WaitForCount(1));
  backend.SetDevices({Device("/dev/hidraw3")});
  ASSERT_TRUE(heard.WaitForCount(2));
  auto list = heard.Get();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].event, HidEvent::Arrival);
  EXPECT_EQ(list[0].path, "/dev/hidraw3");
  EXPECT_EQ(list[1].event, HidEvent::Removal);
  EXPECT_EQ(list[1].path, "/dev/hidraw0");

  backend.RemoveListener(id);
  // Polling stops: the poller leaves its loop, after which it enumerates no more.
  ASSERT_TRUE(WaitUntilStopped(backend));

  // Listening again starts polling again.
  CHeardList again;
  const int before = backend.enumerations.load();
  backend.AddListener([&](HidEvent e, const HidDeviceInfo& info) { again.Add(e, info); });
  ASSERT_TRUE(WaitForEnumerations(backend, before + 1));
  backend.SetDevices({});
  ASSERT_TRUE(again.WaitForCount(1));
  EXPECT_EQ(again.Get()[0].event, HidEvent::Removal);
  EXPECT_EQ(heard.Get().size(), 2u);  // the removed listener hears nothing more
}

}  // namespace KTV_SUITE_ID
