// Every send a user causes, made at each moment of a read of the device and
// online, driven through the program's own objects (the pages' handlers,
// the view's commands and services, the preset manager's functions): once
// the read is in and everything sent since has landed, the program and the
// device hold the same bytes, stored names included. The moments: before
// the version reply, while the stored names are read, after the system
// blocks (the channels still to come), during a machine preset's read, and
// online as the control. The device holds back the reply that marks the
// moment until the action is made; meanwhile another program changed the
// device, so a frame packed from the program's old bytes shows. The edits
// the sync pass sends (a fader, a typed field, a spin's arrow, a button of
// a band) are made online by the widgets' own events, as a person makes
// them; during a read the pages are covered, so the control takes the value
// and its notice reaches the page as a path that skipped the cover would.
#include "PageTestKit.h"

#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "model/SystemBytes.h"
#include "pages/InPutDlg.h"
#include "pages/OutputDlg.h"
#include "pages/OutputDlgIds.h"
#include "pages/Pages.h"
#include "platform/Messages.h"
#include "platform/qt/FileDialogPresenter.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517View.h"
#include "support/PlatformTempDir.h"
#include "support/PresetFileFixtures.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/ShellOnDevice.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr int kLevelA = 5;  // system block A
constexpr int kLevelB = 6;  // system block A
constexpr int kTimeB = 10;  // system block B
// The gain word of a music input's basic item and of an output's.
constexpr int kMusicGain = 6;
constexpr int kOutputGain = 2;
constexpr int kMachinePresetRead = 2;
const char* const kRefusal = "The device's data are being read: try again when the data transmission has ended.";
const char* const kStoredNames[STORED_PRESET_COUNT] = {"Rock", "Pop", "Stage", "Jazz", "Lounge", "Club"};
// The EQ mode byte of an output's basic item.
constexpr int kOutputEqMode = 6;
// The band rows the edits of the sync pass use.
constexpr int kFaderRow = 2;
constexpr int kFreqRow = 1;
constexpr int kLinkedRow = 4;

enum class Moment { BeforeTheVersionReply, WhileNamesAreRead, AfterTheSystemBlocks, DuringAPresetRead, Online };

const char* MomentName(Moment moment) {
  switch (moment) {
    case Moment::BeforeTheVersionReply: return "BeforeTheVersionReply";
    case Moment::WhileNamesAreRead: return "WhileNamesAreRead";
    case Moment::AfterTheSystemBlocks: return "AfterTheSystemBlocks";
    case Moment::DuringAPresetRead: return "DuringAPresetRead";
    case Moment::Online: return "Online";
  }
  return "?";
}

// The file an all-presets save asks for.
class CFixedFilePresenter : public CFileDialogPresenter {
public:
  explicit CFixedFilePresenter(std::string path) : m_path(std::move(path)) { SetFileDialogPresenter(this); }
  ~CFixedFilePresenter() override { SetFileDialogPresenter(nullptr); }
  std::optional<std::string> Choose(const FileDialogRequest& /*request*/) override { return m_path; }

private:
  std::string m_path;
};

