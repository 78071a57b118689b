// The serial-port list over a small sysfs-like folder, and the port combo rule.
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "link/SerialPortEnum.h"

namespace KTV_SUITE_ID {

namespace fs = std::filesystem;

namespace {

// Each test builds its own folder named after the process id and the test name, so runs cannot
// share leftovers. The folder is removed before and after each test.
class SysTtyFixture : public ::testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("ktv_tty_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "class/tty");
  }
  void TearDown() override { fs::remove_all(root); }

  void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Adds a trailing newline, the way sysfs attribute files end.
    std::ofstream(file) << text << "\n";
  }
  // A tty whose device folder is `devicePath` (relative to root).
  void AddTty(const std::string& name, const std::string& devicePath) {
    fs::create_directories(root / devicePath);
    fs::create_directories(root / "class/tty" / name);
    // The port lister finds a tty's hardware through this device link. A tty folder without the
    // link is treated as a console and skipped.
    fs::create_symlink(root / devicePath, root / "class/tty" / name / "device");
  }
  std::vector<SerialPortInfo> List() {
    std::vector<SerialPortInfo> list;
    EnumSerialPorts(list, FALSE, (root / "class/tty").string());
    return list;
  }
  fs::path root;
};

// Of five ttys only three are listed: tty0 has no device link and ttyS1's type is 0. The list
// comes out ordered by port name. USB names come from the product file found above the tty's
// device folder. ttyS0 takes its name from its driver link.
TEST_F(SysTtyFixture, ListsRealPortsWithNamesAndUsbFlags) {
  fs::create_directories(root / "class/tty/tty0");  // a console: no device
  AddTty("ttyUSB0", "devices/pci0/usb1/1-1/1-1:1.0/ttyUSB0");
  WriteFile(root / "devices/pci0/usb1/1-1/product", "FT232R USB UART");
  AddTty("ttyACM0", "devices/pci0/usb2/2-1/2-1:1.0");
  WriteFile(root / "devices/pci0/usb2/2-1/product", "Adapter (rev B)");
  AddTty("ttyS0", "devices/platform/serial8250");
  WriteFile(root / "class/tty/ttyS0/type", "4");
  fs::create_directories(root / "drivers/serial8250");
  fs::create_symlink(root / "drivers/serial8250", root / "devices/platform/serial8250/driver");
  AddTty("ttyS1", "devices/platform/serial8250b");
  WriteFile(root / "class/tty/ttyS1/type", "0");  // reserved slot, no UART

  auto list = List();
  ASSERT_EQ(3u, list.size());
  struct Expected {
    const char* port;
    const char* friendly;
    int usb;
    const char* description;
  } expected[] = {
      {"/dev/ttyACM0", "Adapter (rev B) (ttyACM0)", 1, "Adapter (rev B)"},
      {"/dev/ttyS0", "serial8250 (ttyS0)", 0, "serial8250"},
      {"/dev/ttyUSB0", "FT232R USB UART (ttyUSB0)", 1, "FT232R USB UART"},
  };
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(expected[i].port, list[i].portName);
    EXPECT_EQ(expected[i].port, list[i].devicePath);
    EXPECT_EQ(expected[i].friendly, list[i].friendlyName);
    EXPECT_EQ(expected[i].usb, list[i].bUsb) << list[i].portName;
    EXPECT_EQ(expected[i].description, list[i].description);
  }
}

TEST_F(SysTtyFixture, PortWithoutAnyNameTakesItsDevicePath) {
  // A device with no product file and no driver link gives the port no name of its own.
  AddTty("ttyXR0", "devices/platform/xr");
  auto list = List();
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ("/dev/ttyXR0", list[0].friendlyName);
  EXPECT_EQ("/dev/ttyXR0", list[0].description);
  EXPECT_EQ(0, list[0].bUsb);
}

TEST_F(SysTtyFixture, EmptyFolderGivesNoPortAndAMissingOneRaisesItsText) {
  EXPECT_TRUE(List().empty());
  // Seeded with one entry to show that a failing call still empties the list first.
  std::vector<SerialPortInfo> list{SerialPortInfo{}};
  try {
    EnumSerialPorts(list, FALSE, (root / "nowhere").string());
    FAIL() << "a missing folder must raise";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("Could not list the serial ports"));
  }
  EXPECT_TRUE(list.empty()) << "the list is emptied first";
}

SerialPortInfo Port(const std::string& name, int usb) {
  SerialPortInfo info;
  info.portName = info.devicePath = name;
  info.bUsb = usb;
  return info;
}

// Traced cases. With no ports, "NULL" is the only entry and becomes the choice. "/dev/ttyUSB"
// selects ttyUSB0 and is kept as given. "NULL" picks the USB port. An unknown "COM9" falls back to
// the first entry. A port with an empty name gets no entry.
TEST(PortChoices, FollowsTheComboRule) {
  struct Case {
    std::vector<SerialPortInfo> ports;
    std::string chosen;
    std::vector<std::string> entries;
    int selected;
    std::string chosenAfter;
  } cases[] = {
      {{}, "/dev/ttyS0", {"NULL"}, 0, "NULL"},
      {{Port("/dev/ttyS0", 0), Port("/dev/ttyUSB0", 1)},
       "/dev/ttyUSB",
       {"/dev/ttyS0", "/dev/ttyUSB0"},
       1,
       "/dev/ttyUSB"},
      {{Port("/dev/ttyS0", 0), Port("/dev/ttyUSB0", 1)}, "NULL", {"/dev/ttyS0", "/dev/ttyUSB0"}, 1, "/dev/ttyUSB0"},
      {{Port("/dev/ttyS0", 0), Port("/dev/ttyS1", 0)}, "COM9", {"/dev/ttyS0", "/dev/ttyS1"}, 0, "/dev/ttyS0"},
      {{Port("", 1), Port("/dev/ttyS1", 0)}, "NULL", {"/dev/ttyS1"}, 0, "/dev/ttyS1"},
  };
  for (auto& c : cases) {
    std::string chosen = c.chosen;
    PortChoices choices = ChoosePortEntries(c.ports, chosen);
    EXPECT_EQ(c.entries, choices.entries) << c.chosen;
    EXPECT_EQ(c.selected, choices.selected) << c.chosen;
    EXPECT_EQ(c.chosenAfter, chosen) << c.chosen;
  }
}

TEST(PortChoices, SystemListNeverRaises) {
  std::string chosen = "NULL";
  PortChoices choices;
  EXPECT_NO_THROW(choices = ChooseSystemPortEntries(chosen));
  ASSERT_FALSE(choices.entries.empty());
  // rfind at position 0 is a prefix test: the selected entry must start with the chosen name.
  EXPECT_EQ(choices.entries[choices.selected].rfind(chosen, 0), 0u);
}

}  // namespace

}  // namespace KTV_SUITE_ID
