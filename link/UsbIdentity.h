// The device's USB identity and the HID devices that carry it. Only devices
// whose vendor id, product id and release number all match are ever opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/HidBackend.h"

constexpr std::uint16_t KTV_USB_VENDOR_ID = 0x0483;
constexpr std::uint16_t KTV_USB_PRODUCT_ID = 0x5750;
constexpr std::uint16_t KTV_USB_VERSION = 0x0200;

bool IsKtvHidDevice(const HidDeviceInfo& info);
// Paths of the present matching devices, in the backend's enumeration order.
std::vector<std::string> EnumKtvHidPaths(CHidBackend& backend);
// The path is present now and carries the identity (hidraw numbers are
// reused, so a remembered path may name another device after a re-plug).
bool IsKtvHidPath(CHidBackend& backend, const std::string& path);
