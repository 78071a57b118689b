// The output page inside the running program, connected over the in-process
// USB device to the simulator: edits made through the page's own widgets
// reach the model and then the device as the exact items the sync pass and
// the view send; a linked output receives the copied edit; a preset read
// from the device while the page shows reloads its fields.
#include "OutputOnDevice.h"

#include "controls/BitButton.h"
#include "controls/DropListBox.h"
#include "controls/XPButton.h"
#include "link/DeviceAddress.h"
#include "link/LinkGlobals.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "pages/OutputDlg.h"
#include "pages/Pages.h"
#include "protocol/CrossoverRecord.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/DisplayDlg.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "support/LinkViewTestAccess.h"
#include "support/PlatformTempDir.h"
#include "support/ShellOnDevice.h"

#include <QApplication>
#include <QDir>
#include <QPainter>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using pagekit::BandBytes;
using pagekit::ChooseInList;
using pagekit::DragFaderTo;
using pagekit::TypeInto;

int U16(const BYTE* p) { return p[0] | (p[1] << 8); }

class OutputPageEndToEnd : public outputkit::OutputOnDevice {
protected:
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
  // "A1 9/5" or "A1 4/0 n296" for the frames after `from`, idle polls,
  // single items and preset-name writes left out (the first edit of a loaded
  // preset renames it, and the sync pass may still send that name while the
  // next step starts on a slow machine).
  std::vector<std::string> Transfers(size_t from) const {
    std::vector<std::string> out;
    const auto frames = sim->Requests();
    for (size_t i = from; i < frames.size(); ++i) {
      const DevsimFrame& f = frames[i];
      if (DevsimMatch::IdlePoll().Matches(f)) continue;
      char text[32];
      if (f.Type() == FRAME_TYPE_OUTPUT && f.DataLength() == OUT_RECORD_SIZE) {
        std::snprintf(text, sizeof text, "%02X 4/%d n296", f.Command(), f.Sub());
      } else if (f.Type() == FRAME_TYPE_SYSTEM && f.Sub() != SYS_SUB_PRESET_NAME) {
        std::snprintf(text, sizeof text, "%02X 9/%d", f.Command(), f.Sub());
      } else {
        continue;
      }
      out.push_back(text);
    }
    return out;
  }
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
      {"typed frequency", [](COutputDlg& p) { TypeInto(pagekit::Control<CNumEdit>(p, ids::IDC_FREQ_EDIT + 3), "640"); },
       [](CKTV_OutData& o) { return o.GetEQBand(3)->GetFreq() == 640; }, 3},
      {"typed gain", [](COutputDlg& p) { TypeInto(pagekit::Control<CNumEdit>(p, ids::IDC_GAIN_EDIT + 1), "-4.5"); },
       [](CKTV_OutData& o) { return o.GetEQBand(1)->GetGainCode() == 155; }, 1},
      {"typed Q", [](COutputDlg& p) { TypeInto(pagekit::Control<CNumEdit>(p, ids::IDC_Q_EDIT + 6), "4"); },
       [](CKTV_OutData& o) { return o.GetEQBand(6)->GetBwCode() != 112; }, 6},
      {"fader drag", [](COutputDlg& p) { DragFaderTo(pagekit::Control<CBitmapSlider>(p, ids::IDC_FADER + 5), 300); },
       [](CKTV_OutData& o) { return o.GetEQBand(5)->GetGainCode() >= 299 && o.GetEQBand(5)->GetGainCode() <= 301; }, 5},
      {"bypass", [](COutputDlg& p) { SendClick(&pagekit::Control<CXPButton>(p, ids::IDC_BYPASS + 5), QPoint(5, 5)); },
       [](CKTV_OutData& o) { return o.GetEQBand(5)->IsOff() != FALSE; }, 5},
      {"graph drag",
       [](COutputDlg& p) {
         CFStatic& graph = pagekit::Control<CFStatic>(p, ids::IDC_GRAPH);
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
      {"first band low shelf",
       [](COutputDlg& p) { SendClick(&pagekit::Control<CBitButton>(p, ids::IDC_FIRST_SHELF), QPoint(5, 5)); },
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

// A device fresh from the factory shows as one: its bands spread over the
// range with a usable Q and its cut filters open (every band flat, so ALL
// BYPASS shows that no band has an effect yet).
// KTV_SAVE_PAGE_PNG names a folder for the page as it shows.
TEST_F(OutputPageEndToEnd, AFactoryFreshDeviceShowsItsFactoryState) {
  for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) {
    SCOPED_TRACE(output);
    CKTV_OutData& out = Out(output);
    EXPECT_EQ(out.GetHighPass()->GetFreq(), 20);
    EXPECT_GE(out.GetLowPass()->GetFreq(), 150);
    std::set<int> freqs;
    for (int band = 0; band < EQ_BAND_COUNT; ++band) {
      freqs.insert(out.GetEQBand(band)->GetFreq());
      EXPECT_LT(out.GetEQBand(band)->GetBandwidth(), 2.0) << "band " << band;
    }
    EXPECT_GT(freqs.size(), 20u) << "the bands lie apart";
  }
  if (const char* folder = std::getenv("KTV_SAVE_PAGE_PNG")) {
    EXPECT_TRUE(RenderWidget(View().window()).save(QDir(folder).filePath("output_page_factory_device.png")));
  }
}

TEST_F(OutputPageEndToEnd, CutFilterChoicesGoOutAsTheCrossoverItem) {
  // 6 dB/Oct for the high-pass, then a typed low-pass frequency.
  // Chosen in the list's popup, as the popup tells its button (the device's
  // factory slope is 12 dB/Oct).
  ASSERT_NE(Out(0).GetHighPass()->GetSlope(), 0);
  pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE).GetListBox()->SetCurSel(0);
  pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE).Send(WM_DROPLIST_SELECT, 0, 0);
  PumpEvents();
  ASSERT_TRUE(PumpUntil([&] { return Out(0).GetHighPass()->GetSlope() == 0; }));
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_LP_FREQ), "9000");
  ASSERT_TRUE(PumpUntil([&] { return Out(0).GetLowPass()->GetFreq() == 9000; }));
  const CrossoverRecord x = Out(0).GetDisplayedCrossover();
  std::vector<BYTE> bytes(8);
  x.ToBytes(bytes.data());
  EXPECT_TRUE(WaitForItem(0, ITEM_CROSSOVER, bytes));
  EXPECT_EQ(bytes[3], 0);  // the high-pass slope byte
  EXPECT_EQ(U16(bytes.data() + 4), 9000);
  EXPECT_FALSE(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).isEnabled());
}

