// Whether a HID device is ours: vendor, product and version.
#include "link/UsbIdentity.h"

bool IsKtvHidDevice(const HidDeviceInfo& info) {
  // A device counts only if all three fields match, so the same vendor and product at another
  // version is not ours.
  return info.vendorId == KTV_USB_VENDOR_ID && info.productId == KTV_USB_PRODUCT_ID && info.version == KTV_USB_VERSION;
}

std::vector<std::string> EnumKtvHidPaths(CHidBackend& backend) {
  std::vector<std::string> paths;
  for (const HidDeviceInfo& info : backend.Enumerate()) {
    // Matching entries with no path are skipped.
    if (IsKtvHidDevice(info) && !info.path.empty()) paths.push_back(info.path);
  }
  return paths;
}

bool IsKtvHidPath(CHidBackend& backend, const std::string& path) {
  if (path.empty()) return false;
  for (const HidDeviceInfo& info : backend.Enumerate()) {
    // The first entry with this path decides the answer; a path not present now gives false.
    if (info.path == path) return IsKtvHidDevice(info);
  }
  return false;
}