class DoorAgreement : public ShellOnDevice, public testing::WithParamInterface<Moment> {
protected:
  void UsePages() override { ::RegisterPages(); }
  void PrepareDevice(CDevsimState& state) override {
    state.SeedNonDefault(23);
    for (int i = 0; i < STORED_PRESET_COUNT; ++i) {
      auto& image = state.stored[static_cast<size_t>(i)];
      std::fill(image.begin(), image.begin() + PRESET_NAME_SIZE, 0);
      std::memcpy(image.data(), kStoredNames[i], std::strlen(kStoredNames[i]));
    }
    // The outputs in PEQ, whose rows show the frequency fields.
    for (int out = 0; out < OUT_CHANNEL_COUNT; ++out)
      state.current[static_cast<size_t>(OutItemOffset(out, ITEM_BASIC) + kOutputEqMode)] = 0;
  }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    g_bChinese = 0;
    output = dynamic_cast<COutputDlg*>(ShowHostedPage(PAGE_OUTPUT));
    input = dynamic_cast<CInPutDlg*>(ShowHostedPage(PAGE_INPUT));
    ASSERT_NE(output, nullptr);
    ASSERT_NE(input, nullptr);
  }
  void TearDown() override {
    input = nullptr;
    output = nullptr;
    ShellOnDevice::TearDown();
  }

  // What another program set while the program was away: Level A, Time B
  // and the gain of every channel of the working preset.
  struct SetMeanwhile {
    BYTE levelA = 0;
    BYTE timeB = 0;
    int gain = 0;
  };
  static std::vector<int> GainOffsets() {
    std::vector<int> offsets;
    for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) offsets.push_back(MusicItemOffset(ch, ITEM_BASIC) + kMusicGain);
    for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) offsets.push_back(OutItemOffset(out, ITEM_BASIC) + kOutputGain);
    return offsets;
  }

  // Another program changes the device while it is away; the program
  // reads it again, the reply to the first request `match` names held back.
  void RereadAfterAnotherProgram(const DevsimMatch& match) {
    const int step = ++m_rounds;
    const SetMeanwhile set{static_cast<BYTE>(20 + step % 50), static_cast<BYTE>(30 + step % 50), 100 + step};
    meanwhile = set;
    ASSERT_TRUE(RereadHeldAt(match, [set](CDevsimState& s) {
      s.sys[kLevelA] = set.levelA;
      s.sys[kTimeB] = set.timeB;
      for (int offset : GainOffsets()) {
        s.current[static_cast<size_t>(offset)] = static_cast<BYTE>(set.gain & 0xFF);
        s.current[static_cast<size_t>(offset) + 1] = static_cast<BYTE>(set.gain >> 8);
      }
    }));
  }
  // Nothing the program held from before it went away reached the device
  // over what another program set meanwhile: a frame packed then shows here
  // even where both sides agree on it.
  void ExpectMeanwhileKept() {
    const CDevsimState device = sim->Device().State();
    EXPECT_EQ(device.sys[kLevelA], meanwhile.levelA) << "Level A";
    EXPECT_EQ(device.sys[kTimeB], meanwhile.timeB) << "Time B";
    for (int offset : GainOffsets()) {
      const int gain =
          device.current[static_cast<size_t>(offset)] | (device.current[static_cast<size_t>(offset) + 1] << 8);
      EXPECT_EQ(gain, meanwhile.gain) << "the gain at image byte " << offset;
    }
  }
  void Reach(Moment moment) {
    switch (moment) {
      case Moment::BeforeTheVersionReply: RereadAfterAnotherProgram(DevsimMatch::Version()); break;
      case Moment::WhileNamesAreRead: RereadAfterAnotherProgram(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME)); break;
      case Moment::AfterTheSystemBlocks:
        RereadAfterAnotherProgram(DevsimMatch::BlockRead(kDevsimTypeMusic, 0, 0));
        break;
      case Moment::DuringAPresetRead:
        HoldNextReply(DevsimMatch::BlockRead(kDevsimTypeMusic, 0, kMachinePresetRead));
        View().Transfers().LoadMachinePreset(kMachinePresetRead);
        ASSERT_TRUE(WaitForTheHeldReply());
        break;
      case Moment::Online: break;
    }
  }
  std::vector<DevsimFrame> RequestsMatching(size_t from, const DevsimMatch& match) const {
    std::vector<DevsimFrame> found;
    for (const DevsimFrame& f : RequestsSince(from)) {
      if (match.Matches(f)) found.push_back(f);
    }
    return found;
  }

