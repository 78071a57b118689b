// The start-up read end to end against the device simulator, over the
// in-process HID backend and over TCP on 127.0.0.1: the exact requests in
// order, the model afterwards, the version table and the needs-firmware reply.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/LinkView.h"
#include "protocol/WireFrame.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/QRB517Doc.h"
#include "model/KTV_OutData.h"
#include "model/PresetFileFormat.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "platform/Messages.h"
#include "support/ConnectRig.h"

namespace KTV_SUITE_ID {

namespace {

const ConnectTransport kTransports[] = {ConnectTransport::Usb, ConnectTransport::Net};

DevsimHarnessOptions Seeded(std::uint32_t seed) {
  DevsimHarnessOptions options;
  options.seed = seed;
  return options;
}

class StartupTest : public ::testing::Test {
protected:
  CConnectGlobalsScope scope;
};

// The requests of a whole start-up, idle polls left out.
std::vector<std::string> ExpectedStartupRequests() {
  std::vector<std::string> expected = {"A2 9/CC p0 f00", "A2 9/04 p0 f00"};
  for (int preset = 1; preset <= 6; ++preset) expected.push_back("A2 9/00 p" + std::to_string(preset) + " f00");
  for (const char* sub : {"00", "34", "02", "05", "06", "40"}) {
    expected.push_back(std::string("A2 9/") + sub + " p0 f00");
  }
  for (int ch = 0; ch < 6; ++ch) expected.push_back("A2 3/0" + std::to_string(ch) + " p0 f77");
  for (int ch = 0; ch < 8; ++ch) expected.push_back("A2 4/0" + std::to_string(ch) + " p0 f77");
  return expected;  // and no write: nothing was changed
}

std::vector<std::string> Describe(const std::vector<DevsimFrame>& frames) {
  std::vector<std::string> out;
  for (const auto& f : frames) out.push_back(ConnectDescribe(f));
  return out;
}

TEST_F(StartupTest, RequestsComeInTheExactOrderOverBothTransports) {
  for (ConnectTransport transport : kTransports) {
    SCOPED_TRACE(ConnectTransportName(transport));
    CConnectRig rig(Seeded(11));
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitLoaded());
    ASSERT_TRUE(rig.sim.WaitForRequest(DevsimMatch::IdlePoll(), 3));
    ASSERT_TRUE(rig.WaitQuiet());
    EXPECT_EQ(ExpectedStartupRequests(), Describe(rig.RequestsWithoutPolls()));
    EXPECT_TRUE(rig.sim.Violations().empty()) << rig.sim.DescribeViolations();
    EXPECT_EQ(1, g_bOnlineEdit);
    EXPECT_EQ(0, g_bBusy);
    EXPECT_EQ((std::vector<BOOL>{TRUE}), rig.view->LinkStates());
    EXPECT_TRUE(rig.view->MsgBoxes().empty());
    // The bar ran over the whole read: 12 system reads, then 14 records.
    EXPECT_EQ(25, rig.progress.GetUpper());
    EXPECT_EQ(25, rig.progress.GetPos());
  }
}

// The model holds what the device holds: packing it gives the device's
// records byte for byte (a tweeter's crossover may only have been raised).
TEST_F(StartupTest, ModelPacksToTheDevicesCurrentImage) {
  for (ConnectTransport transport : kTransports) {
    SCOPED_TRACE(ConnectTransportName(transport));
    CConnectRig rig(Seeded(23));
    const DevsimImage device = rig.sim.Device().State().current;
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitLoaded());
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      g_CurPreset.Clear();
      rig.doc.GetKTVData().PackImage();
    }
    const BYTE* packed = g_CurPreset.Bytes();
    int differing = 0;
    for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) {
      const int at = MusicItemOffset(ch, 0);
      EXPECT_EQ(0, std::memcmp(packed + at, device.data() + at, MUSIC_RECORD_SIZE)) << "music " << ch;
    }
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
      for (int item = 0; item < OUT_ITEM_COUNT; ++item) {
        const int at = OutItemOffset(ch, item);
        if (std::memcmp(packed + at, device.data() + at, ITEM_SIZE) == 0) continue;
        ++differing;
        const bool tweeterFix = item == ITEM_CROSSOVER && IsTweeterRole(GetOutputRole(ch));
        EXPECT_TRUE(tweeterFix) << "output " << ch << " item " << item;
        if (tweeterFix) {
          EXPECT_GE(CrossoverRecord::FromBytes(packed + at).wHighFreq, 1000);
        }
      }
    }
    EXPECT_LE(differing, OUT_CHANNEL_COUNT);
    // Sanity of the fixture: the device's data is not the model's defaults.
    EXPECT_NE(0, std::memcmp(device.data() + OutItemOffset(0, 0), CDevsimState().current.data() + OutItemOffset(0, 0),
                             OUT_RECORD_SIZE));
  }
}

