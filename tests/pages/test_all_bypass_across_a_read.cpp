// ALL BYPASS of the input and the output page against the simulator, its
// question answered at a chosen moment: while the device, changed by
// another program, is read again (the door refuses with the reason and
// nothing is written), after that read (the switch goes to the device's
// data and is sent), declined, and online. Each ends with the program and
// the device holding the same bytes, the device keeping what the other
// program set unless the switch was made, and the button showing the bands.
#include "PageTestKit.h"

#include "controls/BitButton.h"
#include "controls/XPButton.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "pages/OutputDlgIds.h"
#include "pages/Pages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517View.h"
#include "shell/SharedObjects.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/ShellOnDevice.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

const char* const kRefusal = "The device's data are being read: try again when the data transmission has ended.";
constexpr int kTimeB = 10;  // system block B
constexpr BYTE kTimeBMeanwhile = 50;
constexpr int kGainWord = 2;  // in a band item
constexpr int kFlatGainWord = 600;

// The page and what its ALL BYPASS switches: the channel shown, of which
// `bands` band items count.
struct BypassPage {
  const char* name;
  int page;
  int button;
  int bands;
  std::function<BOOL(CWindow&)> bandsAllOff;
  std::function<BOOL(CWindow&)> lit;
  // Where the gain word of a band of the shown channel is in the device's image.
  std::function<int(CWindow&, int)> gainOffset;
};

std::vector<BypassPage> Pages() {
  const auto input = [](CWindow& w) -> CInPutDlg& { return dynamic_cast<CInPutDlg&>(w); };
  const auto output = [](CWindow& w) -> COutputDlg& { return dynamic_cast<COutputDlg&>(w); };
  return {
      {"input", PAGE_INPUT, CInPutDlg::IDC_ALL_BYPASS, CMusic_InData::BAND_COUNT,
       [input](CWindow& w) { return input(w).CurrentInput()->UpdateAllBypass(); },
       [input](CWindow& w) { return input(w).AllBypassButton().GetCheck(); },
       [input](CWindow& w, int band) {
         return MusicItemOffset(input(w).CurrentInput()->GetChannelIndex(), band) + kGainWord;
       }},
      {"output", PAGE_OUTPUT, OutputDlgIds::IDC_ALL_BYPASS, CKTV_OutData::BYPASS_BAND_COUNT,
       [output](CWindow& w) { return output(w).CurrentOutput()->UpdateAllBypass(); },
       [](CWindow& w) { return pagekit::Control<CXPButton>(w, OutputDlgIds::IDC_ALL_BYPASS).GetCheck(); },
       [output](CWindow& w, int band) {
         return OutItemOffset(output(w).CurrentOutput()->GetChannelIndex(), band) + kGainWord;
       }},
  };
}

// When the question is answered.
enum class Moment {
  DuringTheRead,  // the device came back while it was open; its read still runs
  AfterTheRead,   // the same, the read done
  Online,         // no read
};

// What another program did to the shown channel's EQ while the device was away.
enum class EqMeanwhile { OtherGains, Flattened };

struct Case {
  const char* name;
  Moment moment;
  int answer;
  EqMeanwhile eq;
  bool refused;   // the door's reason shown
  bool written;   // the switch reached the device
  bool offAfter;  // every band of the shown channel off at the end
};

const Case kCases[] = {
    {"YesDuringTheRead", Moment::DuringTheRead, IDYES, EqMeanwhile::OtherGains, true, false, false},
    {"NoDuringTheRead", Moment::DuringTheRead, IDNO, EqMeanwhile::OtherGains, false, false, false},
    {"YesAfterTheRead", Moment::AfterTheRead, IDYES, EqMeanwhile::OtherGains, false, true, true},
    {"NoAfterTheReadOverAFlattenedEq", Moment::AfterTheRead, IDNO, EqMeanwhile::Flattened, false, false, true},
    {"YesOnline", Moment::Online, IDYES, EqMeanwhile::OtherGains, false, true, true},
    {"NoOnline", Moment::Online, IDNO, EqMeanwhile::OtherGains, false, false, false},
};

// A failure names the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

int GainMeanwhile(EqMeanwhile eq, int band) { return eq == EqMeanwhile::Flattened ? kFlatGainWord : 640 + band; }

int Word(const CDevsimState& s, int offset) {
  return s.current[static_cast<size_t>(offset)] | (s.current[static_cast<size_t>(offset) + 1] << 8);
}

