// The mode-preset buttons against a device that holds a mode table of its
// own, over the in-process USB device and over TCP on 127.0.0.1: the
// start-up read takes the device's table and its current mode shows on the
// buttons, a click sends the device's four mode records with the mode
// chosen, and nothing the program held before the read ever reaches the
// device.
#include "controls/XPButton.h"
#include "link/LinkGlobals.h"
#include "model/DataDefine.h"
#include "model/PresetFileFormat.h"
#include "shell/QRB517View.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtDialogEnding.h"
#include "support/QtTestApp.h"
#include "support/ShellOnDevice.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using Bytes = std::vector<BYTE>;

constexpr int kDeviceMode = 2;

// Four mode records of eight signed 16-bit values, none of them zero, the
// current mode and the loaded index.
Bytes DeviceModeTable() {
  Bytes table(MODE_DATA_SIZE, 0);
  for (int i = 0; i < MODE_DATA_CUR_MODE; i += 2) {
    const int value = (i % 4 == 0) ? 300 + i : -120 - i;
    table[static_cast<size_t>(i)] = static_cast<BYTE>(value & 0xFF);
    table[static_cast<size_t>(i) + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
  }
  table[MODE_DATA_CUR_MODE] = kDeviceMode;
  table[MODE_DATA_LOADED_INDEX] = 1;
  return table;
}

Bytes WithMode(Bytes table, int mode) {
  table[MODE_DATA_CUR_MODE] = static_cast<BYTE>(mode);
  return table;
}

std::string ModeTableWrite(const Bytes& table) {
  DevsimHeader header;
  header.command = kDevsimWrite;
  header.type = kDevsimTypeSystem;
  header.sub = kDevsimSubModeTable;
  return DevsimHex(DevsimEncodeFrame(header, table));
}

std::vector<std::string> Hex(const std::vector<DevsimFrame>& frames) {
  std::vector<std::string> out;
  for (const DevsimFrame& frame : frames) out.push_back(DevsimHex(frame.bytes));
  return out;
}

class ModeTable : public ShellOnDevice, public ::testing::WithParamInterface<bool> {
protected:
  bool OverTcp() const override { return GetParam(); }
  void PrepareDevice(CDevsimState& s) override {
    const Bytes table = DeviceModeTable();
    std::copy(table.begin(), table.end(), s.mode.begin());
  }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ShowActive(View().window()));
    ASSERT_TRUE(WaitUntilQuiet());
  }

  void ClickMode(int index) {
    QWidget* button = View().GetModeButton(index);
    SendClick(button, QPoint(button->width() / 2, button->height() / 2));
  }
  std::vector<std::string> FramesOfModeClick(int index) {
    const std::size_t from = sim->Requests().size();
    ClickMode(index);
    EXPECT_TRUE(WaitUntilQuiet());
    return Hex(RequestsSince(from));
  }
  Bytes DeviceTable() const {
    const CDevsimState state = sim->Device().State();
    return Bytes(state.mode.begin(), state.mode.end());
  }
  int EnabledButtons() {
    int enabled = 0;
    for (int i = 0; i < 4; ++i) enabled += View().GetModeButton(i)->isEnabled() ? 1 : 0;
    return enabled;
  }
  // The mode whose button shows checked; -1 for none, -2 for more than one.
  int CheckedMode() {
    int checked = -1;
    for (int i = 0; i < 4; ++i) {
      if (!View().GetModeButton(i)->GetCheck()) continue;
      checked = checked == -1 ? i : -2;
    }
    return checked;
  }
};

// A click sends the device's own records with the mode chosen: the device
// keeps its records.
TEST_P(ModeTable, AClickKeepsTheDevicesModeRecords) {
  const int other = (kDeviceMode + 3) % 4;
  EXPECT_EQ(std::vector<std::string>{ModeTableWrite(WithMode(DeviceModeTable(), other))}, FramesOfModeClick(other));
  EXPECT_EQ(WithMode(DeviceModeTable(), other), DeviceTable());
  EXPECT_EQ(other, CheckedMode());
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The read leaves the program holding the device's table, its current mode
// checked; the button of that mode sends nothing.
TEST_P(ModeTable, TheButtonsShowTheDevicesCurrentMode) {
  EXPECT_EQ(DeviceModeTable(), Bytes(std::begin(g_ModeData), std::end(g_ModeData)));
  EXPECT_EQ(kDeviceMode, CheckedMode());
  SaveShot(*View().window(), std::getenv("KTV_SAVE_DIALOG_PNG"),
           GetParam() ? "mode_table_tcp.png" : "mode_table_usb.png");
  EXPECT_TRUE(FramesOfModeClick(kDeviceMode).empty());
  EXPECT_EQ(DeviceModeTable(), DeviceTable());
}

// A mode chosen without a device stays the program's: a connect shows the
// device's mode and writes nothing, and a click made right after the
// connect, before the device's table has been read, is not taken: the
// windows are covered from the link coming up.
TEST_P(ModeTable, NothingHeldBeforeTheReadReachesTheDevice) {
  View().OnConnect();  // disconnect
  ASSERT_TRUE(PumpUntil([] { return g_nLinkMode.load() == LINK_MODE_NONE; }));
  EXPECT_EQ(4, EnabledButtons()) << "without a device the buttons take a mode";
  const int offline = (kDeviceMode + 1) % 4;
  ClickMode(offline);
  ASSERT_EQ(offline, CheckedMode()) << "without a device the mode changes here alone";
  const std::size_t from = sim->Requests().size();
  // Where the connect offers both links, it is answered with this suite's.
  CAnsweringMenuPresenter menus(static_cast<int>(GetParam() ? ID_MENU_NETWORK : ID_MENU_USB));
  View().OnConnect();  // the device again
  ASSERT_TRUE(View().IsConnected());
  // The cover follows the phase once the window thread's loop runs.
  ASSERT_TRUE(PumpUntil([this] { return !View().isEnabled(); })) << "covered from the link coming up";
  EXPECT_EQ(0, EnabledButtons()) << "until the device's whole table is in the buttons show disabled";
  ClickMode((kDeviceMode + 3) % 4);
  EXPECT_EQ(offline, CheckedMode()) << "a click before the device's table is in is not taken";
  EXPECT_EQ(offline, g_ModeData[MODE_DATA_CUR_MODE]);
  ASSERT_TRUE(PumpUntil([this] { return Online(); }));
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(4, EnabledButtons()) << "the table is in: the buttons work";
  for (const DevsimFrame& frame : RequestsSince(from)) {
    EXPECT_NE(kDevsimWrite, frame.Command()) << "a connect writes nothing: " << DevsimHex(frame.bytes);
  }
  EXPECT_EQ(DeviceModeTable(), DeviceTable());
  EXPECT_EQ(kDeviceMode, CheckedMode());
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

INSTANTIATE_TEST_SUITE_P(Transports, ModeTable, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "Usb"; });

}  // namespace

}  // namespace KTV_SUITE_ID
