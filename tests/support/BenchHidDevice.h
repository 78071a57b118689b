// A simulated device plugged into an in-process HID backend that stands in
// for the real one while this object lives. Header only, like BenchRig.
#pragma once

#include <memory>
#include <string>

#include "link/Net_Socket.h"
#include "platform/HidBackend.h"
#include "platform/InProcessHidBackend.h"
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimHidDevice.h"

class CBenchHidDevice {
public:
  explicit CBenchHidDevice(CDevsimDevice& device)
      : m_previous(&GetHidBackend()), m_hid(std::make_shared<CDevsimHidDevice>(device)) {
    SetHidBackend(&m_backend);
    m_hid->PlugInto(m_backend);
    SetDeviceAddress("127.0.0.1", 1);  // the network side stays on loopback
  }
  ~CBenchHidDevice() {
    m_hid->Shutdown();
    SetHidBackend(m_previous);
  }
  CBenchHidDevice(const CBenchHidDevice&) = delete;
  CBenchHidDevice& operator=(const CBenchHidDevice&) = delete;

  std::string Path() const { return m_hid->Path(); }
  // The replies a Hold fault kept go out now.
  void ReleaseHeldReplies() { m_hid->ReleaseHeldReplies(); }

private:
  CInProcessHidBackend m_backend;
  CHidBackend* m_previous;
  std::shared_ptr<CDevsimHidDevice> m_hid;
};
