// A typed OFF in a frequency field, inside the running program against the
// simulator: clicked into, selected, typed over (or pasted, in Chinese) and
// left by Return, Tab or a click elsewhere. Over a band or a cut filter that
// is on, the field shows the frequency again; over a cut filter switched off
// (the OFF slope) the word stands, in the language shown. The model keeps
// what it held and the device receives nothing.
#include "PageTestKit.h"

#include "controls/NumValue.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "pages/OutputDlgIds.h"
#include "pages/Pages.h"
#include "protocol/CrossoverRecord.h"
#include "protocol/PresetImage.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517View.h"
#include "support/ShellOnDevice.h"

#include <functional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using pagekit::ClickAndEnter;
using pagekit::Control;
using pagekit::Leave;
using pagekit::LeaveBy;

constexpr int kInput = 1;   // the input a fresh device plays
constexpr int kOutput = 0;  // FL, no tweeter: its high-pass may be switched off
constexpr int kActiveRow = 4;
constexpr int kFlatRow = 5;
constexpr int kGainCode = 250;  // +5 dB
constexpr int kHighPassHz = 80;
constexpr int kLowPassHz = 9000;

void PutGain(BYTE* band, int code) {
  band[2] = static_cast<BYTE>((code + 400) & 0xFF);
  band[3] = static_cast<BYTE>((code + 400) >> 8);
}

// Input 2 in PEQ with its band 5 at +5 dB, output 1's band 5 at +5 dB,
// its high-pass switched off at 80 Hz and its low-pass on at 9000 Hz; the
// bands after them flat, as from the factory.
class TypedOffOnDevice : public ShellOnDevice {
protected:
  void UsePages() override { ::RegisterPages(); }
  void PrepareDevice(CDevsimState& s) override {
    s.current[MusicItemOffset(kInput, ITEM_BASIC) + 2] = 0;  // PEQ
    PutGain(s.current.data() + MusicItemOffset(kInput, kActiveRow), kGainCode);
    PutGain(s.current.data() + OutItemOffset(kOutput, kActiveRow), kGainCode);
    BYTE* at = s.current.data() + OutItemOffset(kOutput, ITEM_CROSSOVER);
    CrossoverRecord x = CrossoverRecord::FromBytes(at);
    x.wHighFreq = kHighPassHz;
    x.byHighSlope = CFilter::SLOPE_OFF;
    x.wLowFreq = kLowPassHz;
    x.byLowSlope = 1;
    x.ToBytes(at);
  }

public:
  CInPutDlg& InputPage() { return *dynamic_cast<CInPutDlg*>(View().GetPage(PAGE_INPUT)); }
  COutputDlg& OutputPage() { return *dynamic_cast<COutputDlg*>(View().GetPage(PAGE_OUTPUT)); }
  CMusic_InData& Music() { return *View().GetKTVData()->GetMusicData(kInput); }
  CKTV_OutData& Out() { return *View().GetKTVData()->GetOutData(kOutput); }
};

// A frequency field of either page and the band or filter behind it.
struct FieldCase {
  const char* name;
  int page;
  std::function<CNumEdit&(TypedOffOnDevice&)> field;
  std::function<CFilter&(TypedOffOnDevice&)> element;
  // Another field of the page, for the click that leaves.
  std::function<CNumEdit&(TypedOffOnDevice&)> other;
  bool switchedOff;
};

// What a person enters, in the language the program speaks.
struct Entry {
  bool chinese;
  const char* text;
  bool pasted;
};

std::function<CNumEdit&(TypedOffOnDevice&)> InputRowField(int row, CNumEdit CBandRow::*field) {
  return [row, field](TypedOffOnDevice& t) -> CNumEdit& { return t.InputPage().Bands().Row(row).*field; };
}

std::function<CNumEdit&(TypedOffOnDevice&)> OutputField(int id) {
  return [id](TypedOffOnDevice& t) -> CNumEdit& { return Control<CNumEdit>(t.OutputPage(), id); };
}

// The frequency text a field shows for an element that is on.
std::string FrequencyText(const CFilter& element) {
  return std::to_string(element.GetFreq()) + (element.IsCutFilter() ? "Hz" : "");
}

