// The HID half of CDevsimHarness, apart so that tests using only TCP do not
// pull in the HID backend.
#include "DevsimHarness.h"

CInProcessHidBackend& CDevsimHarness::HidBackend() {
  // The backend is made only once. Both lambdas capture this and are run by the harness's
  // ReleaseHeldReplies and destructor.
  if (!m_backend) {
    m_backend = std::make_shared<CInProcessHidBackend>();
    m_hidRelease = [this] {
      if (m_hid) m_hid->ReleaseHeldReplies();
    };
    // Shuts the device down before restoring the saved backend, then drops both the device and the
    // backend.
    m_hidCleanup = [this] {
      if (m_hid) m_hid->Shutdown();
      if (m_installed) SetHidBackend(m_previousBackend);
      m_installed = false;
      m_hid.reset();
      m_backend.reset();
    };
  }
  return *m_backend;
}

void CDevsimHarness::InstallHidBackend() {
  // Without this check, a second call would save the harness's own backend as the previous one.
  if (m_installed) return;
  CInProcessHidBackend& backend = HidBackend();
  m_previousBackend = &GetHidBackend();
  SetHidBackend(&backend);
  m_installed = true;
}

std::string CDevsimHarness::PlugHid() {
  CInProcessHidBackend& backend = HidBackend();
  if (!m_hid) m_hid = std::make_shared<CDevsimHidDevice>(m_device);
  // A device that is already plugged is not plugged again; its existing path is returned.
  if (m_hid->Plugged()) return m_hid->Path();
  return m_hid->PlugInto(backend);
}

void CDevsimHarness::UnplugHid() {
  if (m_hid) m_hid->Unplug();
}

std::string CDevsimHarness::HidPath() const { return m_hid ? m_hid->Path() : std::string(); }
