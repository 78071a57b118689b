// The output page inside the running program, connected to the simulator,
// for the suites of the page's diagram, delays, roles, map and strips: the
// page shown, and what the device received since a mark, item by item.
#pragma once

#include "PageTestKit.h"

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "pages/OutputDlg.h"
#include "pages/Pages.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517View.h"
#include "support/ShellOnDevice.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace outputkit {

// The 8 bytes of an output's basic item (on, phase, gain, delay, EQ mode,
// speaker type) as the model holds them now.
inline std::vector<BYTE> BasicBytes(const CKTV_OutData& o) {
  const int gain = o.GetGain();
  const int delay = o.GetDelay();
  return {o.GetOn(),
          o.GetPhase(),
          static_cast<BYTE>(gain & 0xFF),
          static_cast<BYTE>(gain >> 8),
          static_cast<BYTE>(delay & 0xFF),
          static_cast<BYTE>(delay >> 8),
          o.GetEQMode(),
          o.GetSpeakerType()};
}

inline int U16(const std::vector<BYTE>& bytes, size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

class OutputOnDevice : public ShellOnDevice {
protected:
  void UsePages() override { ::RegisterPages(); }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    View().ShowPage(PAGE_OUTPUT, TRUE);
    page = dynamic_cast<COutputDlg*>(View().GetPage(PAGE_OUTPUT));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShowActive(View().window()));
    PumpEvents();
    ASSERT_TRUE(WaitUntilQuiet());
  }
  void TearDown() override {
    page = nullptr;
    SaveFramesWhenAsked();
    ShellOnDevice::TearDown();
  }
  // KTV_SAVE_OUTPUT_FRAMES names a file that takes every frame the device
  // received in each test (idle polls left out), once the sync pass has sent
  // what the test left, so a change to the page can be diffed against the
  // frames it sent before.
  void SaveFramesWhenAsked() {
    const char* path = std::getenv("KTV_SAVE_OUTPUT_FRAMES");
    if (!path || !sim) return;
    WaitUntilQuiet();
    std::ofstream file(path, std::ios::app);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    file << "## " << test->test_suite_name() << "." << test->name() << "\n";
    for (const DevsimFrame& f : RequestsSince(0)) file << DevsimHex(f.bytes) << "\n";
  }

  CKTV_OutData& Out(int i) { return *View().GetKTVData()->GetOutData(i); }

  // The writes of one output item (or of every item: -1) the device received after `from`.
  std::vector<DevsimFrame> OutputWrites(size_t from, int item = -1) const {
    std::vector<DevsimFrame> writes;
    for (const DevsimFrame& f : RequestsSince(from)) {
      if (DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, -1, item).Matches(f) && f.DataLength() == ITEM_PAYLOAD) {
        writes.push_back(f);
      }
    }
    return writes;
  }
  // The outputs whose basic item the device received after `from`, with the last bytes each got.
  std::map<int, std::vector<BYTE>> BasicWrites(size_t from) const {
    std::map<int, std::vector<BYTE>> last;
    for (const DevsimFrame& f : OutputWrites(from, ITEM_BASIC)) last[f.Sub()] = f.DataBytes();
    return last;
  }
  // Waits until the sync pass is done, then checks that exactly `outputs`
  // had their basic item written since `mark`, each last with what the model
  // holds, and that the device stores it.
  void ExpectBasicWrites(size_t mark, const std::set<int>& outputs) {
    ASSERT_TRUE(WaitUntilQuiet());
    std::set<int> written;
    for (const auto& [output, bytes] : BasicWrites(mark)) {
      written.insert(output);
      EXPECT_EQ(bytes, BasicBytes(Out(output))) << "output " << output + 1;
      EXPECT_EQ(DeviceBasic(output), bytes) << "output " << output + 1;
    }
    EXPECT_EQ(written, outputs);
  }
  // The device's own basic item of an output, as it stores it now.
  std::vector<BYTE> DeviceBasic(int output) const {
    const CDevsimState s = sim->Device().State();
    const BYTE* at = s.current.data() + OutItemOffset(output, ITEM_BASIC);
    return std::vector<BYTE>(at, at + ITEM_SIZE);
  }
  // The device's roles of outputs 1-8.
  std::vector<int> DeviceRoles() const {
    const CDevsimState s = sim->Device().State();
    std::vector<int> roles;
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) roles.push_back(s.sys[SYS_OUT_ROLES + o]);
    return roles;
  }
  std::vector<int> ModelRoles() const {
    std::vector<int> roles;
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) roles.push_back(SpkRoleOf(o));
    return roles;
  }
  // "A1 9/6", "A1 4/2 i32", "A1 4/0 n296": the frames after `from`, idle
  // polls and preset-name writes left out.
  std::vector<std::string> Transfers(size_t from) const {
    std::vector<std::string> out;
    for (const DevsimFrame& f : RequestsSince(from)) {
      char text[40];
      if (f.Type() == FRAME_TYPE_SYSTEM && f.Sub() == SYS_SUB_PRESET_NAME) continue;
      if (f.Type() == FRAME_TYPE_OUTPUT && f.DataLength() == OUT_RECORD_SIZE) {
        std::snprintf(text, sizeof text, "%02X 4/%d n296", f.Command(), f.Sub());
      } else if (f.Type() == FRAME_TYPE_OUTPUT) {
        std::snprintf(text, sizeof text, "%02X 4/%d i%d", f.Command(), f.Sub(), f.Flag());
      } else {
        std::snprintf(text, sizeof text, "%02X %d/%d", f.Command(), f.Type(), f.Sub());
      }
      out.push_back(text);
    }
    return out;
  }

  COutputDlg* page = nullptr;
};

using pagekit::PutDelay;
using pagekit::StepField;

inline void Click(QWidget& w) {
  SendClick(&w, QPoint(w.width() / 2, w.height() / 2));
  PumpEvents();
}

}  // namespace outputkit