TEST_F(OutputPageEndToEnd, ALinkedOutputReceivesTheCopiedEdit) {
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 4), "3");
  ASSERT_TRUE(PumpUntil([&] { return Out(1).GetEQBand(4)->GetGainCode() == 230; }));
  EXPECT_TRUE(WaitForItem(0, 4, BandBytes(*Out(0).GetEQBand(4))));
  EXPECT_TRUE(WaitForItem(1, 4, BandBytes(*Out(1).GetEQBand(4))));
  EXPECT_TRUE(Items(2, 4).empty());
}

TEST_F(OutputPageEndToEnd, AllBypassEqModeAndResetSendTheWholeOutputFramedByTheMaster) {
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT), "2");
  ASSERT_TRUE(WaitForItem(1, 0, BandBytes(*Out(1).GetEQBand(0))));

  size_t mark = sim->Requests().size();
  rig->presenter.Answer(IDYES);
  SendClick(&pagekit::Control<CXPButton>(*page, ids::IDC_ALL_BYPASS), QPoint(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return Transfers(mark).size() >= 2; }));
  EXPECT_TRUE(Out(0).GetEQBand(0)->IsBypass());
  EXPECT_TRUE(Out(1).GetEQBand(0)->IsBypass());
  // Each output of the group is sent whole, in output order, switched off meanwhile.
  EXPECT_EQ(Transfers(mark), (std::vector<std::string>{"A1 4/0 n296", "A1 4/1 n296"}));

  mark = sim->Requests().size();
  rig->presenter.Answer(IDYES);
  SendClick(&pagekit::Control<CXPButton>(*page, ids::IDC_EQ_MODE), QPoint(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return Transfers(mark).size() >= 4; }));
  EXPECT_EQ(Out(0).GetEQMode(), 1);
  EXPECT_EQ(Out(1).GetEQMode(), 1);
  EXPECT_TRUE(page->IsGeqLayout());
  EXPECT_EQ(Transfers(mark), (std::vector<std::string>{"A1 9/5", "A1 4/0 n296", "A1 4/1 n296", "A1 9/5"}));
  for (int b = 0; b < 31; ++b) EXPECT_EQ(Out(1).GetEQBand(b)->GetGainCode(), 200) << b;

  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 2), "5");
  ASSERT_TRUE(WaitForItem(0, 2, BandBytes(*Out(0).GetEQBand(2))));
  mark = sim->Requests().size();
  rig->presenter.Answer(IDYES);
  SendClick(&pagekit::Control<CXPButton>(*page, ids::IDC_RESET_EQ), QPoint(5, 5));
  ASSERT_TRUE(PumpUntil([&] { return Transfers(mark).size() >= 4; }));
  EXPECT_EQ(Transfers(mark), (std::vector<std::string>{"A1 9/5", "A1 4/0 n296", "A1 4/1 n296", "A1 9/5"}));
  EXPECT_EQ(Out(0).GetEQBand(2)->GetGainCode(), 200);
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 2).GetWindowText(), "0.0");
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
  CLinkViewTestAccess::ReadWorkingPreset(View());
  ASSERT_TRUE(
      PumpUntil([&] { return pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + 3).GetWindowText() == "800"; }));
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 3).GetWindowText(), "5.0");
  EXPECT_EQ(pagekit::Control<CBitmapSlider>(*page, ids::IDC_FADER + 3).GetValue(), 250);
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_HP_SPIN).GetPos(), 150);
  EXPECT_EQ(Out(0).GetEQBand(3)->GetFreq(), 800);
}

