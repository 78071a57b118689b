// A number typed out of range (too high, too low, a tiny fraction) into a
// numeric field of every kind, inside the running program against the
// simulator: left at once, or clicked back into and then left, by Return,
// Tab or a click elsewhere. Either way the field takes the number as leaving
// at once takes it: clamped, shown, held by the model and sent, and the
// device holds it too; a click into the field and out afterwards, nothing
// typed, sends nothing.
#include "PageTestKit.h"

#include "controls/XPButton.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "pages/CurSYSDlg.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/OutputDlg.h"
#include "pages/OutputDlgIds.h"
#include "pages/Pages.h"
#include "protocol/CrossoverRecord.h"
#include "protocol/PresetImage.h"
#include "protocol/WireFrame.h"
#include "shell/Adv_Seting.h"
#include "shell/ModalPage.h"
#include "shell/QRB517View.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellOnDevice.h"

#include <QGuiApplication>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using pagekit::ClickAndEnter;
using pagekit::ClickOn;
using pagekit::Control;
using pagekit::Leave;
using pagekit::LeaveBy;
using pagekit::TypeInto;

constexpr int kInput = 1;   // the input a fresh device plays
constexpr int kOutput = 0;  // FL
constexpr int kRow = 4;
constexpr int kHighPassHz = 80;

// Where a field sits: a page of the main window, or a window of its own
// that runs modally while its fields are typed into.
enum class Surface { InputPage, OutputPage, LevelPage, LimiterWindow, AdvancedWindow };

class TypedNumberOnDevice;
using FieldOf = std::function<CNumEdit&(TypedNumberOnDevice&, CWindow* window)>;

// One kind of field: where it is, another field of its surface (for the
// click that leaves), the code the model holds for it, the text that puts
// it back at its start, and the codes the three typed numbers give.
struct FieldKind {
  const char* name;
  Surface surface;
  FieldOf field;
  FieldOf other;
  std::function<int(TypedNumberOnDevice&)> model;
  const char* startText;
  int start;
  int high, low, fraction;
};

// A typed number and the code it gives in each kind of field.
struct Entry {
  const char* text;
  int FieldKind::*code;
};

// Input 2 in PEQ; output 1's high-pass switched off at 80 Hz, its low-pass at 9000 Hz.
class TypedNumberOnDevice : public ShellOnDevice {
protected:
  void UsePages() override { ::RegisterPages(); }
  void PrepareDevice(CDevsimState& s) override {
    s.current[MusicItemOffset(kInput, ITEM_BASIC) + 2] = 0;  // PEQ
    BYTE* at = s.current.data() + OutItemOffset(kOutput, ITEM_CROSSOVER);
    CrossoverRecord x = CrossoverRecord::FromBytes(at);
    x.wHighFreq = kHighPassHz;
    x.byHighSlope = CFilter::SLOPE_OFF;
    x.wLowFreq = 9000;
    x.byLowSlope = 1;
    x.ToBytes(at);
  }
  void TearDown() override {
    ShellOnDevice::TearDown();
    SetSystemPageFactory(nullptr);
  }

public:
  // The last data of each item written, by type, channel and item.
  using Writes = std::map<std::tuple<int, int, int>, std::string>;

  CMusic_InData& Music() { return *View().GetKTVData()->GetMusicData(kInput); }
  CKTV_OutData& Out() { return *View().GetKTVData()->GetOutData(kOutput); }
  CInPutDlg& InputPage() { return *dynamic_cast<CInPutDlg*>(View().GetPage(PAGE_INPUT)); }
  COutputDlg& OutputPage() { return *dynamic_cast<COutputDlg*>(View().GetPage(PAGE_OUTPUT)); }
  CLevel_Delay_Dlg& LevelPage() { return *dynamic_cast<CLevel_Delay_Dlg*>(View().GetPage(PAGE_LEVEL)); }