// A tweeter whose crossover arrives below the safe one is raised in the
// program and on the device alike: its crossover item goes out once after
// the read, and an output that needed nothing gets no write.
TEST_F(StartupTest, ARaisedTweeterCrossoverReachesTheDevice) {
  for (ConnectTransport transport : kTransports) {
    SCOPED_TRACE(ConnectTransportName(transport));
    CConnectRig rig(Seeded(11));
    const int tweeter = 2;
    const int safeTweeter = 3;
    rig.sim.Device().ModifyState([&](CDevsimState& s) {
      for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
        s.sys[static_cast<size_t>(SYS_OUT_ROLES + out)] = 0;
        CrossoverRecord xo;
        xo.wHighFreq = out == tweeter ? 200 : 1500;
        xo.byHighSlope = CUT_SLOPE_12DB;
        xo.wLowFreq = 20000;
        xo.byLowSlope = CUT_SLOPE_12DB;
        xo.ToBytes(s.current.data() + OutItemOffset(out, ITEM_CROSSOVER));
      }
      s.sys[SYS_OUT_ROLES + tweeter] = 7;
      s.sys[SYS_OUT_ROLES + safeTweeter] = 1;
    });
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitLoaded());
    ASSERT_TRUE(rig.WaitQuiet());
    std::vector<std::string> writes;
    for (const DevsimFrame& f : rig.RequestsWithoutPolls())
      if (f.Command() == kDevsimWrite) writes.push_back(ConnectDescribe(f));
    EXPECT_EQ((std::vector<std::string>{"A1 4/02 p0 f20"}), writes);
    const CrossoverRecord held =
        CrossoverRecord::FromBytes(rig.sim.Device().State().current.data() + OutItemOffset(tweeter, ITEM_CROSSOVER));
    EXPECT_EQ(1000, held.wHighFreq);
    EXPECT_EQ(held.wHighFreq, rig.doc.GetKTVData().GetOutData(tweeter)->GetCrossover().wHighFreq);
    EXPECT_TRUE(rig.sim.Violations().empty()) << rig.sim.DescribeViolations();
  }
}

// The read takes the device's mode table whole and shows its current mode;
// from then on the table written back is the device's own with the mode
// chosen, and once the link closes none is written until the next read.
TEST_F(StartupTest, TheDevicesModeTableIsReadAndOnlyItIsWrittenBack) {
  for (ConnectTransport transport : kTransports) {
    SCOPED_TRACE(ConnectTransportName(transport));
    CConnectRig rig(Seeded(31));
    const auto device = rig.sim.Device().State().mode;
    ASSERT_NE(device, CDevsimState().mode) << "the fixture's device holds a table of its own";
    // What the program held before the link: never the device's.
    std::memset(g_ModeData, 0x11, MODE_DATA_SIZE);
    ASSERT_FALSE(rig.view->HasDeviceModeTable());
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitLoaded());
    ASSERT_TRUE(rig.WaitQuiet());
    EXPECT_EQ(std::vector<BYTE>(device.begin(), device.end()),
              std::vector<BYTE>(g_ModeData, g_ModeData + MODE_DATA_SIZE));
    EXPECT_TRUE(rig.view->HasDeviceModeTable());
    ASSERT_FALSE(rig.view->ModesShown().empty());
    EXPECT_EQ(device[MODE_DATA_CUR_MODE], rig.view->ModesShown().back());
    EXPECT_TRUE(rig.sim.Requests(DevsimMatch::SystemWrite(kDevsimSubModeTable)).empty()) << "the read writes nothing";

    const BYTE chosen = static_cast<BYTE>((device[MODE_DATA_CUR_MODE] + 1) % 4);
    g_ModeData[MODE_DATA_CUR_MODE] = chosen;
    rig.view->SendSystemItem(SYS_SUB_MODE_TABLE, 0);
    ASSERT_TRUE(rig.WaitQuiet());
    EXPECT_EQ(1u, rig.sim.Requests(DevsimMatch::SystemWrite(kDevsimSubModeTable)).size());
    auto expected = device;
    expected[MODE_DATA_CUR_MODE] = chosen;
    EXPECT_EQ(expected, rig.sim.Device().State().mode);

    rig.view->CloseCurrentLink();
    ASSERT_TRUE(rig.WaitClosed());
    rig.DrainClosed();
    EXPECT_FALSE(rig.view->HasDeviceModeTable()) << "the table is no longer a linked device's";
    EXPECT_TRUE(rig.sim.Violations().empty()) << rig.sim.DescribeViolations();
  }
}