// A file load used to leave the page as it was: what a click then sent was
// the value before the load.
TEST_F(OutputPageEndToEnd, APresetFileLoadedWhileThePageShowsReloadsItAndAClickThenSendsNothing) {
  CPlatformTempDir folder;
  const std::string path = folder.Path() + "/eq.qjas";
  CFilter& band = *Out(0).GetEQBand(3);
  const int freq = band.GetFreq();
  const int gain = band.GetGainCode();
  band.SetFreq(800, FALSE);
  band.SetGainCode(250);
  ASSERT_TRUE(View().SavePresetFileTo(path, "eq"));
  band.SetFreq(freq, FALSE);
  band.SetGainCode(gain);
  page->RefreshFromModel();
  ASSERT_NE(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + 3).GetWindowText(), "800");

  ASSERT_TRUE(View().LoadPresetFileFrom(path, "eq"));
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + 3).GetWindowText(), "800");
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 3).GetWindowText(), "5.0");
  EXPECT_EQ(pagekit::Control<CBitmapSlider>(*page, ids::IDC_FADER + 3).GetValue(), 250);
  ASSERT_TRUE(PumpUntil([&] { return Online(); }));
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  for (int row = 0; row < page->BandCount(); ++row) {
    for (int id : {ids::IDC_FREQ_EDIT, ids::IDC_Q_EDIT, ids::IDC_GAIN_EDIT}) {
      page->OnCommand(id + row, 0);
    }
  }
  ASSERT_TRUE(WaitUntilQuiet());
  for (const DevsimFrame& f : RequestsSince(mark)) {
    EXPECT_FALSE(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT).Matches(f))
        << "a click into a reloaded field sent output " << int(f.Sub()) << " item " << int(f.Flag());
  }
}

// ---- The rules of the cut filters and edge bands, against the device -----------------