public:
  // A click on one of a page's buttons, as its handler hears it (the
  // buttons are covered while a read runs: the handler is what a path
  // that skipped the cover would reach).
  static void Press(CWindow& page, int id) { page.OnCommand(id, BN_CLICKED); }
  // An edit of `control` made online as a person makes it; while a read
  // covers the pages, as the control's notice reaches the page past the cover.
  void Gesture(CWindow& control, const std::function<void()>& asAPerson, const std::function<void()>& pastTheCover) {
    if (GetParam() != Moment::Online) {
      pastTheCover();
      return;
    }
    ASSERT_TRUE(control.isVisible() && control.isEnabled()) << "online the control takes a person's input";
    asAPerson();
  }
  // Online the page a person edits is shown; a read covers every page.
  void ShowOnline(int page) {
    if (GetParam() == Moment::Online) ShowHostedPage(page);
  }
  // The output page shown online, on its current output.
  CKTV_OutData& ShownOutput() {
    ShowOnline(PAGE_OUTPUT);
    return *output->CurrentOutput();
  }
  CBandRow& OutputRow(int row) { return output->Bands().Row(row); }
  using ShellOnDevice::rig;
  using ShellOnDevice::View;

  CInPutDlg* input = nullptr;
  COutputDlg* output = nullptr;
  // The value before an edit of the sync pass and the one it gave, and the
  // output linked for it.
  int editedFrom = 0;
  int editedTo = 0;
  int linkedOutput = -1;
  CPlatformTempDir dir;
  SetMeanwhile meanwhile;
  int m_rounds = 0;
};

// A role no output holds.
int FreeRole() {
  for (int role = 1; role < SPK_ROLE_COUNT; ++role) {
    bool held = false;
    for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) held = held || SpkRoleOf(output) == role;
    if (!held) return role;
  }
  return SPK_ROLE_NONE;
}

// What the user meets while the device's data are read, as the program
// promises it (said here, not taken from the door's table, so a row of the
// table changed shows as a path that no longer does what it promised).
enum class WhileRead {
  HeldOnceItsItemsAreRead,  // refused until the read has brought what it writes, then held and sent
  Refused,                  // refused with the reason until the data are in
};

struct SendPath {
  const char* name;
  bool writesOnline;  // online it puts something on the wire
  // It leaves the gains, Level A and Time B as they are (a preset or a file
  // loaded, a copy or a paste bring their own).
  bool keepsTheGains;
  std::function<void(DoorAgreement&)> act;
  WhileRead whileRead = WhileRead::Refused;
  // The system items a held path's edit reaches the device by.
  std::vector<int> heldAs = {};
  // Online, what the path changed in the program (and so, the program
  // agreeing with the device, on the device too).
  std::function<void(DoorAgreement&)> landedOnline = {};
};

// What the path does at `moment`: refused (the reason shown), held (no
// word; it lands once the data are in), or sent.
enum class Outcome { Refused, Held, Sent };

Outcome Expected(const SendPath& path, Moment moment) {
  switch (moment) {
    case Moment::Online: return Outcome::Sent;
    case Moment::BeforeTheVersionReply:
    case Moment::WhileNamesAreRead: return Outcome::Refused;
    case Moment::AfterTheSystemBlocks:
    case Moment::DuringAPresetRead: break;
  }
  return path.whileRead == WhileRead::HeldOnceItsItemsAreRead ? Outcome::Held : Outcome::Refused;
}

class DoorAgreementPaths : public DoorAgreement {
public:
  static std::vector<SendPath> Paths();
};