// A device that refuses the mode-table read every time, or never answers it,
// is still read whole and edited: the table is asked for twice, the read goes
// on in the same order, the link stays up without a word, no table is taken
// as the device's (nothing may write it), and the next connect asks again.
struct SilentTableCase {
  const char* name;
  DevsimFault fault;
};

const SilentTableCase kSilentTableCases[] = {{"resend every time", DevsimFault::Resend},
                                             {"no reply", DevsimFault::NoReply}};

std::vector<std::string> StartupRequestsWithTableAskedTwice() {
  std::vector<std::string> expected = ExpectedStartupRequests();
  const auto table = std::find(expected.begin(), expected.end(), "A2 9/40 p0 f00");
  expected.insert(table, "A2 9/40 p0 f00");
  return expected;
}

TEST_F(StartupTest, ADeviceWithoutTheModeTableIsStillReadWholeAndAskedAgainNextTime) {
  for (const SilentTableCase& c : kSilentTableCases) {
    for (ConnectTransport transport : kTransports) {
      SCOPED_TRACE(std::string(c.name) + " " + ConnectTransportName(transport));
      CConnectRig rig(Seeded(11));
      const DevsimImage device = rig.sim.Device().State().current;
      DevsimFaultRule noTable;
      noTable.match = DevsimMatch::SystemRead(kDevsimSubModeTable);
      noTable.fault = c.fault;
      noTable.times = 0;
      rig.sim.Device().AddFault(noTable);
      std::memset(g_ModeData, 0x11, MODE_DATA_SIZE);
      ASSERT_TRUE(rig.Connect(transport));
      ASSERT_TRUE(rig.WaitLoaded());
      ASSERT_TRUE(rig.WaitQuiet());
      EXPECT_EQ(StartupRequestsWithTableAskedTwice(), Describe(rig.RequestsWithoutPolls()));
      EXPECT_EQ(1, rig.view->IsConnected());
      EXPECT_EQ((std::vector<BOOL>{TRUE}), rig.view->LinkStates());
      EXPECT_TRUE(rig.view->MsgBoxes().empty());
      EXPECT_EQ(1, g_bOnlineEdit);
      EXPECT_EQ(0, g_bBusy);
      EXPECT_EQ(0, g_bWholeModeTableRead.load());
      EXPECT_EQ(0, std::memcmp(g_CurPreset.Record(RECORD_TYPE_MUSIC, 5), device.data() + MusicItemOffset(5, 0),
                               MUSIC_RECORD_SIZE))
          << "the channel records were read";
      // An edit still reaches the device; the program's table does not.
      rig.doc.GetKTVData().GetOutData(1)->SetDelay(55);
      rig.view->SendSystemItem(SYS_SUB_MODE_TABLE, 0);
      ASSERT_TRUE(rig.WaitQuiet());
      EXPECT_EQ(1u, rig.sim.Requests(DevsimMatch::ItemWrite(4, 1)).size());
      EXPECT_TRUE(rig.sim.Requests(DevsimMatch::SystemWrite(kDevsimSubModeTable)).empty());

      rig.view->CloseCurrentLink();
      ASSERT_TRUE(rig.WaitClosed());
      rig.DrainClosed();
      rig.sim.Device().ClearFaults();
      const size_t tableReads = rig.sim.Requests(DevsimMatch::SystemRead(kDevsimSubModeTable)).size();
      ASSERT_TRUE(rig.Connect(transport));
      ASSERT_TRUE(rig.view->PumpUntil([&] { return g_bWholeModeTableRead.load() == 1; }));
      EXPECT_EQ(tableReads + 1, rig.sim.Requests(DevsimMatch::SystemRead(kDevsimSubModeTable)).size());
      const auto held = rig.sim.Device().State().mode;
      EXPECT_EQ(std::vector<BYTE>(held.begin(), held.end()),
                std::vector<BYTE>(g_ModeData, g_ModeData + MODE_DATA_SIZE));
      EXPECT_TRUE(rig.sim.Violations().empty()) << rig.sim.DescribeViolations();
    }
  }
}