// Output 1 is a tweeter (its high-pass stays at 1000 Hz or above), output 2
// a woofer; output 3's cut filters meet at 5000 Hz; output 7 holds a
// 24 dB/Oct high-pass that its two-slope list does not offer.
class OutputPageRulesEndToEnd : public OutputPageEndToEnd {
protected:
  static void PutCrossover(CDevsimState& s, int output, const std::function<void(CrossoverRecord&)>& change) {
    BYTE* at = s.current.data() + OutItemOffset(output, ITEM_CROSSOVER);
    CrossoverRecord x = CrossoverRecord::FromBytes(at);
    change(x);
    x.ToBytes(at);
  }
  void PrepareDevice(CDevsimState& s) override {
    s.sys[SYS_OUT_ROLES + 0] = 1;  // FL-Tweeter
    s.sys[SYS_OUT_ROLES + 1] = 3;  // FL-Woofer
    PutCrossover(s, 0, [](CrossoverRecord& x) {
      x.wHighFreq = 1000;
      x.wLowFreq = 20000;
    });
    PutCrossover(s, 1, [](CrossoverRecord& x) {
      x.wHighFreq = 1000;
      x.wLowFreq = 20000;
    });
    PutCrossover(s, 2, [](CrossoverRecord& x) {
      x.wHighFreq = 5000;
      x.wLowFreq = 5000;
    });
    for (int out : {3, 4}) PutCrossover(s, out, [](CrossoverRecord& x) { x.byHighSlope = 1; });
    PutCrossover(s, 6, [](CrossoverRecord& x) { x.byHighSlope = 3; });
  }

  // The 8 bytes the model would send for an output item now.
  std::vector<BYTE> ModelItem(int output, int item) {
    if (item != ITEM_CROSSOVER) return BandBytes(*Out(output).GetEQBand(item));
    std::vector<BYTE> bytes(8);
    Out(output).GetDisplayedCrossover().ToBytes(bytes.data());
    return bytes;
  }
  // Output writes the device received after frame `from`.
  std::vector<DevsimFrame> OutputWritesSince(size_t from) const {
    const auto frames = sim->Requests();
    std::vector<DevsimFrame> writes;
    for (size_t i = from; i < frames.size(); ++i) {
      if (DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT).Matches(frames[i])) writes.push_back(frames[i]);
    }
    return writes;
  }
  void Select(int output) {
    page->Send(WM_STRIP_SELECT, static_cast<WPARAM>(output), 0);
    PumpEvents();
  }
};

// One row: on `output`, an edit through the page's widgets; what the page
// and the model then hold; the one item the device then receives (none
// when the rule refused the edit) and an item that must stay silent.
struct RuleCase {
  const char* name;
  int output;
  std::function<void(COutputDlg&)> edit;
  std::function<bool(COutputDlg&, CKTV_OutData&)> holds;
  int sent;    // the item written, -1 for none
  int silent;  // an item of the output that receives nothing
};

