// The output page inside the running program, connected over the in-process
// USB device to the simulator: edits made through the page's own widgets
// reach the model and then the device as the exact items the sync pass and
// the view send; a linked output receives the copied edit; a preset read
// from the device while the page shows reloads its fields.
#include "OutputPageTestKit.h"

#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "pages/OutputDlg.h"
#include "pages/OutputPage.h"
#include "protocol/PresetImage.h"
#include "protocol/WireFrame.h"
#include "shell/DisplayDlg.h"
#include "shell/QRB517View.h"
#include "support/DevsimHarness.h"
#include "support/ShellTestRig.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using outkit::DragFaderTo;
using outkit::TypeInto;

int U16(const BYTE* p) { return p[0] | (p[1] << 8); }

// The 8 bytes a band item carries for the band as the model holds it now.
std::vector<BYTE> BandBytes(const CFilter& band) {
  const int gain = band.GetGainCode() + 400;
  const int bw = band.GetBwCode();
  return {static_cast<BYTE>(band.GetFreq() & 0xFF),
          static_cast<BYTE>(band.GetFreq() >> 8),
          static_cast<BYTE>(gain & 0xFF),
          static_cast<BYTE>(gain >> 8),
          static_cast<BYTE>(bw & 0xFF),
          static_cast<BYTE>(bw >> 8),
          band.GetSlopeByte(),
          band.GetTypeByte()};
}

class OutputPageEndToEnd : public QtFixture {
protected:
  void SetUp() override {
    RegisterOutputPage();
    DevsimHarnessOptions options;
    options.tcp = false;
    options.hid = true;
    sim = std::make_unique<CDevsimHarness>(options);
    rig = std::make_unique<CShellTestRig>();
    ASSERT_TRUE(rig->Start());
    ASSERT_TRUE(PumpUntil([this] { return Online(); }));
    View().ShowPage(PAGE_OUTPUT, TRUE);
    page = GetOutputPage(View());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ShowActive(View().window()));
    PumpEvents();
  }
  void TearDown() override {
    page = nullptr;
    rig.reset();
    sim.reset();
    CQRB517View::SetPageFactory(PAGE_OUTPUT, nullptr);
  }
  // Online, and the transfer dialog has gone and given the window back.
  bool Online() {
    return g_bOnlineEdit.load() != 0 && !g_bBusy.load() && View().GetDisplayDlg()->isHidden() && View().isEnabled() &&
           View().window()->isEnabled();
  }
  CQRB517View& View() { return rig->View(); }
  CKTV_OutData& Out(int i) { return *View().GetKTVData()->GetOutData(i); }

  // The 8-byte item writes of one output item the simulator received.
  std::vector<std::vector<BYTE>> Items(int channel, int item) const {
    std::vector<std::vector<BYTE>> items;
    for (const DevsimFrame& f : sim->Requests(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, channel, item))) {
      if (f.DataLength() == 8) items.push_back(f.DataBytes());
    }
    return items;
  }
  // Waits until the last write of the item carries `bytes`.
  bool WaitForItem(int channel, int item, const std::vector<BYTE>& bytes) {
    return PumpUntil([&] {
      const auto items = Items(channel, item);
      return !items.empty() && items.back() == bytes;
    });
  }
  // "A1 9/5" or "A1 4/0 n296" for the frames after `from`, idle polls and
  // single items left out.
  std::vector<std::string> Transfers(size_t from) const {
    std::vector<std::string> out;
    const auto frames = sim->Requests();
    for (size_t i = from; i < frames.size(); ++i) {
      const DevsimFrame& f = frames[i];
      if (DevsimMatch::IdlePoll().Matches(f)) continue;
      char text[32];
      if (f.Type() == FRAME_TYPE_OUTPUT && f.DataLength() == OUT_RECORD_SIZE) {
        std::snprintf(text, sizeof text, "%02X 4/%d n296", f.Command(), f.Sub());
      } else if (f.Type() == 9) {
        std::snprintf(text, sizeof text, "%02X 9/%d", f.Command(), f.Sub());
      } else {
        continue;
      }
      out.push_back(text);
    }
    return out;
  }

  std::unique_ptr<CDevsimHarness> sim;
  std::unique_ptr<CShellTestRig> rig;
  COutputDlg* page = nullptr;
};