// The edits the sync pass sends: the door's channel-edit row refuses them,
// with the reason, until the device's data are in.
std::vector<SendPath> SyncPassEdits() {
  using pagekit::ClickOn;
  using pagekit::ClickSpinArrow;
  using pagekit::DragFaderTo;
  using pagekit::GainText;
  using pagekit::OtherGain;
  using pagekit::TypeInto;
  namespace ids = OutputDlgIds;
  return {
      {"output page: a band's gain fader",
       true,
       true,
       [](DoorAgreement& t) {
         CFilter& band = *t.ShownOutput().GetEQBand(kFaderRow);
         CBitmapSlider& fader = t.OutputRow(kFaderRow).fader;
         t.editedFrom = band.GetGainCode();
         t.editedTo = OtherGain(band);
         t.Gesture(
             fader, [&] { DragFaderTo(fader, t.editedTo); },
             [&] {
               fader.SetValue(t.editedTo);
               t.output->OnMessage(WM_SLIDER_MOVED, ids::IDC_FADER + kFaderRow, fader.GetPos());
             });
       },
       WhileRead::Refused,
       {},
       [](DoorAgreement& t) {
         // The thumb lands on the row of pixels nearest the value dragged to.
         const int gain = t.output->CurrentOutput()->GetEQBand(kFaderRow)->GetGainCode();
         EXPECT_NE(gain, t.editedFrom);
         EXPECT_EQ(gain, t.OutputRow(kFaderRow).fader.GetValue());
       }},
      {"output page: a band's frequency typed",
       true,
       true,
       [](DoorAgreement& t) {
         CFilter& band = *t.ShownOutput().GetEQBand(kFreqRow);
         CNumEdit& field = t.OutputRow(kFreqRow).freq;
         t.editedTo = band.GetFreq() == 1234 ? 2345 : 1234;
         t.Gesture(
             field, [&] { TypeInto(field, QString::number(t.editedTo)); },
             [&] {
               field.SetValue(t.editedTo);
               t.output->OnCommand(ids::IDC_FREQ_EDIT + kFreqRow, 0);
             });
       },
       WhileRead::Refused,
       {},
       [](DoorAgreement& t) { EXPECT_EQ(t.output->CurrentOutput()->GetEQBand(kFreqRow)->GetFreq(), t.editedTo); }},
      {"output page: a band's gain typed on one of two linked outputs",
       true,
       true,
       [](DoorAgreement& t) {
         CFilter& band = *t.ShownOutput().GetEQBand(kLinkedRow);
         t.linkedOutput = g_nCurOutCh == 0 ? 1 : 0;
         const int kept = g_nOutLinkGroup[t.linkedOutput];
         g_nOutLinkGroup[t.linkedOutput] = g_nOutLinkGroup[g_nCurOutCh];
         CNumEdit& field = t.OutputRow(kLinkedRow).gain;
         t.editedTo = OtherGain(band);
         t.Gesture(
             field, [&] { TypeInto(field, GainText(t.editedTo)); },
             [&] {
               field.SetValue(t.editedTo);
               t.output->OnCommand(ids::IDC_GAIN_EDIT + kLinkedRow, 0);
             });
         g_nOutLinkGroup[t.linkedOutput] = kept;
       },
       WhileRead::Refused,
       {},
       [](DoorAgreement& t) {
         EXPECT_EQ(t.output->CurrentOutput()->GetEQBand(kLinkedRow)->GetGainCode(), t.editedTo);
         CKTV_OutData* linked = t.View().GetKTVData()->GetOutData(t.linkedOutput);
         EXPECT_EQ(linked->GetEQBand(kLinkedRow)->GetGainCode(), t.editedTo) << "the linked output";
       }},
      {"output page: a strip's level arrow",
       true,
       true,
       [](DoorAgreement& t) {
         const int level = t.ShownOutput().GetGain();
         CNumSpin& spin = t.output->Strip(g_nCurOutCh).LevelSpin();
         const int arrow = level >= COutRoute_Dlg::LEVEL_MAX ? -1 : +1;
         t.editedTo = level + arrow;
         t.Gesture(
             spin, [&] { ClickSpinArrow(spin, arrow); }, [&] { spin.OnDeltaPos(arrow); });
       },
       WhileRead::Refused,
       {},
       [](DoorAgreement& t) { EXPECT_EQ(t.output->CurrentOutput()->GetGain(), t.editedTo); }},
      {"input page: a band's bypass button",
       true,
       true,
       [](DoorAgreement& t) {
         t.ShowOnline(PAGE_INPUT);
         CMusic_InData& music = *t.View().GetKTVData()->GetMusicData(g_nCurInCh);
         // A band that is on: its bypass switches it off.
         int row = 0;
         while (row < CInPutDlg::SHOWN_ROWS && music.GetEQBand(row)->IsOff()) ++row;
         ASSERT_LT(row, CInPutDlg::SHOWN_ROWS) << "no band on";
         t.editedTo = row;
         CXPButton& bypass = t.input->Bands().Row(row).bypass;
         t.Gesture(
             bypass, [&] { ClickOn(bypass); }, [&] { DoorAgreement::Press(*t.input, CInPutDlg::IDC_BYPASS + row); });
       },
       WhileRead::Refused,
       {},
       [](DoorAgreement& t) {
         EXPECT_TRUE(t.View().GetKTVData()->GetMusicData(g_nCurInCh)->GetEQBand(t.editedTo)->IsOff());
       }},
  };
}