TEST_F(OutputPageRulesEndToEnd, RefusedValuesLeaveModelAndDeviceAsTheyWereAndAcceptedOnesGoOut) {
  ASSERT_EQ(SpkRoleOf(0), 1);
  ASSERT_EQ(SpkRoleOf(1), 3);
  ASSERT_EQ(Out(0).GetHighPass()->GetFreq(), 1000);
  ASSERT_EQ(Out(2).GetLowPass()->GetFreq(), 5000);
  ASSERT_EQ(Out(6).GetHighPass()->GetSlope(), 3);
  const auto hpFreq = [](int hz) {
    return [hz](COutputDlg&, CKTV_OutData& o) { return o.GetHighPass()->GetFreq() == hz; };
  };
  const auto lpFreq = [](int hz) {
    return [hz](COutputDlg&, CKTV_OutData& o) { return o.GetLowPass()->GetFreq() == hz; };
  };
  const auto wheelNext = [](COutputDlg& p) {
    SendWheel(&pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE), QPoint(5, 5),
              -120);  // one notch towards the user: the next slope
  };
  const auto openSlopes = [](COutputDlg& p) {
    SendClick(&pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE), QPoint(5, 5));
    ASSERT_TRUE(pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE).IsDropListShown());
  };
  const RuleCase cases[] = {
      {"a tweeter's high-pass typed below 1000 Hz", 0,
       [](COutputDlg& p) { TypeInto(pagekit::Control<CNumEdit>(p, ids::IDC_HP_FREQ), "500"); },
       [](COutputDlg& p, CKTV_OutData& o) {
         return o.GetHighPass()->GetFreq() == 1000 && pagekit::Control<CNumSpin>(p, ids::IDC_HP_SPIN).GetPos() == 1000;
       },
       -1, ITEM_CROSSOVER},
      {"a tweeter's high-pass typed at 1500 Hz", 0,
       [](COutputDlg& p) { TypeInto(pagekit::Control<CNumEdit>(p, ids::IDC_HP_FREQ), "1500"); }, hpFreq(1500),
       ITEM_CROSSOVER, -1},
      {"a woofer's high-pass typed at 500 Hz", 1,
       [](COutputDlg& p) { TypeInto(pagekit::Control<CNumEdit>(p, ids::IDC_HP_FREQ), "500"); }, hpFreq(500),
       ITEM_CROSSOVER, -1},
      {"a high-pass typed above the low-pass it meets", 2,
       [](COutputDlg& p) { TypeInto(pagekit::Control<CNumEdit>(p, ids::IDC_HP_FREQ), "8000"); },
       [](COutputDlg& p, CKTV_OutData& o) {
         return o.GetHighPass()->GetFreq() == 5000 && pagekit::Control<CNumSpin>(p, ids::IDC_HP_SPIN).GetPos() == 5000;
       },
       -1, ITEM_CROSSOVER},
      {"a low-pass typed below the high-pass it meets", 2,
       [](COutputDlg& p) { TypeInto(pagekit::Control<CNumEdit>(p, ids::IDC_LP_FREQ), "1000"); },
       [](COutputDlg& p, CKTV_OutData& o) {
         return o.GetLowPass()->GetFreq() == 5000 && pagekit::Control<CNumSpin>(p, ids::IDC_LP_SPIN).GetPos() == 5000;
       },
       -1, ITEM_CROSSOVER},
      {"a low-pass typed above the high-pass", 2,
       [](COutputDlg& p) { TypeInto(pagekit::Control<CNumEdit>(p, ids::IDC_LP_FREQ), "6000"); }, lpFreq(6000),
       ITEM_CROSSOVER, -1},
      {"a wheel past 12 dB/Oct on a two-slope output", 3, wheelNext,
       [](COutputDlg& p, CKTV_OutData& o) {
         return o.GetHighPass()->GetSlope() == 1 &&
                pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE).GetWindowText() == "12dB/Oct";
       },
       -1, ITEM_CROSSOVER},
      {"a wheel to 18 dB/Oct on a four-slope output", 4, wheelNext,
       [](COutputDlg&, CKTV_OutData& o) { return o.GetHighPass()->GetSlope() == 2; }, ITEM_CROSSOVER, -1},
      {"the slope list closed unchosen over a slope it does not offer", 6,
       [&](COutputDlg& p) {
         openSlopes(p);
         SendKey(pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE).GetListBox(), Qt::Key_Down);
         SendKey(pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE).GetListBox(), Qt::Key_Escape);
       },
       [](COutputDlg& p, CKTV_OutData& o) {
         return o.GetHighPass()->GetSlope() == 3 &&
                !pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE).IsDropListShown() &&
                pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE).GetCurSel() == -1 &&
                pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE).GetWindowText() == "24dB/Oct";
       },
       -1, ITEM_CROSSOVER},
      {"12 dB/Oct chosen in that list", 6,
       [](COutputDlg& p) { ChooseInList(pagekit::Control<CComBoxBtn>(p, ids::IDC_HP_SLOPE), 1); },
       [](COutputDlg&, CKTV_OutData& o) { return o.GetHighPass()->GetSlope() == 1; }, ITEM_CROSSOVER, -1},
      {"a peaking first band made peaking", 0,
       [](COutputDlg& p) { SendClick(&pagekit::Control<CBitButton>(p, ids::IDC_FIRST_PEAK), QPoint(5, 5)); },
       [](COutputDlg&, CKTV_OutData& o) { return o.GetEQBand(0)->GetType() == CFilter::TYPE_PEAK; }, -1, 0},
      {"output 5's last band made a high shelf: band 8, never band 10", 4,
       [](COutputDlg& p) { SendClick(&pagekit::Control<CBitButton>(p, ids::IDC_LAST_SHELF), QPoint(5, 5)); },
       [](COutputDlg&, CKTV_OutData& o) {
         return o.GetEQBand(7)->GetType() == CFilter::TYPE_HIGH_SHELF &&
                o.GetEQBand(9)->GetType() == CFilter::TYPE_PEAK;
       },
       7, 9},
      {"a high shelf made a high shelf again", 4,
       [](COutputDlg& p) { SendClick(&pagekit::Control<CBitButton>(p, ids::IDC_LAST_SHELF), QPoint(5, 5)); },
       [](COutputDlg&, CKTV_OutData& o) { return o.GetEQBand(7)->GetType() == CFilter::TYPE_HIGH_SHELF; }, -1, 7},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.output);
    ASSERT_TRUE(WaitUntilQuiet());
    const std::vector<BYTE> silentBefore = c.silent >= 0 ? ModelItem(c.output, c.silent) : std::vector<BYTE>{};
    const size_t mark = sim->Requests().size();
    c.edit(*page);
    PumpEvents();
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_TRUE(c.holds(*page, Out(c.output)));
    if (c.silent >= 0) {
      EXPECT_EQ(ModelItem(c.output, c.silent), silentBefore) << "the model's item " << c.silent;
    }
    // Only the accepted item reached the device, and it carries what the model holds.
    const std::vector<DevsimFrame> writes = OutputWritesSince(mark);
    for (const DevsimFrame& f : writes) {
      EXPECT_TRUE(c.sent >= 0 && f.Sub() == c.output && f.Flag() == c.sent && f.DataLength() == 8)
          << "unexpected write of output " << int(f.Sub()) << " item " << int(f.Flag());
    }
    if (c.sent >= 0) {
      ASSERT_FALSE(writes.empty());
      EXPECT_EQ(writes.back().DataBytes(), ModelItem(c.output, c.sent));
    }
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// ---- The program as a person sees it ---------------------------------------------------