  // Runs `steps` with the surface shown and active (a window of its own is
  // opened as its button or menu opens it, and closed afterwards).
  void Within(Surface surface, const std::function<void(CWindow*)>& steps) {
    switch (surface) {
      case Surface::InputPage: ShowHostedPage(PAGE_INPUT); return steps(nullptr);
      case Surface::OutputPage: ShowHostedPage(PAGE_OUTPUT); return steps(nullptr);
      case Surface::LevelPage: ShowHostedPage(PAGE_LEVEL); return steps(nullptr);
      case Surface::LimiterWindow: return WithModal(CCurSYSDlg::IDD, steps, [this] { ClickSystemButton(); });
      case Surface::AdvancedWindow: return WithModal(IDD_ADV_SETING, steps, [this] { View().OnAdvanced(); });
    }
  }

  // The last data each item written after frame `from` received, by type,
  // channel and item; the preset's name, which the first edit of a loaded
  // preset changes, left out.
  Writes LastWritesSince(size_t from) const {
    Writes last;
    for (const DevsimFrame& f : RequestsSince(from)) {
      if (f.Command() != kDevsimWrite) continue;
      if (f.Type() == FRAME_TYPE_SYSTEM && f.Sub() == SYS_SUB_PRESET_NAME) continue;
      last[{f.Type(), f.Sub(), f.Flag()}] = DevsimHex(f.DataBytes());
    }
    return last;
  }

  void ExpectTypedNumbersTakenAsLeavingAtOnce(Surface surface);
  void TypeAndLeave(const FieldKind& kind, CNumEdit& edit, CNumEdit& other, const Entry& entry, LeaveBy by,
                    bool clickedBack, Writes& writes);

private:
  void WithModal(int idd, const std::function<void(CWindow*)>& steps, const std::function<void()>& open) {
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      ASSERT_TRUE(ShowActive(&running));
      // The platform's own activation arrives later and moves the focus: it
      // must not land amid a field's typing.
      ASSERT_TRUE(PumpUntil([&running] { return QGuiApplication::focusWindow() == running.windowHandle(); }));
      steps(&running);
      if (!running.IsEnded()) running.EndDialog(IDCANCEL);
    });
    open();
    PumpEvents();
    EXPECT_EQ(modal.dialogsRun, std::vector<int>{idd});
  }
  void ClickSystemButton() {
    for (QWidget* w : View().findChildren<QWidget*>()) {
      auto* b = dynamic_cast<CXPButton*>(w);
      if (b && b->GetDlgCtrlID() == IDC_SYSTEM_DLG) return ClickOn(*b);
    }
    ADD_FAILURE() << "no System button";
  }
};

FieldOf InputRowField(CNumEdit CBandRow::*field) {
  return [field](TypedNumberOnDevice& t, CWindow*) -> CNumEdit& { return t.InputPage().Bands().Row(kRow).*field; };
}
FieldOf OutputField(int id) {
  return [id](TypedNumberOnDevice& t, CWindow*) -> CNumEdit& { return Control<CNumEdit>(t.OutputPage(), id); };
}
FieldOf LimiterField(CCurSYSDlg::Field f) {
  return [f](TypedNumberOnDevice&, CWindow* w) -> CNumEdit& { return dynamic_cast<CCurSYSDlg&>(*w).Edit(f, kOutput); };
}
FieldOf AdvancedField(int id) {
  return [id](TypedNumberOnDevice&, CWindow* w) -> CNumEdit& { return dynamic_cast<CAdv_Seting&>(*w).Edit(id); };
}
CNumEdit& DelayField(TypedNumberOnDevice& t, CWindow*) {
  CVehicleDiagram& d = t.LevelPage().Diagram();
  return d.DelayField(d.SlotOf(kOutput).field);
}