TEST_F(TypedOffOnDevice, AnOffTypedOverABandOrAFilterThatIsOnGivesWayAndNothingIsSent) {
  const FieldCase fields[] = {
      {"input band at +5 dB", PAGE_INPUT, InputRowField(kActiveRow, &CBandRow::freq),
       [](TypedOffOnDevice& t) -> CFilter& { return *t.Music().GetEQBand(kActiveRow); },
       InputRowField(0, &CBandRow::gain), false},
      {"input band flat (its bypass lit)", PAGE_INPUT, InputRowField(kFlatRow, &CBandRow::freq),
       [](TypedOffOnDevice& t) -> CFilter& { return *t.Music().GetEQBand(kFlatRow); },
       InputRowField(0, &CBandRow::gain), false},
      {"output band at +5 dB", PAGE_OUTPUT, OutputField(ids::IDC_FREQ_EDIT + kActiveRow),
       [](TypedOffOnDevice& t) -> CFilter& { return *t.Out().GetEQBand(kActiveRow); }, OutputField(ids::IDC_GAIN_EDIT),
       false},
      {"output band flat", PAGE_OUTPUT, OutputField(ids::IDC_FREQ_EDIT + kFlatRow),
       [](TypedOffOnDevice& t) -> CFilter& { return *t.Out().GetEQBand(kFlatRow); }, OutputField(ids::IDC_GAIN_EDIT),
       false},
      {"low-pass on", PAGE_OUTPUT, OutputField(ids::IDC_LP_FREQ),
       [](TypedOffOnDevice& t) -> CFilter& { return *t.Out().GetLowPass(); }, OutputField(ids::IDC_GAIN_EDIT), false},
      {"high-pass switched off", PAGE_OUTPUT, OutputField(ids::IDC_HP_FREQ),
       [](TypedOffOnDevice& t) -> CFilter& { return *t.Out().GetHighPass(); }, OutputField(ids::IDC_GAIN_EDIT), true},
  };
  const Entry entries[] = {{false, "OFF", false}, {true, "OFF", false}, {true, "关闭", true}};
  ASSERT_EQ(Out().GetHighPass()->GetSlope(), CFilter::SLOPE_OFF);
  ASSERT_EQ(Out().GetLowPass()->GetFreq(), kLowPassHz);
  ASSERT_EQ(Music().GetEQMode(), 0);
  for (CFilter* band : {Music().GetEQBand(kActiveRow), Out().GetEQBand(kActiveRow)}) {
    ASSERT_EQ(band->GetGainCode(), kGainCode);
  }
  ASSERT_TRUE(Music().GetEQBand(kFlatRow)->IsOff() && Out().GetEQBand(kFlatRow)->IsOff());
  for (bool chinese : {false, true}) {
    if (chinese) View().SetLanguage(TRUE);  // switches to Chinese
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    for (const FieldCase& f : fields) {
      ShowHostedPage(f.page);
      CNumEdit& edit = f.field(*this);
      CFilter& element = f.element(*this);
      const int freq = element.GetFreq();
      const int slope = element.GetSlope();
      const std::string shown = f.switchedOff ? CNumValue::OffWord(chinese) : FrequencyText(element);
      for (const Entry& e : entries) {
        if (e.chinese != chinese) continue;
        for (LeaveBy by : {LeaveBy::Return, LeaveBy::Tab, LeaveBy::Click}) {
          SCOPED_TRACE(testing::Message() << f.name << ": " << e.text << (e.pasted ? " pasted" : " typed")
                                          << (chinese ? " in Chinese" : "") << ", left by " << pagekit::NameOf(by));
          ClickAndEnter(edit, QString::fromUtf8(e.text), e.pasted);
          ASSERT_EQ(edit.GetWindowText(), e.text);
          Leave(edit, by, f.other(*this));
          EXPECT_EQ(edit.GetWindowText(), shown);
          EXPECT_EQ(element.GetFreq(), freq);
          EXPECT_EQ(element.GetSlope(), slope);
          EXPECT_EQ(element.GetStamp(), 0) << "nothing waits for the sync pass";
        }
      }
    }
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(WriteFramesSince(mark), std::vector<std::string>{});
  }
  View().SetLanguage(TRUE);  // back to English
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The OFF left standing over the switched-off high-pass gives way to its
// frequency as soon as a slope switches the filter on, and from then on a
// typed OFF does not stand; only the slope's own item goes out.
TEST_F(TypedOffOnDevice, AHighPassSwitchedOnShowsItsFrequencyOverTheOffItKept) {
  ShowHostedPage(PAGE_OUTPUT);
  CNumEdit& edit = Control<CNumEdit>(OutputPage(), ids::IDC_HP_FREQ);
  CNumEdit& other = Control<CNumEdit>(OutputPage(), ids::IDC_GAIN_EDIT);
  ClickAndEnter(edit, "OFF");
  Leave(edit, LeaveBy::Return, other);
  ASSERT_EQ(edit.GetWindowText(), "OFF");

  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  pagekit::ChooseInList(Control<CComBoxBtn>(OutputPage(), ids::IDC_HP_SLOPE), 1);  // 12 dB/Oct
  ASSERT_TRUE(PumpUntil([&] { return Out().GetHighPass()->GetSlope() == 1; }));
  EXPECT_EQ(edit.GetWindowText(), "80Hz");
  ClickAndEnter(edit, "OFF");
  Leave(edit, LeaveBy::Tab, other);
  EXPECT_EQ(edit.GetWindowText(), "80Hz");
  EXPECT_EQ(Out().GetHighPass()->GetFreq(), kHighPassHz);

  ASSERT_TRUE(WaitUntilQuiet());
  std::vector<BYTE> crossover(ITEM_PAYLOAD);
  Out().GetDisplayedCrossover().ToBytes(crossover.data());
  EXPECT_EQ(crossover[3], 1) << "the high-pass slope byte";
  std::vector<std::vector<BYTE>> writes;
  for (const DevsimFrame& f : RequestsSince(mark)) {
    if (DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT).Matches(f)) {
      EXPECT_EQ(f.Flag(), ITEM_CROSSOVER) << "output " << int(f.Sub()) + 1;
      writes.push_back(f.DataBytes());
    }
  }
  EXPECT_EQ(writes, std::vector<std::vector<BYTE>>{crossover});
}

}  // namespace

}  // namespace KTV_SUITE_ID