// As under --demo: the simulated device on the loopback address over TCP.
class OutputPageDemo : public OutputPageEndToEnd {
protected:
  bool OverTcp() const override { return true; }
};

// The main window on the output page after an EQ was edited through the
// page's widgets (bands moved, shelves, both cut filters), in English and
// in Chinese; KTV_SAVE_PAGE_PNG names the folder.
TEST_F(OutputPageDemo, ScreenshotsOfAnEditedEqInBothLanguagesWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_PAGE_PNG to a folder to save the screenshots";
  QDir().mkpath(folder);
  // A fresh device's low-pass sits at the bottom: it goes up before the high-pass can.
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_LP_FREQ), "14000");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_HP_FREQ), "60");
  ChooseInList(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE), 1);  // 12 dB/Oct
  ChooseInList(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE), CFilter::CUT_BUTTERWORTH);
  ChooseInList(pagekit::Control<CComBoxBtn>(*page, ids::IDC_LP_SLOPE), 1);
  SendClick(&pagekit::Control<CBitButton>(*page, ids::IDC_FIRST_SHELF), QPoint(5, 5));
  PumpEvents();
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT), "120");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT), "4");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + 2), "180");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT + 2), "2");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 2), "-3.5");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + 4), "700");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT + 4), "1.5");
  DragFaderTo(pagekit::Control<CBitmapSlider>(*page, ids::IDC_FADER + 4), 140);
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + 6), "3200");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT + 6), "3");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 6), "6");
  SendClick(&pagekit::Control<CBitButton>(*page, ids::IDC_LAST_SHELF), QPoint(5, 5));
  PumpEvents();
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + 9), "9000");
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 9), "-2");
  ASSERT_EQ(Out(0).GetLowPass()->GetFreq(), 14000);
  ASSERT_EQ(Out(0).GetHighPass()->GetFreq(), 60);
  ASSERT_EQ(Out(0).GetEQBand(9)->GetFreq(), 9000);
  ASSERT_EQ(Out(0).GetHighPass()->GetCutType(), CFilter::CUT_BUTTERWORTH);
  ASSERT_EQ(Out(0).GetLowPass()->GetSlope(), 1);
  // The mouse has moved on: nothing it clicked keeps its hover face.
  for (QWidget* clicked :
       std::initializer_list<QWidget*>{&pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE),
                                       &pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE),
                                       &pagekit::Control<CComBoxBtn>(*page, ids::IDC_LP_SLOPE),
                                       &pagekit::Control<CBitButton>(*page, ids::IDC_FIRST_SHELF),
                                       &pagekit::Control<CBitButton>(*page, ids::IDC_LAST_SHELF),
                                       &pagekit::Control<CBitmapSlider>(*page, ids::IDC_FADER + 4)}) {
    SendLeave(clicked);
  }
  for (bool chinese : {false, true}) {
    if (chinese) View().SetLanguage(TRUE);
    page->MarkBand(4);
    PumpEvents();
    const QImage shot = RenderWidget(rig->App().GetMainFrame());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(chinese ? "output_page_demo_zh.png" : "output_page_demo_en.png")));
  }
  g_bChinese = 0;
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// A connect while the output page shows: during "Data transmission" the
// window is disabled under the transfer dialog, and every button on it (the
// view's and the page's: PEQ and the shelves, Pol +, ON, Level & Delay, the
// bypasses, ...) shows its bitmap in its disabled look, in either language;
// only the window's own minimise and close stay usable.
// KTV_SAVE_PAGE_PNG names a folder for the screenshots.
TEST_F(OutputPageDemo, DuringDataTransmissionEveryButtonShowsItsDisabledLook) {
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  for (bool chinese : {false, true}) {
    View().SetLanguage(chinese == (g_bChinese == 0) ? TRUE : FALSE);
    View().OnConnect();  // disconnect
    ASSERT_TRUE(PumpUntil([] { return g_nLinkMode.load() == LINK_MODE_NONE; }));
    View().OnConnect();  // the network device again, read under the transfer dialog
    ASSERT_TRUE(PumpUntil([this] { return !View().isEnabled() && View().GetDisplayDlg()->isVisible(); }));
    int buttons = 0;
    for (QWidget* child : rig->App().GetMainFrame()->findChildren<QWidget*>()) {
      if (!child->isVisible()) continue;
      if (auto* bit = dynamic_cast<CBitButton*>(child)) {
        ++buttons;
        const bool windowButton = bit == View().GetMinimizeButton() || bit == View().GetExitButton();
        EXPECT_EQ(!windowButton, bit->CurrentFace().disabled) << "button " << bit->GetDlgCtrlID();
        EXPECT_NE(0u, bit->CurrentFace().bitmap) << "a blank face: button " << bit->GetDlgCtrlID();
      } else if (auto* xp = dynamic_cast<CXPButton*>(child)) {
        ++buttons;
        EXPECT_TRUE(xp->ShowsDisabledLook()) << "button " << xp->GetDlgCtrlID();
        EXPECT_NE(0u, xp->CurrentBitmap()) << "a blank face: button " << xp->GetDlgCtrlID();
      }
    }
    EXPECT_GE(buttons, 30) << "the view's and the output page's";
    if (folder) {
      QDir().mkpath(folder);
      QImage shot = RenderWidget(rig->App().GetMainFrame());
      QPainter painter(&shot);
      CDisplayDlg* transfer = View().GetDisplayDlg();
      painter.drawImage(transfer->pos() - rig->App().GetMainFrame()->pos(), RenderWidget(transfer));
      painter.end();
      EXPECT_TRUE(shot.save(
          QDir(folder).filePath(chinese ? "output_page_transmission_zh.png" : "output_page_transmission_en.png")));
    }
    ASSERT_TRUE(PumpUntil([this] { return Online(); }));
  }
  g_bChinese = 0;
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
