// Every send a user causes, made at each moment of a read of the device and
// online, driven through the program's own objects (the pages' handlers,
// the view's commands and services, the preset manager's functions): once
// the read is in and everything sent since has landed, the program and the
// device hold the same bytes, stored names included. The moments: before
// the version reply, while the stored names are read, after the system
// blocks (the channels still to come), during a machine preset's read, and
// online as the control. The device holds back the reply that marks the
// moment until the action is made; meanwhile another program changed the
// device, so a frame packed from the program's old bytes shows.
#include "PageTestKit.h"

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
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
        View().LoadMachinePreset(kMachinePresetRead);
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
  size_t WritesSince(size_t from) const {
    size_t writes = 0;
    for (const DevsimFrame& f : RequestsSince(from)) writes += f.Command() == kDevsimWrite ? 1 : 0;
    return writes;
  }

public:
  // A click on one of a page's buttons, as its handler hears it (the
  // buttons are covered while a read runs: the handler is what a path
  // that skipped the cover would reach).
  static void Press(CWindow& page, int id) { page.OnCommand(id, BN_CLICKED); }
  using ShellOnDevice::rig;
  using ShellOnDevice::View;

  CInPutDlg* input = nullptr;
  COutputDlg* output = nullptr;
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

std::vector<SendPath> DoorAgreementPaths::Paths() {
  // ALL BYPASS first, while the EQs are not flat: on a flat EQ it shows lit
  // already and has nothing to switch.
  return {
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
      {"machine preset load", true, false, [](DoorAgreement& t) { t.View().LoadMachinePreset(3); }},
      {"machine preset save as", true, true, [](DoorAgreement& t) { t.View().StoreMachinePreset(1, "Door1"); }},
      {"machine preset rename", true, true,
       [](DoorAgreement& t) { t.View().StoreMachinePreset(6, "Club" + std::to_string(++t.m_rounds)); }},
      {"machine preset delete answered Yes", true, true,
       [](DoorAgreement& t) {
         t.rig->presenter.Answer(IDYES);
         t.View().DeleteMachinePreset(4, TRUE);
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
         t.View().ReadAllPresetsToFile();
       }},
      {"factory reset", true, true, [](DoorAgreement& t) { t.View().SendSystemItem(SYS_SUB_WIFI_RESET, 0); }},
  };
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
      EXPECT_GT(WritesSince(from), 0u) << "the path sends nothing even online";
    }
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

INSTANTIATE_TEST_SUITE_P(AtEachMoment, DoorAgreementPaths,
                         testing::Values(Moment::BeforeTheVersionReply, Moment::WhileNamesAreRead,
                                         Moment::AfterTheSystemBlocks, Moment::DuringAPresetRead, Moment::Online),
                         [](const testing::TestParamInfo<Moment>& info) { return MomentName(info.param); });

}  // namespace

}  // namespace KTV_SUITE_ID