// Where two byte blocks differ: the first few ranges of offsets, "" when equal.
std::string DifferingRanges(const BYTE* a, const BYTE* b, size_t size) {
  std::string ranges;
  int shown = 0;
  for (size_t i = 0; i < size && shown < 8;) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < size && a[end] != b[end]) ++end;
    ranges += std::to_string(i) + "-" + std::to_string(end - 1) + " ";
    ++shown;
    i = end;
  }
  return ranges;
}

// A new simulator holds what a device holds when it leaves the factory: the
// program's defaults as its model packs them, in the working preset and in
// every stored preset (those named with spaces), with the program's default
// system bytes and mode table.
TEST_F(StartupTest, TheSimulatorStartsInTheFactoryState) {
  CQRB517Doc doc;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    doc.GetKTVData().PackImage();
  }
  const CDevsimState factory;
  EXPECT_EQ("", DifferingRanges(g_CurPreset.Bytes(), factory.current.data(), PRESET_IMAGE_SIZE)) << "working preset";
  PresetImage stored = g_CurPreset;
  std::memcpy(stored.abyName, g_Presets[0].abyName, PRESET_NAME_SIZE);
  for (int preset = 1; preset <= STORED_PRESET_COUNT; ++preset) {
    EXPECT_EQ("", DifferingRanges(stored.Bytes(), factory.Image(preset).data(), PRESET_IMAGE_SIZE))
        << "stored preset " << preset;
  }
  EXPECT_EQ("", DifferingRanges(g_SysData, factory.sys.data(), factory.sys.size())) << "system bytes";
  EXPECT_EQ("", DifferingRanges(g_ModeData, factory.mode.data(), factory.mode.size())) << "mode table";
}

// L1, L18: nothing is written to the device before its current preset has
// been read, even when the user edits while the read is under way: editing
// opens only once the read is in, so such an edit is not sent and the read
// puts the device's value back.
TEST_F(StartupTest, EditsDuringTheReadAreNotSentAndTheReadPutsTheDevicesValuesBack) {
  for (ConnectTransport transport : kTransports) {
    SCOPED_TRACE(ConnectTransportName(transport));
    CConnectRig rig(Seeded(5));
    // Stamped before the connect: the connect clears it.
    g_bOnlineEdit = 1;
    rig.doc.GetKTVData().GetOutData(1)->SetDelay(77);
    g_bOnlineEdit = 0;
    // The last record's answer comes late, so the edits below are made
    // before the current preset is in, whatever the scheduling.
    DevsimFaultRule slowLast;
    slowLast.match = DevsimMatch::BlockRead(4, 7);
    slowLast.fault = DevsimFault::Delay;
    slowLast.delayMs = 150;
    rig.sim.Device().AddFault(slowLast);
    ASSERT_TRUE(rig.Connect(transport));
    // Run the handlers up to the version check, then stop pumping while the
    // device answers the whole read.
    ASSERT_TRUE(rig.view->PumpUntil([&] { return rig.sim.Requests(DevsimMatch::BlockRead(4, 7)).size() == 1; }));
    ASSERT_EQ(0, rig.view->CurrentLoads());
    EXPECT_EQ(0, g_bOnlineEdit) << "the version check opened editing before the read was in";
    rig.doc.GetKTVData().GetOutData(2)->SetDelay(99);
    rig.doc.GetKTVData().GetMusicData(0)->SetGain(5);
    ASSERT_TRUE(rig.sim.WaitForRequest(DevsimMatch::IdlePoll(), 5)) << "the queue ran dry before the load";
    EXPECT_TRUE(rig.sim.Requests({0xA1, 3, -1, -1, -1}).empty());
    EXPECT_TRUE(rig.sim.Requests({0xA1, 4, -1, -1, -1}).empty());
    ASSERT_TRUE(rig.WaitLoaded());
    ASSERT_TRUE(rig.WaitQuiet());
    // Every channel write comes after the last record read.
    bool readDone = false;
    for (const DevsimFrame& frame : rig.sim.Requests()) {
      if (DevsimMatch::BlockRead(4, 7).Matches(frame)) readDone = true;
      const bool channelWrite = frame.Command() == 0xA1 && (frame.Type() == 3 || frame.Type() == 4);
      EXPECT_FALSE(channelWrite && !readDone) << ConnectDescribe(frame);
    }
    EXPECT_TRUE(rig.sim.Requests(DevsimMatch::ItemWrite(4, 1, ITEM_BASIC)).empty())
        << "the pre-connect edit was dropped";
    EXPECT_TRUE(rig.sim.Requests(DevsimMatch::ItemWrite(4, 2, ITEM_BASIC)).empty())
        << "an edit during the read was sent";
    EXPECT_TRUE(rig.sim.Requests(DevsimMatch::ItemWrite(3, 0, ITEM_BASIC)).empty())
        << "an edit during the read was sent";
    CKTV_Data& model = rig.doc.GetKTVData();
    EXPECT_NE(99, model.GetOutData(2)->GetDelay()) << "the read did not put the device's delay back";
    EXPECT_NE(5, model.GetMusicData(0)->GetGain()) << "the read did not put the device's gain back";
  }
}