// One row of the table: an edit through the page's widgets, what the model
// then holds, and the item (output 1) the device must receive last.
struct EditCase {
  const char* name;
  std::function<void(COutputDlg&)> edit;
  std::function<bool(CKTV_OutData&)> model;
  int item;
};

TEST_F(OutputPageEndToEnd, EditsThroughTheWidgetsReachTheModelAndTheDevice) {
  const EditCase cases[] = {
      {"typed frequency", [](COutputDlg& p) { TypeInto(p.FreqEdit(3), "640"); },
       [](CKTV_OutData& o) { return o.GetEQBand(3)->GetFreq() == 640; }, 3},
      {"typed gain", [](COutputDlg& p) { TypeInto(p.GainEdit(1), "-4.5"); },
       [](CKTV_OutData& o) { return o.GetEQBand(1)->GetGainCode() == 155; }, 1},
      {"typed Q", [](COutputDlg& p) { TypeInto(p.QEdit(6), "4"); },
       [](CKTV_OutData& o) { return o.GetEQBand(6)->GetBwCode() != 112; }, 6},
      {"fader drag", [](COutputDlg& p) { DragFaderTo(p.Fader(5), 300); },
       [](CKTV_OutData& o) { return o.GetEQBand(5)->GetGainCode() >= 299 && o.GetEQBand(5)->GetGainCode() <= 301; }, 5},
      {"bypass", [](COutputDlg& p) { SendClick(&p.BypassButton(5), QPoint(5, 5)); },
       [](CKTV_OutData& o) { return o.GetEQBand(5)->IsOff() != FALSE; }, 5},
      {"graph drag",
       [](COutputDlg& p) {
         CFStatic& graph = p.Graph();
         // Band 4 alone sits at 640 Hz (typed above): its handle is the one under the pointer.
         CFilter* band = p.CurrentOutput()->GetEQBand(3);
         const CPoint c = band->GetCenterHandle().CenterPoint();
         const QPoint from(c.x, c.y);
         SendMouseMove(&graph, from);
         SendMousePress(&graph, from);
         SendMouseMove(&graph, from + QPoint(40, -30), Qt::LeftButton);
         SendMouseRelease(&graph, from + QPoint(40, -30));
       },
       [](CKTV_OutData& o) { return o.GetEQBand(3)->GetGainCode() > 200; }, 3},
      {"first band low shelf", [](COutputDlg& p) { SendClick(&p.FirstShelfButton(), QPoint(5, 5)); },
       [](CKTV_OutData& o) { return o.GetEQBand(0)->GetType() == CFilter::TYPE_LOW_SHELF; }, 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit(*page);
    PumpEvents();
    ASSERT_TRUE(PumpUntil([&] { return c.model(Out(0)); }));
    EXPECT_TRUE(WaitForItem(0, c.item, BandBytes(*Out(0).GetEQBand(c.item))));
  }
  // The frequencies of band 4 glided in, an octave at a time at most.
  const auto freqs = Items(0, 3);
  ASSERT_GE(freqs.size(), 1u);
  for (size_t i = 1; i < freqs.size(); ++i) EXPECT_LE(U16(freqs[i].data()), 2 * U16(freqs[i - 1].data()));
  // The band turned off carries 0 dB on the wire.
  EXPECT_EQ(U16(Items(0, 5).back().data() + 2), 600);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

TEST_F(OutputPageEndToEnd, CutFilterChoicesGoOutAsTheCrossoverItem) {
  // 6 dB/Oct for the high-pass, then a typed low-pass frequency.
  page->HighPassSlope().GetListBox();
  page->HighPassSlope().Send(WM_DROPLIST_SELECT, 0, 0);
  PumpEvents();
  ASSERT_TRUE(PumpUntil([&] { return Out(0).GetHighPass()->GetSlope() == 0; }));
  TypeInto(page->LowPassFreq(), "9000");
  ASSERT_TRUE(PumpUntil([&] { return Out(0).GetLowPass()->GetFreq() == 9000; }));
  const CrossoverRecord x = Out(0).GetDisplayedCrossover();
  std::vector<BYTE> bytes(8);
  x.ToBytes(bytes.data());
  EXPECT_TRUE(WaitForItem(0, ITEM_CROSSOVER, bytes));
  EXPECT_EQ(bytes[3], 0);  // the high-pass slope byte
  EXPECT_EQ(U16(bytes.data() + 4), 9000);
  EXPECT_FALSE(page->HighPassType().isEnabled());
}

TEST_F(OutputPageEndToEnd, ALinkedOutputReceivesTheCopiedEdit) {
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  TypeInto(page->GainEdit(4), "3");
  ASSERT_TRUE(PumpUntil([&] { return Out(1).GetEQBand(4)->GetGainCode() == 230; }));
  EXPECT_TRUE(WaitForItem(0, 4, BandBytes(*Out(0).GetEQBand(4))));
  EXPECT_TRUE(WaitForItem(1, 4, BandBytes(*Out(1).GetEQBand(4))));
  EXPECT_TRUE(Items(2, 4).empty());
}

TEST_F(OutputPageEndToEnd, AllBypassEqModeAndResetSendTheWholeOutputFramedByTheMaster) {
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  TypeInto(page->GainEdit(0), "2");
  ASSERT_TRUE(WaitForItem(1, 0, BandBytes(*Out(1).GetEQBand(0))));

  size_t mark = sim->Requests().size();
  rig->presenter.Answer(IDYES);
  SendClick(&page->AllBypassButton(), QPoint(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return Transfers(mark).size() >= 2; }));
  EXPECT_TRUE(Out(0).GetEQBand(0)->IsBypass());
  EXPECT_TRUE(Out(1).GetEQBand(0)->IsBypass());
  // Each output of the group is sent whole, in output order, switched off meanwhile.
  EXPECT_EQ(Transfers(mark), (std::vector<std::string>{"A1 4/0 n296", "A1 4/1 n296"}));

  mark = sim->Requests().size();
  rig->presenter.Answer(IDYES);
  SendClick(&page->EqModeButton(), QPoint(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return Transfers(mark).size() >= 4; }));
  EXPECT_EQ(Out(0).GetEQMode(), 1);
  EXPECT_EQ(Out(1).GetEQMode(), 1);
  EXPECT_TRUE(page->IsGeqLayout());
  EXPECT_EQ(Transfers(mark), (std::vector<std::string>{"A1 9/5", "A1 4/0 n296", "A1 4/1 n296", "A1 9/5"}));
  for (int b = 0; b < 31; ++b) EXPECT_EQ(Out(1).GetEQBand(b)->GetGainCode(), 200) << b;

  TypeInto(page->GainEdit(2), "5");
  ASSERT_TRUE(WaitForItem(0, 2, BandBytes(*Out(0).GetEQBand(2))));
  mark = sim->Requests().size();
  rig->presenter.Answer(IDYES);
  SendClick(&page->ResetEqButton(), QPoint(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return Transfers(mark).size() >= 4; }));
  EXPECT_EQ(Transfers(mark), (std::vector<std::string>{"A1 9/5", "A1 4/0 n296", "A1 4/1 n296", "A1 9/5"}));
  EXPECT_EQ(Out(0).GetEQBand(2)->GetGainCode(), 200);
  EXPECT_EQ(page->GainEdit(2).GetWindowText(), "0.0");
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

TEST_F(OutputPageEndToEnd, APresetReadFromTheDeviceReloadsEveryFieldOfTheShownOutput) {
  // The device's current preset changes behind the program's back.
  sim->Device().ModifyState([](CDevsimState& s) {
    BYTE* band = s.current.data() + OutItemOffset(0, 3);
    band[0] = 0x20;  // 800 Hz
    band[1] = 0x03;
    band[2] = static_cast<BYTE>((250 + 400) & 0xFF);
    band[3] = static_cast<BYTE>((250 + 400) >> 8);
    BYTE* xover = s.current.data() + OutItemOffset(0, ITEM_CROSSOVER);
    xover[0] = 150;  // high-pass 150 Hz
    xover[1] = 0;
  });
  View().ReadPreset(0);
  ASSERT_TRUE(PumpUntil([&] { return page->FreqEdit(3).GetWindowText() == "800"; }));
  EXPECT_EQ(page->GainEdit(3).GetWindowText(), "5.0");
  EXPECT_EQ(page->Fader(3).GetValue(), 250);
  EXPECT_EQ(page->HighPassSpin().GetPos(), 150);
  EXPECT_EQ(Out(0).GetEQBand(3)->GetFreq(), 800);
}

}  // namespace
