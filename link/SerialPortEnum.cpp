// The serial ports present.
#include "link/SerialPortEnum.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSysClassTty = "/sys/class/tty";
constexpr int kProductSearchDepth = 4;

// A missing or unreadable file yields an empty string, since getline then reads nothing; trailing
// CR, LF and spaces are removed.
std::string ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The error value is printed in hex, e.g. 2 gives "(err=2)" and 13 gives "(err=d)".
std::string ListError(const std::string& folder, int err) {
  char text[256];
  std::snprintf(text, sizeof(text), "Could not list the serial ports in %s. (err=%lx)", folder.c_str(),
                static_cast<unsigned long>(err));
  return text;
}

// The USB device's product text sits a few folders above the tty's interface.
std::string FindProduct(const fs::path& device) {
  std::error_code ec;
  fs::path p = device;
  // Starts at the device folder itself and climbs at most four levels, stopping earlier at the
  // filesystem root or an empty path; the first "product" file found wins.
  for (int depth = 0; depth < kProductSearchDepth && !p.empty() && p != p.root_path(); ++depth) {
    if (fs::exists(p / "product", ec)) return ReadFirstLine(p / "product");
    p = p.parent_path();
  }
  return {};
}

// The last part of the driver link's target, such as "serial8250"; empty when the link cannot be
// read.
std::string DriverName(const fs::path& device) {
  std::error_code ec;
  fs::path target = fs::read_symlink(device / "driver", ec);
  return ec ? std::string() : target.filename().string();
}

// An on-board UART slot the kernel reserves without hardware reads type 0.
bool IsAbsentUart(const fs::path& ttyEntry) {
  std::error_code ec;
  return fs::exists(ttyEntry / "type", ec) && ReadFirstLine(ttyEntry / "type") == "0";
}

bool ReadPort(const fs::path& ttyEntry, SerialPortInfo& info) {
  std::error_code ec;
  const fs::path deviceLink = ttyEntry / "device";
  // Entries without a device link, like virtual consoles, and absent UARTs are skipped.
  if (!fs::exists(fs::symlink_status(deviceLink, ec)) || IsAbsentUart(ttyEntry)) return false;
  // When the link cannot be resolved its own path is used, so the product search climbs from the
  // link instead.
  fs::path device = fs::canonical(deviceLink, ec);
  if (ec) device = deviceLink;
  const std::string name = ttyEntry.filename().string();
  const std::string product = FindProduct(device);
  // The USB product text is preferred; without it the driver name labels the port. With product
  // "FT232R USB UART" and entry ttyUSB0 the friendly name becomes "FT232R USB UART (ttyUSB0)".
  std::string label = product.empty() ? DriverName(deviceLink) : product;

  info.devicePath = "/dev/" + name;
  info.portName = info.devicePath;
  info.friendlyName = label.empty() ? std::string() : label + " (" + name + ")";
  info.description = product;
  // USB when the resolved device path runs through a usb folder or the friendly name mentions USB.
  info.bUsb = device.string().find("/usb") != std::string::npos || info.friendlyName.find("USB") != std::string::npos;
  return true;
}

bool IsBusy(const std::string& devicePath) {
  int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // A port that cannot be opened is counted as busy and is left out with ignoreBusy.
  if (fd < 0) return true;
  const bool busy = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return busy;
}

// A description taken from the friendly name loses its " (port)" tail.
std::string ShortenTakenDescription(const std::string& text) {
  // The search starts at position 1 so a " (" at the very start is not taken as a tail; "FT232R
  // USB UART (ttyUSB0)" becomes "FT232R USB UART", and text not ending in ')' stays whole.
  const size_t open = text.find(" (", 1);
  if (open == std::string::npos || open == 0 || text.empty() || text.back() != ')') return text;
  return text.substr(0, open);
}

}  // namespace

void EnumSerialPorts(std::vector<SerialPortInfo>& list, BOOL ignoreBusy) {
  EnumSerialPorts(list, ignoreBusy, kSysClassTty);
}

void EnumSerialPorts(std::vector<SerialPortInfo>& list, BOOL ignoreBusy, const std::string& sysClassTty) {
  list.clear();
  std::error_code ec;
  std::vector<fs::path> entries;
  // Errors stop the loop and are then thrown; entries gathered before the error are dropped with
  // it.
  for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(it->path());
  }
  if (ec) throw std::runtime_error(ListError(sysClassTty, ec.value()));
  // Sorting gives the combo box a stable order independent of the directory's.
  std::sort(entries.begin(), entries.end());

  for (const fs::path& entry : entries) {
    SerialPortInfo info;
    if (ReadPort(entry, info) && !info.portName.empty()) list.push_back(info);
  }
  if (ignoreBusy) {
    std::erase_if(list, [](const SerialPortInfo& info) { return IsBusy(info.devicePath); });
  }
  // Done after the busy filter; a port with no label shows its device path, and its description is
  // that path unchanged since it has no " (" tail.
  for (SerialPortInfo& info : list) {
    if (info.friendlyName.empty()) info.friendlyName = info.portName;
    if (info.description.empty()) info.description = ShortenTakenDescription(info.friendlyName);
  }
}

PortChoices ChoosePortEntries(const std::vector<SerialPortInfo>& ports, std::string& chosen) {
  PortChoices choices;
  for (const SerialPortInfo& port : ports) {
    if (!port.portName.empty()) choices.entries.push_back(port.portName);
  }
  if (choices.entries.empty()) {
    choices.entries.push_back("NULL");
    chosen = "NULL";
    return choices;
  }
  for (size_t i = 0; i < choices.entries.size(); ++i) {
    // A prefix match, so a chosen "/dev/ttyUSB" selects "/dev/ttyUSB0" while `chosen` keeps its
    // text.
    if (choices.entries[i].rfind(chosen, 0) == 0) {
      choices.selected = static_cast<int>(i);
      return choices;
    }
  }
  for (const SerialPortInfo& port : ports) {
    if (port.bUsb && !port.portName.empty()) {
      // The port was added to the entries in the first loop, since its name is non-empty, so the
      // find lands on its entry.
      auto it = std::find(choices.entries.begin(), choices.entries.end(), port.portName);
      choices.selected = static_cast<int>(it - choices.entries.begin());
      chosen = port.portName;
      return choices;
    }
  }
  choices.selected = 0;
  chosen = choices.entries.front();
  return choices;
}

PortChoices ChooseSystemPortEntries(std::string& chosen) {
  std::vector<SerialPortInfo> ports;
  try {
    EnumSerialPorts(ports, FALSE);
  } catch (const std::runtime_error&) {
    ports.clear();
  }
  return ChoosePortEntries(ports, chosen);
}