// A system item a page or dialog changes while the start-up read runs: when
// its block's reply is still to come, the edit is refused with the reason
// (the reply replaces it); when the reply is in, the edit is held and goes
// out once the read is in, with what the program then holds. Either way the
// two sides agree.
TEST_F(StartupTest, ASystemItemEditedDuringTheReadIsRefusedOrHeldByItsReply) {
  constexpr int kTimeB = 10;  // in block B
  struct Case {
    const char* name;
    int editAfter;  // the system read the device is asked before the edit, whose reply it holds back
    bool editKept;
  } const cases[] = {
      {"before the block's reply", SYS_SUB_PRESET_NAME, false},
      {"after the block's reply", SYS_SUB_ROLES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CConnectRig rig(Seeded(5));
    DevsimFaultRule hold;
    hold.match = DevsimMatch::SystemRead(c.editAfter);
    hold.fault = DevsimFault::Delay;
    hold.delayMs = 300;
    rig.sim.Device().AddFault(hold);
    const BYTE before = rig.sim.Device().State().sys[kTimeB];
    const BYTE edited = static_cast<BYTE>((before + 7) % 100);
    ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
    ASSERT_TRUE(rig.view->PumpUntil([&] { return !rig.sim.Requests(DevsimMatch::SystemRead(c.editAfter)).empty(); }));
    ASSERT_EQ(0, g_bOnlineEdit) << "the read is still under way";
    SetSysByte(kTimeB, edited);
    rig.view->SendSystemItem(SYS_SUB_BLOCK_B, 0);
    const std::vector<std::string> refusal = {
        "The device's data are being read: try again when the data transmission has ended."};
    EXPECT_EQ(rig.view->MsgTexts(), c.editKept ? std::vector<std::string>{} : refusal);
    ASSERT_TRUE(rig.WaitLoaded());
    ASSERT_TRUE(rig.WaitQuiet());
    EXPECT_EQ(GetSysByte(kTimeB), c.editKept ? edited : before);
    EXPECT_EQ(rig.sim.Device().State().sys[kTimeB], GetSysByte(kTimeB)) << "the device holds what the program shows";
    rig.view->ShutdownLink();
  }
}

struct VersionCase {
  const char* version;
  bool chinese;
  bool accepted;
  const char* text;  // nullptr: no message
  int code;
};

const VersionCase kVersionCases[] = {
    {"DAZU-ZE2.00", false, true, nullptr, 0},
    {"DAZU-ZE2.57", false, true, nullptr, 0},
    {"DAZU-ZE1.00", false, false,
     " If device version is lower than the software version, only the device at version, DAZU_ZE2.01 to DAZU_ZE2.99, "
     "can be connected with this software.",
     -5},
    {"DAZU-ZE3.00", false, false,
     " If software version is lower than the device version, only the software at version, PPQJ_CV3.01 to PPQJ_CV3.99, "
     "can be connected with this device.",
     -5},
    {"DAZU-ZE1.00", true, false,
     "设备版本比PC软件版本号低，只有版本号为“DAZU-ZE2.01到DAZF-ZE2.99”之间的设备才能和该版本的PC软件连接。", -4},
    {"DAZU-ZE3.00", true, false,
     "PC软件版本比设备版本号低，只有版本号为“PPQJ-CV3.01到PPQJ-CV3.99”之间的PC软件才能和该版本的设备连接。", -4},
    {"DAZU-ZEx.00", false, false,
     " If device version is lower than the software version, only the device at version, DAZU_ZE2.01 to DAZU_ZE2.99, "
     "can be connected with this software.",
     -5},
    {"DAZU-ZX2.00", false, false, "This device version is not supported by this software.", -5},
    {"XAZU-ZE2.00", false, false, nullptr, 0},
    {"QRB517-V1.0", false, false, nullptr, 0},
};

TEST_F(StartupTest, VersionTable) {
  for (const VersionCase& c : kVersionCases) {
    for (ConnectTransport transport : kTransports) {
      SCOPED_TRACE(std::string(c.version) + (c.chinese ? " CN " : " EN ") + ConnectTransportName(transport));
      g_bChinese = c.chinese ? 1 : 0;
      DevsimHarnessOptions options;
      options.version = c.version;
      CConnectRig rig(options);
      ASSERT_TRUE(rig.Connect(transport));
      if (c.accepted) {
        ASSERT_TRUE(rig.WaitLoaded());
        EXPECT_EQ(1, rig.view->IsConnected());
        EXPECT_EQ(0, std::memcmp(g_DevVersion, c.version, 11));
        EXPECT_TRUE(rig.view->MsgBoxes().empty());
        continue;
      }
      ASSERT_TRUE(rig.view->PumpUntil([&] { return rig.view->LinkStates().size() == 2; }));
      ASSERT_TRUE(rig.WaitClosed());
      rig.DrainClosed();
      EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), rig.view->LinkStates());
      EXPECT_TRUE(rig.sim.Requests(DevsimMatch::BlockRead(3)).empty()) << "nothing read after a refused version";
      EXPECT_TRUE(rig.sim.Requests(DevsimMatch::SystemRead(0)).empty());
      EXPECT_EQ(0, rig.view->CurrentLoads());
      EXPECT_EQ(0, std::memcmp(g_DevVersion, "            ", DEV_VERSION_SIZE));
      const auto boxes = rig.view->MsgBoxes();
      if (!c.text) {
        EXPECT_TRUE(boxes.empty());
      } else {
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.text, boxes[0].text);
        EXPECT_EQ(c.code, boxes[0].code);
      }
      EXPECT_EQ(0, rig.view->GetUsbClaims().ClaimedHere().size()) << "the claim went with the link";
    }
  }
  g_bChinese = 0;
}

TEST_F(StartupTest, DeviceThatNeedsFirmwareClosesWithTheMessage) {
  for (ConnectTransport transport : kTransports) {
    for (int chinese : {0, 1}) {
      SCOPED_TRACE(ConnectTransportName(transport));
      g_bChinese = chinese;
      DevsimHarnessOptions options;
      options.needsFirmware = true;
      CConnectRig rig(options);
      ASSERT_TRUE(rig.Connect(transport));
      ASSERT_TRUE(rig.view->PumpUntil([&] { return !rig.view->MsgBoxes().empty(); }));
      ASSERT_TRUE(rig.WaitClosed());
      const auto boxes = rig.view->MsgBoxes();
      ASSERT_EQ(1u, boxes.size());
      EXPECT_EQ(chinese ? "设备异常 请更新固件!" : "Please Update the Firmware!", boxes[0].text);
      EXPECT_EQ(2001, boxes[0].code);
      EXPECT_EQ(0, rig.view->CurrentLoads());
      EXPECT_TRUE(rig.sim.Requests(DevsimMatch::BlockRead(4)).empty());
    }
  }
  g_bChinese = 0;
}

}  // namespace

}  // namespace KTV_SUITE_ID