class AllBypassAcrossARead : public ShellOnDevice, public testing::WithParamInterface<std::tuple<int, Case>> {
protected:
  void UsePages() override { ::RegisterPages(); }
  // EQs that are not flat: ALL BYPASS starts unlit, with a switch to make.
  void PrepareDevice(CDevsimState& state) override { state.SeedNonDefault(17); }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    g_bChinese = 0;
    page = ShowHostedPage(Page().page);
    ASSERT_NE(page, nullptr);
    rig->presenter.Clear();
  }
  void TearDown() override {
    rig->presenter.whileOpen = nullptr;
    page = nullptr;
    ShellOnDevice::TearDown();
  }
  const BypassPage& Page() const {
    static const std::vector<BypassPage> pages = Pages();
    return pages[static_cast<size_t>(std::get<0>(GetParam()))];
  }
  const Case& TheCase() const { return std::get<1>(GetParam()); }

  // The device is pulled, another program sets Time B and the shown
  // channel's EQ, and the device comes back: its read held at the names.
  void RereadAfterAnotherProgram() {
    const std::vector<int> offsets = GainOffsets();
    const EqMeanwhile eq = TheCase().eq;
    ASSERT_TRUE(RereadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME), [&](CDevsimState& s) {
      s.sys[kTimeB] = kTimeBMeanwhile;
      for (size_t band = 0; band < offsets.size(); ++band) {
        const int gain = GainMeanwhile(eq, static_cast<int>(band));
        s.current[static_cast<size_t>(offsets[band])] = static_cast<BYTE>(gain & 0xFF);
        s.current[static_cast<size_t>(offsets[band]) + 1] = static_cast<BYTE>(gain >> 8);
      }
    }));
  }
  std::vector<int> GainOffsets() {
    std::vector<int> offsets;
    for (int band = 0; band < Page().bands; ++band) offsets.push_back(Page().gainOffset(*page, band));
    return offsets;
  }
  std::vector<int> DeviceGains(const std::vector<int>& offsets) const {
    const CDevsimState s = sim->Device().State();
    std::vector<int> gains;
    for (int offset : offsets) gains.push_back(Word(s, offset));
    return gains;
  }
  size_t WritesSince(size_t from) const {
    size_t writes = 0;
    for (const DevsimFrame& f : RequestsSince(from)) writes += f.Command() == kDevsimWrite ? 1 : 0;
    return writes;
  }
  bool Shown(const char* text) const {
    const std::vector<std::string> texts = rig->presenter.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  CWindow* page = nullptr;
};

TEST_P(AllBypassAcrossARead, TheAnswerActsOnTheDataAsTheyAreWhenItComes) {
  const Case& c = TheCase();
  ASSERT_FALSE(Page().bandsAllOff(*page)) << "the seeded EQ is all off already";
  ASSERT_FALSE(Page().lit(*page));
  ASSERT_NE(GetSysByte(kTimeB), kTimeBMeanwhile);
  const std::vector<int> offsets = GainOffsets();
  const size_t from = sim->Requests().size();
  bool asked = false;
  bool untouchedWhileAsked = false;
  // The answer is queued only once the moment is reached: a box the link
  // shows meanwhile takes its own default answer, not this one.
  rig->presenter.whileOpen = [&](const MessageBoxRequest& box) {
    if (asked || box.text != g_strBypassEqEN) return;
    asked = true;
    untouchedWhileAsked = !Page().bandsAllOff(*page);
    if (c.moment != Moment::Online) RereadAfterAnotherProgram();
    if (c.moment == Moment::AfterTheRead) {
      ASSERT_TRUE(LetTheHeldReadEnd());
    }
    rig->presenter.Answer(c.answer);
  };
  pagekit::ClickOn(*page->GetDlgItem(Page().button));
  rig->presenter.whileOpen = nullptr;
  ASSERT_TRUE(asked) << "no question was asked";
  EXPECT_TRUE(untouchedWhileAsked) << "the bands were switched before the answer";
  if (c.moment == Moment::DuringTheRead) {
    ASSERT_TRUE(LetTheHeldReadEnd());
  }
  ASSERT_TRUE(WaitUntilQuiet());

  EXPECT_EQ(Shown(kRefusal), c.refused) << "the door's reason";
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  EXPECT_EQ(Page().bandsAllOff(*page), c.offAfter) << "the shown channel's bands";
  EXPECT_EQ(Page().lit(*page), Page().bandsAllOff(*page)) << "the button shows the bands";
  if (c.written) {
    EXPECT_EQ(DeviceGains(offsets), std::vector<int>(offsets.size(), kFlatGainWord)) << "the device's bands";
  } else {
    EXPECT_EQ(WritesSince(from), 0u) << "something was written";
  }
  if (c.moment != Moment::Online) {
    EXPECT_EQ(sim->Device().State().sys[kTimeB], kTimeBMeanwhile) << "the other program's Time B";
    if (!c.written) {
      std::vector<int> meanwhile;
      for (size_t band = 0; band < offsets.size(); ++band) {
        meanwhile.push_back(GainMeanwhile(c.eq, static_cast<int>(band)));
      }
      EXPECT_EQ(DeviceGains(offsets), meanwhile) << "the other program's EQ";
    }
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

INSTANTIATE_TEST_SUITE_P(OfBothPages, AllBypassAcrossARead,
                         testing::Combine(testing::Values(0, 1), testing::ValuesIn(kCases)),
                         [](const testing::TestParamInfo<std::tuple<int, Case>>& info) {
                           return std::string(Pages()[static_cast<size_t>(std::get<0>(info.param))].name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace

}  // namespace KTV_SUITE_ID