const FieldKind kKinds[] = {
    {"input band frequency", Surface::InputPage, InputRowField(&CBandRow::freq), InputRowField(&CBandRow::gain),
     [](TypedNumberOnDevice& t) { return t.Music().GetEQBand(kRow)->GetFreq(); }, "143", 143, 20000, 20, 20},
    {"input band Q", Surface::InputPage, InputRowField(&CBandRow::q), InputRowField(&CBandRow::gain),
     [](TypedNumberOnDevice& t) { return t.Music().GetEQBand(kRow)->GetBwCode(); }, "1.414", 95, 0, 295, 295},
    {"input band gain", Surface::InputPage, InputRowField(&CBandRow::gain), InputRowField(&CBandRow::q),
     [](TypedNumberOnDevice& t) { return t.Music().GetEQBand(kRow)->GetGainCode(); }, "5", 250, 320, 80, 200},
    {"output band frequency", Surface::OutputPage, OutputField(ids::IDC_FREQ_EDIT + kRow),
     OutputField(ids::IDC_GAIN_EDIT), [](TypedNumberOnDevice& t) { return t.Out().GetEQBand(kRow)->GetFreq(); }, "143",
     143, 20000, 20, 20},
    {"output band Q", Surface::OutputPage, OutputField(ids::IDC_Q_EDIT + kRow), OutputField(ids::IDC_GAIN_EDIT),
     [](TypedNumberOnDevice& t) { return t.Out().GetEQBand(kRow)->GetBwCode(); }, "1.414", 95, 0, 295, 295},
    // The low-pass never goes below the high-pass.
    {"output low-pass frequency", Surface::OutputPage, OutputField(ids::IDC_LP_FREQ), OutputField(ids::IDC_GAIN_EDIT),
     [](TypedNumberOnDevice& t) { return t.Out().GetLowPass()->GetFreq(); }, "9000", 9000, 20000, kHighPassHz,
     kHighPassHz},
    {"output delay in ms", Surface::LevelPage, DelayField,
     [](TypedNumberOnDevice& t, CWindow*) -> CNumEdit& { return t.LevelPage().OutputEdit(kOutput); },
     [](TypedNumberOnDevice& t) { return int{t.Out().GetDelay()}; }, "1", 48, 259, 0, 0},
    {"output level", Surface::LevelPage,
     [](TypedNumberOnDevice& t, CWindow*) -> CNumEdit& { return t.LevelPage().OutputEdit(kOutput); }, DelayField,
     [](TypedNumberOnDevice& t) { return int{t.Out().GetGain()}; }, "-10", 500, 600, 0, 600},
    {"limiter attack", Surface::LimiterWindow, LimiterField(CCurSYSDlg::LIM_ATTACK),
     LimiterField(CCurSYSDlg::LIM_RELEASE), [](TypedNumberOnDevice& t) { return int{t.Out().GetLimAttack()}; }, "50",
     56, 206, 0, 0},
    {"compressor attack", Surface::LimiterWindow, LimiterField(CCurSYSDlg::COMP_ATTACK),
     LimiterField(CCurSYSDlg::LIM_RELEASE), [](TypedNumberOnDevice& t) { return int{t.Out().GetCompAttack()}; }, "50",
     56, 206, 0, 0},
    {"limiter release", Surface::LimiterWindow, LimiterField(CCurSYSDlg::LIM_RELEASE),
     LimiterField(CCurSYSDlg::LIM_ATTACK),
     [](TypedNumberOnDevice& t) { return CKTV_OutData::ReleaseCodeToMs(t.Out().GetLimRelease()); }, "100", 100, 5000,
     50, 50},
    {"time A in whole seconds", Surface::AdvancedWindow, AdvancedField(IDC_ADV_TIME_A), AdvancedField(IDC_ADV_TIME_B),
     [](TypedNumberOnDevice&) { return int{g_SysData[7]}; }, "12", 12, 30, 2, 2},
    {"time B in hundredths", Surface::AdvancedWindow, AdvancedField(IDC_ADV_TIME_B), AdvancedField(IDC_ADV_TIME_A),
     [](TypedNumberOnDevice&) { return int{g_SysData[10]}; }, "0.35", 35, 100, 0, 0},
};

const Entry kEntries[] = {
    {"99999", &FieldKind::high}, {"-99999", &FieldKind::low}, {"0.0000001", &FieldKind::fraction}};

