// The device's USB side: a virtual HID device (vendor 0x0483, product
// 0x5750, release 0x0200) for the in-process backend. Output reports are
// 65 bytes (report id, 64 frame bytes); replies go back as 65-byte input
// reports, long ones over several, the last zero-padded. It unplugs and
// plugs itself back when a fault or the firmware restart asks for it.
#pragma once

#include "DevsimDevice.h"
#include "DevsimFrameScanner.h"
#include "DevsimResponder.h"

#include "platform/InProcessHidBackend.h"
#include "platform/VirtualHidDevice.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

constexpr std::uint16_t kDevsimVendorId = 0x0483;
constexpr std::uint16_t kDevsimProductId = 0x5750;
constexpr std::uint16_t kDevsimRelease = 0x0200;

class CDevsimHidDevice : public CVirtualHidDevice, public std::enable_shared_from_this<CDevsimHidDevice> {
public:
  // `path` may be empty: the backend then names the device.
  explicit CDevsimHidDevice(CDevsimDevice& device, std::string path = {});
  ~CDevsimHidDevice() override;

  // Plugs into `backend` (kept for later unplug and re-plug); returns the path.
  std::string PlugInto(CInProcessHidBackend& backend);
  void Unplug();
  // Unplugs, then plugs back after delayMs (same identity; the path may change).
  void Restart(int delayMs);
  // Stops answering and forgets the backend; call before the backend goes away.
  void Shutdown();
  // The replies a Hold fault kept go out now, in order.
  void ReleaseHeldReplies();

  std::string Path() const;
  bool Plugged() const;
  int PlugCount() const { return m_plugCount.load(); }
  std::size_t PreambleReports() const { return m_preambleReports.load(); }

  HidDeviceInfo Identity() const override;
  void Attach(CVirtualHidPort* port) override;
  void Detach() override;
  void OnOutputReport(const std::uint8_t* report) override;

private:
  void Schedule(std::vector<DevsimAction> actions);
  void PushReply(const std::vector<BYTE>& bytes, int straddle, bool noisyPadding);
  void DoUnplug();
  void DoReplug();

  CDevsimDevice& m_device;
  std::string m_requestedPath;
  CDevsimResponder m_responder;

  // A plug and an unplug run one after the other, so an unplug that is
  // still finishing never clears the port of the next plug.
  std::mutex m_plugMutex;
  mutable std::mutex m_mutex;  // port, path and backend
  CVirtualHidPort* m_port = nullptr;
  CInProcessHidBackend* m_backend = nullptr;
  std::string m_path;

  std::mutex m_scanMutex;  // reports may come from more than one host thread
  CDevsimFrameScanner m_scanner;
  std::atomic<int> m_plugCount{0};
  std::atomic<std::size_t> m_preambleReports{0};
};