std::vector<SendPath> DoorAgreementPaths::Paths() {
  // The sync pass's edits first, then ALL BYPASS while the EQs are not
  // flat: on a flat EQ it shows lit already and has nothing to switch.
  std::vector<SendPath> paths = SyncPassEdits();
  std::vector<SendPath> actions = {
      {"input page: ALL BYPASS answered Yes", true, true,
       [](DoorAgreement& t) {
         t.rig->presenter.Answer(IDYES);
         Press(*t.input, CInPutDlg::IDC_ALL_BYPASS);
       }},
      {"output page: ALL BYPASS answered Yes", true, true,
       [](DoorAgreement& t) {
         t.rig->presenter.Answer(IDYES);
         Press(*t.output, OutputDlgIds::IDC_ALL_BYPASS);
       }},
      {"input page: EQ reset answered Yes", true, true,
       [](DoorAgreement& t) {
         t.rig->presenter.Answer(IDYES);
         Press(*t.input, CInPutDlg::IDC_RESET_EQ);
       }},
      {"input page: PEQ/GEQ answered Yes", true, true,
       [](DoorAgreement& t) {
         t.rig->presenter.Answer(IDYES);
         Press(*t.input, CInPutDlg::IDC_EQ_MODE);
       }},
      {"input page: an input button",
       true,
       true,
       [](DoorAgreement& t) { t.input->OnInputButton(3); },
       WhileRead::HeldOnceItsItemsAreRead,
       {SYS_SUB_BLOCK_A}},
      {"output page: EQ reset answered Yes", true, true,
       [](DoorAgreement& t) {
         t.rig->presenter.Answer(IDYES);
         Press(*t.output, OutputDlgIds::IDC_RESET_EQ);
       }},
      {"output page: PEQ/GEQ answered Yes", true, true,
       [](DoorAgreement& t) {
         t.rig->presenter.Answer(IDYES);
         Press(*t.output, OutputDlgIds::IDC_EQ_MODE);
       }},
      {"output page: a strip's role", true, true,
       [](DoorAgreement& t) {
         const int role = SpkRoleOf(5) == SPK_ROLE_NONE ? FreeRole() : SPK_ROLE_NONE;
         t.output->OnMessage(WM_STRIP_ROLE, 5, role);
       }},
      {"output page: a strip pasted", true, false, [](DoorAgreement& t) { t.output->OnMessage(WM_STRIP_PASTE, 0, 4); }},
      {"link copies", true, false,
       [](DoorAgreement& t) { t.View().ApplyLinkLR(t.View().PassDoor(UserSend::LinkCopy), 0); }},
      {"view: an input button",
       true,
       true,
       [](DoorAgreement& t) {
         const UINT other = GetSysByte(SYS_CUR_INPUT) == 2 ? 2826 : 2827;
         t.View().OnLinkCommand(other);
       },
       WhileRead::HeldOnceItsItemsAreRead,
       {SYS_SUB_BLOCK_A}},
      {"view: a mode button",
       true,
       true,
       [](DoorAgreement& t) {
         const int other = (GetModeByte(MODE_DATA_CUR_MODE) + 1) % 4;
         t.View().OnCommand(IDC_MODE_PRESET_1 + other, BN_CLICKED);
       },
       WhileRead::HeldOnceItsItemsAreRead,
       {SYS_SUB_MODE_TABLE}},
      {"master switch",
       true,
       true,
       [](DoorAgreement& t) {
         SetSysByte(SYS_MASTER_ON, GetSysByte(SYS_MASTER_ON) ? 0 : 1);
         t.View().SetMasterPending(TRUE);
       },
       WhileRead::HeldOnceItsItemsAreRead,
       {SYS_SUB_BLOCK_B}},
      {"advanced settings: the input and its mode",
       true,
       true,
       [](DoorAgreement& t) {
         SetSysByte(kLevelB, static_cast<BYTE>(GetSysByte(kLevelB) ^ 2));
         t.View().SetModePending(TRUE);
       },
       WhileRead::HeldOnceItsItemsAreRead,
       {SYS_SUB_BLOCK_A}},
      {"a page's system item",
       true,
       true,
       [](DoorAgreement& t) {
         SetSysByte(kLevelB, static_cast<BYTE>(GetSysByte(kLevelB) ^ 1));
         t.View().SendSystemItem(SYS_SUB_BLOCK_A, 0);
       },
       WhileRead::HeldOnceItsItemsAreRead,
       {SYS_SUB_BLOCK_A}},
      {"machine preset load", true, false, [](DoorAgreement& t) { t.View().Transfers().LoadMachinePreset(3); }},
      {"machine preset save as", true, true,
       [](DoorAgreement& t) { t.View().Transfers().StoreMachinePreset(1, "Door1"); }},
      {"machine preset rename", true, true,
       [](DoorAgreement& t) { t.View().Transfers().StoreMachinePreset(6, "Club" + std::to_string(++t.m_rounds)); }},
      {"machine preset delete answered Yes", true, true,
       [](DoorAgreement& t) {
         t.rig->presenter.Answer(IDYES);
         t.View().Transfers().DeleteMachinePreset(4, TRUE);
       }},
      {"preset file load", true, false,
       [](DoorAgreement& t) {
         std::mt19937 rng(41);
         const std::string path = t.dir.File("Door.qjas");
         PresetFileWriteAll(path, EncodePresetFile(PresetFileRandomImage(rng)));
         t.View().LoadPresetFileFrom(path, "Door");
       }},
      {"all presets to a file", false, true,
       [](DoorAgreement& t) {
         CFixedFilePresenter file(t.dir.File("all.qjaa"));
         t.View().Transfers().ReadAllPresetsToFile();
       }},
      {"factory reset", true, true, [](DoorAgreement& t) { t.View().SendSystemItem(SYS_SUB_WIFI_RESET, 0); }},
  };
  for (SendPath& action : actions) paths.push_back(std::move(action));
  return paths;
}