// Every kind of field of `surface`, each typed number, each way of leaving:
// clicked back first, the field ends as left at once.
void TypedNumberOnDevice::ExpectTypedNumbersTakenAsLeavingAtOnce(Surface surface) {
  Within(surface, [&](CWindow* window) {
    for (const FieldKind& kind : kKinds) {
      if (kind.surface != surface) continue;
      CNumEdit& edit = kind.field(*this, window);
      CNumEdit& other = kind.other(*this, window);
      for (const Entry& entry : kEntries) {
        for (LeaveBy by : {LeaveBy::Return, LeaveBy::Tab, LeaveBy::Click}) {
          Writes atOnce, clickedBack;
          TypeAndLeave(kind, edit, other, entry, by, false, atOnce);
          TypeAndLeave(kind, edit, other, entry, by, true, clickedBack);
          EXPECT_EQ(clickedBack, atOnce) << kind.name << ", " << entry.text << " typed, left by " << pagekit::NameOf(by)
                                         << ": clicked back first, the device got other writes";
        }
      }
    }
  });
  EXPECT_TRUE(rig->presenter.Texts().empty()) << "no box was shown";
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// From the field's start, types the entry, clicks back into the field when
// asked and leaves it: the field shows the code the entry gives, the model
// holds it, it was sent (`writes`) and the device holds what the model does.
// A click in and out afterwards, nothing typed, sends nothing.
void TypedNumberOnDevice::TypeAndLeave(const FieldKind& kind, CNumEdit& edit, CNumEdit& other, const Entry& entry,
                                       LeaveBy by, bool clickedBack, Writes& writes) {
  SCOPED_TRACE(testing::Message() << kind.name << ": " << entry.text << " typed, "
                                  << (clickedBack ? "clicked back, then " : "") << "left by " << pagekit::NameOf(by));
  const int expected = kind.*entry.code;
  TypeInto(edit, kind.startText);
  ASSERT_TRUE(WaitUntilQuiet());
  ASSERT_EQ(kind.model(*this), kind.start);
  size_t mark = sim->Requests().size();
  // (A field's text limit may cut the number short, as it does for a person.)
  ClickAndEnter(edit, entry.text);
  if (clickedBack) {
    ClickOn(*edit.LineEdit());
    ASSERT_TRUE(edit.HasFocus());
  }
  Leave(edit, by, other);
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(edit.GetWindowText(), edit.FormatCode(expected, false));
  EXPECT_EQ(kind.model(*this), expected);
  writes = LastWritesSince(mark);
  EXPECT_FALSE(writes.empty()) << "nothing was sent";
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});

  // The edit of a loaded preset renames it: the view hears so by a notice
  // and the name goes once more after it. Both belong to the edit, not to
  // the click below.
  PumpEvents();
  ASSERT_TRUE(WaitUntilQuiet());
  mark = sim->Requests().size();
  ClickOn(*edit.LineEdit());
  ASSERT_TRUE(PumpUntil([&] { return edit.HasFocus() != FALSE; }));
  Leave(edit, by, other);
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(WriteFramesSince(mark), std::vector<std::string>{}) << "a click in and out sent something";
  EXPECT_EQ(edit.GetWindowText(), edit.FormatCode(expected, false));
  EXPECT_EQ(kind.model(*this), expected);
}

TEST_F(TypedNumberOnDevice, OnTheInputPage) { ExpectTypedNumbersTakenAsLeavingAtOnce(Surface::InputPage); }

TEST_F(TypedNumberOnDevice, OnTheOutputPage) { ExpectTypedNumbersTakenAsLeavingAtOnce(Surface::OutputPage); }

TEST_F(TypedNumberOnDevice, OnTheLevelPage) { ExpectTypedNumbersTakenAsLeavingAtOnce(Surface::LevelPage); }

TEST_F(TypedNumberOnDevice, InTheLimiterWindow) { ExpectTypedNumbersTakenAsLeavingAtOnce(Surface::LimiterWindow); }

TEST_F(TypedNumberOnDevice, InTheAdvancedSettings) { ExpectTypedNumbersTakenAsLeavingAtOnce(Surface::AdvancedWindow); }

}  // namespace

}  // namespace KTV_SUITE_ID
