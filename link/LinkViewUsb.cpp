// The view's USB side: finding matching HID devices, claiming one so that
// another running copy of the program takes another, opening it, following
// arrivals and removals, and closing the USB link.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "link/ConnectGlobals.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "link/UsbIdentity.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"

namespace {

bool SamePathNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void CLinkView::RegisterHidNotification() {
  m_HidNotification.Register(GetHidBackend(), NoticeTarget(), WM_DEVICECHANGE);
}

void CLinkView::UnregisterHidNotification() { m_HidNotification.Unregister(); }

void CLinkView::ReleaseUsbClaim() {
  const std::string path = m_exchange.GetUsbPath();
  if (!path.empty()) m_UsbClaims.Release(path);
}

BOOL CLinkView::EnumUsbDevices() {
  std::vector<std::string> paths = EnumKtvHidPaths(GetHidBackend());
  const bool found = !paths.empty();
  SetUsbPathList(std::move(paths));
  if (found) return TRUE;
  m_UsbClaims.Reset();
  g_bUsbOpen = 0;
  return FALSE;
}

BOOL CLinkView::PickUsbDevice() {
  CHidBackend& backend = GetHidBackend();
  const std::string current = m_exchange.GetUsbPath();
  // A remembered path may have been given to another device since (hidraw
  // numbers are reused), so its identity is checked again.
  if (!current.empty() && m_UsbClaims.IsFree(current) && IsKtvHidPath(backend, current)) return TRUE;
  if (!EnumUsbDevices()) return FALSE;
  const std::string path = m_UsbClaims.FirstFree(GetUsbPathList());
  m_exchange.SetUsbPath(path);
  return path.empty() ? FALSE : TRUE;
}

// Claims before opening, so two copies racing for one device never both get it.
BOOL CLinkView::OpenUsb() {
  const std::string path = m_exchange.GetUsbPath();
  if (path.empty() || !IsKtvHidPath(GetHidBackend(), path)) {
    m_exchange.NoteLinkError(LinkError::NotOpen);
    return FALSE;
  }
  const bool claimedBefore = m_UsbClaims.IsClaimedHere(path);
  if (!m_UsbClaims.Claim(path)) {
    m_exchange.NoteLinkError(LinkError::InUse);
    return FALSE;
  }
  const LinkError error = m_exchange.GetUsbTransport().OpenLink();
  if (error != LinkError::None) {
    m_exchange.NoteLinkError(error);
    m_exchange.CloseUsbDevice();
    if (!claimedBefore) m_UsbClaims.Release(path);
    return FALSE;
  }
  m_exchange.ResetReceiverHeld();  // a partial reply read from the old handle is void
  g_bUsbOpen = 1;
  return TRUE;
}

BOOL CLinkView::ConnectUsb() {
  m_exchange.ClearLinkError();
  if (PickUsbDevice() && OpenUsb()) {
    g_nLinkMode = LINK_MODE_USB;
    return TRUE;
  }
  for (const std::string& path : GetUsbPathList()) {
    if (!m_UsbClaims.IsFree(path)) continue;
    m_exchange.SetUsbPath(path);
    if (OpenUsb()) {
      g_nLinkMode = LINK_MODE_USB;
      return TRUE;
    }
  }
  m_exchange.SetUsbPath(std::string());
  // Nothing to open at all, or only devices other copies have claimed.
  if (m_exchange.GetLinkError() == LinkError::None) {
    m_exchange.NoteLinkError(GetUsbPathList().empty() ? LinkError::NotOpen : LinkError::InUse);
  }
  return FALSE;
}

BOOL CLinkView::ConnectUsbPath(const std::string& path) {
  if (path.empty() || !m_UsbClaims.IsFree(path)) {
    m_exchange.NoteLinkError(path.empty() ? LinkError::NotOpen : LinkError::InUse);
    return FALSE;
  }
  m_exchange.SetUsbPath(path);
  if (!OpenUsb()) return FALSE;
  g_nLinkMode = LINK_MODE_USB;
  BeginLinkRead();
  return TRUE;
}

BOOL CLinkView::ReconnectUsb() {
  m_exchange.CloseUsbDevice();
  return ConnectUsb();
}

void CLinkView::CloseUsb() {
  if (HasIoThread()) StopIoThread(TRUE);  // never close under a running exchange
  m_exchange.CloseUsbDevice();
  std::memset(g_abyUsbIn, 0, sizeof g_abyUsbIn);
  std::memset(g_abyUsbOut, 0, sizeof g_abyUsbOut);
  ResetLinkState();
  ReleaseUsbClaim();
  g_nLinkMode = LINK_MODE_NONE;
  g_bUsbOpen = 0;
}

void CLinkView::DrainHidNotices() {
  for (const CHidNotification::Notice& notice : m_HidNotification.TakeNotices()) {
    OnDeviceChange(notice.first, notice.second);
  }
}

void CLinkView::OnDeviceChange(HidEvent event, const HidDeviceInfo& info) {
  if (event == HidEvent::Arrival) {
    // Only a device with our identity is opened: any other HID device
    // (a keyboard, a UPS) must never receive our frames.
    if (g_nLinkMode == LINK_MODE_NONE && !IsConnected() && !g_bUpdatePolling.load() && IsKtvHidDevice(info)) {
      ConnectUsbPath(info.path);
    }
    return;
  }
  if (!SamePathNoCase(info.path, m_exchange.GetUsbPath()) || g_nLinkMode != LINK_MODE_USB) {
    EnumUsbDevices();
    return;
  }
  if (!g_bUsbOpen || !IsConnected()) return;
  const int lastStep = g_nLastStepCmd.load();
  if (lastStep == STEP_CMD_APPLY) {
    g_bUsbOpen = 0;  // the device restarts after this step and comes back
    return;
  }
  if (lastStep == STEP_CMD_PREAMBLE) return;
  // The thread is stopped before the flag drops, so it never sees the flag
  // change under it; the stop ends its wait on the dead device at once.
  m_exchange.NoteLinkError(LinkError::DeviceGone);
  OnDeviceLost();
  g_bUsbOpen = 0;
  if (!g_bUpdating.load()) ShowUsbFailMessage();
  ReleaseUsbClaim();
  EnumUsbDevices();
  g_bUpdating = 0;
  m_exchange.SetUsbPath(std::string());
}

// The thread is stopped before the device goes, and the reopened device is
// read again like any other connect: after a close nothing may be sent
// before the current preset has been read.
void CLinkView::ReopenUsb() {
  StopIoThread(TRUE);
  CloseUsb();
  if (ConnectUsb()) BeginLinkRead();
}