TEST_P(DoorAgreementPaths, EverySendLeavesTheProgramAndTheDeviceAgreeing) {
  const Moment moment = GetParam();
  for (const SendPath& path : Paths()) {
    SCOPED_TRACE(path.name);
    rig->presenter.Clear();
    Reach(moment);
    if (HasFatalFailure()) return;
    rig->presenter.Clear();
    const size_t from = sim->Requests().size();
    path.act(*this);
    const std::vector<std::string> texts = rig->presenter.Texts();
    const bool refused = std::find(texts.begin(), texts.end(), kRefusal) != texts.end();
    ASSERT_TRUE(LetTheHeldReadEnd());
    if (HasFatalFailure()) return;
    const Outcome expected = Expected(path, moment);
    EXPECT_EQ(refused, expected == Outcome::Refused) << "the reason shown";
    if (expected == Outcome::Held) {
      for (int item : path.heldAs) {
        EXPECT_FALSE(RequestsMatching(from, DevsimMatch::SystemWrite(item)).empty())
            << "the held system item " << item << " reached the device once the data were in";
      }
    }
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
    const bool reread = moment != Moment::DuringAPresetRead && moment != Moment::Online;
    if (reread && path.keepsTheGains) ExpectMeanwhileKept();
    if (moment == Moment::Online && path.writesOnline) {
      EXPECT_FALSE(WriteFramesSince(from).empty()) << "the path sends nothing even online";
    }
    if (moment == Moment::Online && path.landedOnline) path.landedOnline(*this);
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

INSTANTIATE_TEST_SUITE_P(AtEachMoment, DoorAgreementPaths,
                         testing::Values(Moment::BeforeTheVersionReply, Moment::WhileNamesAreRead,
                                         Moment::AfterTheSystemBlocks, Moment::DuringAPresetRead, Moment::Online),
                         [](const testing::TestParamInfo<Moment>& info) { return MomentName(info.param); });

}  // namespace

}  // namespace KTV_SUITE_ID
