// The serial ports of this PC, for the port lists of the connection and
// firmware-update dialogs: every terminal in /sys/class/tty backed by a real
// device (USB adapters and on-board UARTs that exist).
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct SerialPortInfo {
  std::string devicePath;    // e.g. /dev/ttyUSB0
  std::string portName;      // the name the port is opened by (the device path)
  std::string friendlyName;  // e.g. "FT232R USB UART (ttyUSB0)"
  int bUsb = 0;
  std::string description;  // e.g. "FT232R USB UART"
};

// Fills `list`. With ignoreBusy, ports that another holder keeps are left out
// (opening a port may reset the device behind it, so callers pass FALSE).
// Throws std::runtime_error with its error text when the ports cannot be listed.
void EnumSerialPorts(std::vector<SerialPortInfo>& list, BOOL ignoreBusy);
// The same over another sysfs tty folder (tests build one).
void EnumSerialPorts(std::vector<SerialPortInfo>& list, BOOL ignoreBusy, const std::string& sysClassTty);

// The entries of a port combo box and the one to select.
struct PortChoices {
  std::vector<std::string> entries;
  int selected = 0;
};
// No port: one "NULL" entry and `chosen` becomes "NULL". Otherwise every
// non-empty port name; the first entry that begins with `chosen` is selected,
// failing that the first USB port, failing that the first entry (and
// `chosen` takes the selected name).
PortChoices ChoosePortEntries(const std::vector<SerialPortInfo>& ports, std::string& chosen);
// Lists the system's ports (busy ones included) and chooses as above; a port
// list that cannot be read counts as no port.
PortChoices ChooseSystemPortEntries(std::string& chosen);
