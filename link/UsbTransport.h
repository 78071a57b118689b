// The USB HID link: the opened device and its path, written in 65-byte
// reports and read one report at a time. Reads and writes look at the I/O
// thread's end event between slices, so a closing link never waits on a
// dead device. Every member is safe to call from the UI and the I/O thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "link/LinkTransport.h"
#include "platform/Event.h"
#include "platform/HidBackend.h"

class CUsbTransport : public ILinkTransport {
public:
  // `cancel`, when set, ends every read and write at once.
  explicit CUsbTransport(const CEvent* cancel = nullptr) : m_pCancel(cancel) {}

  int Mode() const override;
  const char* Name() const override { return "USB"; }
  BOOL IsOpen() const override;  // g_bUsbOpen
  // Opens the device at Path() through the process's HID backend.
  LinkError OpenLink() override;
  void CloseLink() override;
  // The frame in reports from the record's cursor. Stops (Cancelled,
  // NotOpen) when the link closes meanwhile; a report the device did not
  // take gives DeviceGone after the rest were tried, so the read that
  // follows sees the lost device as it would without the write.
  LinkError WriteFrame(CSendData& record) override;
  // One whole report into `buffer` (at least 65 bytes); DeviceGone when the
  // device went or its handle was closed.
  LinkError ReadInput(BYTE* buffer, int capacity, int timeoutMs, int& count) override;
  // Reads every report already waiting, without waiting for more.
  void DiscardInput() override;
  void Abort() override {}  // the reads and writes watch the cancel event
  LinkError LastError() const override { return m_lastError.load(); }

  // One report as it is (the firmware update's preamble pattern).
  LinkError WriteReport(const BYTE* report);

  void SetDevice(std::unique_ptr<CHidDevice> device);
  std::shared_ptr<CHidDevice> Device() const;
  void SetPath(const std::string& path);
  std::string Path() const;

private:
  bool Cancelled() const { return m_pCancel && m_pCancel->IsSet(); }
  LinkError Note(LinkError error);

  const CEvent* m_pCancel;
  mutable std::mutex m_lock;  // guards the handle and the path
  std::shared_ptr<CHidDevice> m_pDevice;
  std::string m_strPath;
  std::atomic<LinkError> m_lastError{LinkError::None};
};
