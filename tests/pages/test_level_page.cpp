// The Volume page on its own, hosted with the document's model and no view:
// its template and art, the refresh of every column from the model, level
// edits by field and fader (with an output's link group), switches and
// polarity, the master, the current-input buttons with the device's input
// flag, the marked output, the focus ring, the lamps and the languages.
// What the page asks of the view is recorded instead of sent.
#include "PageTestKit.h"

#include "controls/BtnPng.h"
#include "controls/ControlServices.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/OutputLevelReadings.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "platform/Messages.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceScript.h"
#include "protocol/WireFrame.h"
#include "support/ShellRecordingServices.h"
#include "support/ShellTestRig.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using pagekit::DragFaderTo;
using pagekit::FieldAfterKey;
using pagekit::TypeInto;
using Page = CLevel_Delay_Dlg;

class LevelPage : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    g_bChinese = 0;
    g_nCurInCh = 0;
    g_nInMode = 0;
    g_bLinkLR = 0;
    g_bOnlineEdit = 1;
    g_SysData[SYS_CUR_INPUT] = 0;
    SetSysInputFlag(FALSE);
    SetMasterLevel(60);
    SetMasterOn(TRUE);
    for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) SpkRoleSetOutput(out, out < 6 ? kRoles[out] : 0);
    Data().InitLinkTable();
    page = std::make_unique<Page>();
    ASSERT_TRUE(page->Create(nullptr));
    page->SetKTVData(&Data());
    page->SetViewServices(&services);
    page->SetLanguage();  // as the view does once it has built the page
    page->RefreshPage();
  }
  void TearDown() override {
    page.reset();
    g_bChinese = 0;
    g_nCurInCh = 0;
    g_nInMode = 0;
    g_bOnlineEdit = 0;
    SetSysInputFlag(FALSE);
    for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) SpkRoleSetOutput(out, 0);
    Data().InitLinkTable();
  }

  // Outputs 1-6: front left and right tweeters and woofers, the subwoofers.
  static constexpr int kRoles[6] = {1, 7, 3, 9, 22, 23};

  CKTV_Data& Data() { return doc.GetKTVData(); }
  CKTV_OutData& Out(int i) { return *Data().GetOutData(i); }
  CMusic_InData& Music(int i) { return *Data().GetMusicData(i); }
  bool Shown(QWidget& w) const { return w.isVisibleTo(page.get()); }
  void ShowPage() { ASSERT_TRUE(ShowActive(page.get())); }
  void Click(QWidget& w) {
    SendClick(&w, QPoint(w.width() / 2, w.height() / 2));
    PumpEvents();
  }
  void LinkOutputs(int a, int b) { g_nOutLinkGroup[b] = g_nOutLinkGroup[a]; }
  // The system items the page asked the view to send, in order.
  std::vector<int> Items() const {
    std::vector<int> subTypes;
    for (const auto& item : services.items) subTypes.push_back(item.subType);
    return subTypes;
  }
  static UINT Face(CBitButton& button) { return button.CurrentFace().bitmap; }

  CQRB517Doc doc;
  CRecordingMessageBoxPresenter presenter;
  CScopedPresenter installed{&presenter};
  CShellRecordingServices services;
  std::unique_ptr<Page> page;
};

// ---- Template and art -----------------------------------------------------------------------

TEST_F(LevelPage, EveryControlLiesInsideThePageAndEveryButtonKeepsItsTemplateSize) {
  const DialogTemplate* dlg = CResourceScript::Instance().FindDialog(Page::IDD);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(page->size(), QSize(1188, 584));
  for (int id : {Page::IDB_BACKGROUND_EN, Page::IDB_BACKGROUND_CN}) {
    EXPECT_EQ(CImageStore::Instance().Size(id), QSize(1188, 584)) << id;
  }
  for (const ControlTemplate& c : dlg->controls) {
    EXPECT_TRUE(QRect(0, 0, 1188, 584).contains(c.rect)) << "control " << c.id;
    // A button takes its image's size: its art is drawn for the place the template gives it.
    if (auto* button = dynamic_cast<CBitButton*>(page->GetDlgItem(c.id))) {
      EXPECT_EQ(button->size(), c.rect.size()) << "button " << c.id;
    }
  }
  for (bool chinese : {false, true}) {
    g_bChinese = chinese;
    page->SetLanguage();
    for (int role = 0; role < SPK_ROLE_COUNT; ++role) {
      const UINT image = (chinese ? Page::IDB_ROLE_CN : Page::IDB_ROLE_EN) + static_cast<UINT>(role);
      EXPECT_EQ(CImageStore::Instance().Size(image), QSize(100, 22)) << image;
    }
  }
}

// ---- Refresh ----------------------------------------------------------------------------------

struct TextCase {
  int code;
  const char* text;
};

// The height of the caption's ink in the image `id` draws: the rows that
// change when the caption is left out.
int CaptionInkHeight(int id, bool chinese) {
  const ImageRecipe* recipe = CResourceScript::Instance().FindImage(id);
  if (!recipe) return 0;
  ImageRecipe bare = *recipe;
  bare.caption.clear();
  bare.captionZh.clear();
  const QImage with = CImageGenerator::Draw(*recipe, chinese), without = CImageGenerator::Draw(bare, chinese);
  int top = with.height(), bottom = -1;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (with.pixel(x, y) != without.pixel(x, y)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return bottom < top ? 0 : bottom - top + 1;
}

// The role labels and the delay unit buttons carry their captions at a
// size that reads, as the output page's unit buttons do: capitals of 8
// pixels and more, a unit's small letters of 6 and more, never 7 and 5.
TEST_F(LevelPage, RoleLabelsAndUnitButtonsCarryCaptionsLargeEnoughToRead) {
  const struct {
    int id;
    bool chinese;
    int least;
  } cases[] = {
      {4201, false, 8},  // FL-Tweeter
      {4222, false, 8},  // L-Subwoofer
      {4231, true, 9},   // 前置左高频
      {4320, false, 6},  // ms
      {4323, false, 6},  // cm
      {4330, true, 9},   // 毫秒
  };
  for (const auto& c : cases) EXPECT_GE(CaptionInkHeight(c.id, c.chinese), c.least) << "image " << c.id;
}

TEST_F(LevelPage, LevelsShowOffAtZeroAndDecibelsAboveIt) {
  const TextCase levels[] = {{0, "OFF"}, {1, "-59.9dB"}, {300, "-30.0dB"}, {600, "0.0dB"}};
  for (const TextCase& c : levels) {
    Music(2).SetGain(c.code);
    Out(1).SetGain(static_cast<short>(c.code));
    page->RefreshPage();
    EXPECT_EQ(page->MusicEdit(2).GetWindowText(), c.text) << c.code;
    EXPECT_EQ(page->OutputEdit(1).GetWindowText(), c.text) << c.code;
    EXPECT_EQ(page->MusicFader(2).GetValue(), c.code);
    EXPECT_EQ(page->OutputFader(1).GetValue(), c.code);
  }
  const TextCase master[] = {{0, "OFF"}, {20, "-40dB"}, {60, "0dB"}, {66, "6dB"}};
  for (const TextCase& c : master) {
    SetMasterLevel(c.code);
    page->RefreshPage();
    EXPECT_EQ(page->MasterEdit().GetWindowText(), c.text) << c.code;
    EXPECT_EQ(page->MasterFader().GetValue(), c.code);
  }
}

// The device may hold values beyond what the page offers: they show at the
// nearest end without a question, and the model keeps them until edited.
TEST_F(LevelPage, ValuesBeyondTheRangesShowAtTheirEndsWithoutAQuestion) {
  SetMasterLevel(80);
  Music(1).SetGain(700);
  Out(2).SetGain(-5);
  Out(3).SetGain(650);
  LinkOutputs(3, 4);  // mirrored from output 4's edit
  page->RefreshPage();
  ShowPage();
  TypeInto(page->OutputEdit(4), "-20");
  EXPECT_TRUE(presenter.Seen().empty());
  EXPECT_EQ(page->MasterSpin().GetPos(), Page::MASTER_MAX);
  EXPECT_EQ(page->MusicSpin(1).GetPos(), Page::LEVEL_MAX);
  EXPECT_EQ(page->OutputSpin(2).GetPos(), 0);
  EXPECT_EQ(GetMasterLevel(), 80);
  EXPECT_EQ(Music(1).GetGain(), 700);
  EXPECT_EQ(Out(2).GetGain(), -5);
  EXPECT_EQ(page->OutputSpin(3).GetPos(), 400) << "the group's new level";
}

TEST_F(LevelPage, SwitchesPolarityMasterAndTheLinkMarkFollowTheModel) {
  Out(3).SetOn(0);
  Out(4).SetPhase(1);
  SetMasterOn(FALSE);
  g_bLinkLR = 1;
  page->RefreshPage();
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    EXPECT_EQ(page->OnButton(o).GetCheck(), o == 3 ? FALSE : TRUE) << o;
    EXPECT_EQ(page->PhaseButton(o).GetCheck(), o == 4 ? TRUE : FALSE) << o;
  }
  EXPECT_FALSE(page->MasterOnButton().GetCheck());
  EXPECT_TRUE(Shown(page->LinkLRMark()));
  g_bLinkLR = 0;
  page->RefreshPage();
  EXPECT_FALSE(Shown(page->LinkLRMark()));
}

// An output without a role shows its placeholder instead of its column.
TEST_F(LevelPage, ColumnsFollowTheOutputsRoles) {
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    SCOPED_TRACE(o);
    const bool hasRole = o < 6;
    for (QWidget* w : std::initializer_list<QWidget*>{&page->OutputEdit(o), &page->OutputFader(o), &page->OnButton(o),
                                                      &page->PhaseButton(o), &page->Lamp(o)}) {
      EXPECT_EQ(Shown(*w), hasRole);
    }
    EXPECT_EQ(Shown(page->Placeholder(o)), !hasRole);
    const UINT role = hasRole ? static_cast<UINT>(kRoles[o]) : 0;
    EXPECT_EQ(Face(page->RoleLabel(o)), Page::IDB_ROLE_EN + role);
  }
  SpkRoleSetOutput(7, 24);
  page->RefreshPage();
  EXPECT_TRUE(Shown(page->OutputFader(7)));
  EXPECT_FALSE(Shown(page->Placeholder(7)));
  EXPECT_EQ(Face(page->RoleLabel(7)), Page::IDB_ROLE_EN + 24);
}

// Input mode 1 joins inputs 5 and 6 into one, mode 2 inputs 4 to 6.
TEST_F(LevelPage, TheInputModeHidesTheColumnsOfInputsItJoins) {
  const std::map<int, std::vector<bool>> shown = {
      {0, {true, true, true, true, true, true}},
      {1, {true, true, true, true, true, false}},
      {2, {true, true, true, true, false, false}},
  };
  for (const auto& [mode, columns] : shown) {
    g_nInMode = mode;
    page->RefreshPage();
    for (int i = 0; i < Page::INPUT_COUNT; ++i) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", input " + std::to_string(i + 1));
      EXPECT_EQ(Shown(page->MusicEdit(i)), columns[i]);
      EXPECT_EQ(Shown(page->MusicFader(i)), columns[i]);
      EXPECT_EQ(Shown(page->InputButton(i)), columns[i]);
    }
  }
}

// ---- Levels -------------------------------------------------------------------------------------

// One row: an edit through the page's widgets and what the model then holds.
struct EditCase {
  const char* name;
  std::function<void(Page&)> edit;
  std::function<bool()> holds;
};

TEST_F(LevelPage, LevelEditsByFieldAndFaderReachTheModelAndTheOtherControl) {
  Out(5).SetOn(0);
  page->RefreshPage();
  ShowPage();
  const EditCase cases[] = {
      {"typed music level", [](Page& p) { TypeInto(p.MusicEdit(1), "-10"); },
       [this] { return Music(1).GetGain() == 500 && page->MusicFader(1).GetValue() == 500; }},
      {"music fader", [](Page& p) { DragFaderTo(p.MusicFader(3), 420); },
       [this] {
         const int gain = Music(3).GetGain();
         return gain >= 415 && gain <= 425 && page->MusicSpin(3).GetPos() == gain;
       }},
      {"typed output level", [](Page& p) { TypeInto(p.OutputEdit(2), "-12.5"); },
       [this] { return Out(2).GetGain() == 475 && page->OutputFader(2).GetValue() == 475; }},
      {"an output that is off is switched on", [](Page& p) { TypeInto(p.OutputEdit(5), "-3"); },
       [this] { return Out(5).GetGain() == 570 && Out(5).GetOn() && page->OnButton(5).GetCheck(); }},
      {"output fader", [](Page& p) { DragFaderTo(p.OutputFader(0), 200); },
       [this] {
         const int gain = Out(0).GetGain();
         return gain >= 195 && gain <= 205 && page->OutputSpin(0).GetPos() == gain;
       }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.edit(*page);
    EXPECT_TRUE(PumpUntil(c.holds));
  }
}

// A level typed as it is stamps nothing, so the sync pass sends nothing.
TEST_F(LevelPage, ALevelTypedAsItIsChangesNothingInTheModel) {
  ShowPage();
  Music(0).SetGain(450);
  Out(0).SetGain(450);
  page->RefreshPage();
  Music(0).ResetStamps(0);
  Out(0).ResetStamps(0);
  TypeInto(page->MusicEdit(0), "-15");
  TypeInto(page->OutputEdit(0), "-15");
  PumpEvents();
  EXPECT_EQ(Music(0).GetBasicStamp(), 0);
  EXPECT_EQ(Out(0).GetBasicStamp(), 0);
}

// The gain setter copies the level to the group; the page shows what the model holds.
TEST_F(LevelPage, AnOutputLevelShowsOnEveryOutputOfItsLinkGroup) {
  LinkOutputs(0, 1);
  ShowPage();
  TypeInto(page->OutputEdit(0), "-10");
  ASSERT_TRUE(PumpUntil([&] { return Out(0).GetGain() == 500; }));
  EXPECT_EQ(Out(1).GetGain(), 500);
  EXPECT_EQ(page->OutputSpin(1).GetPos(), 500);
  EXPECT_EQ(page->OutputFader(1).GetValue(), 500);
  EXPECT_EQ(page->OutputEdit(1).GetWindowText(), "-10.0dB");
  EXPECT_NE(Out(2).GetGain(), 500);
  EXPECT_NE(page->OutputFader(2).GetValue(), 500);
}

TEST_F(LevelPage, SwitchAndPolarityButtonsToggleTheirOutputAndMarkIt) {
  ShowPage();
  Click(page->OnButton(2));
  EXPECT_EQ(Out(2).GetOn(), 0);
  EXPECT_FALSE(page->OnButton(2).GetCheck());
  EXPECT_EQ(page->MarkedOutput(), 2);
  Click(page->OnButton(2));
  EXPECT_EQ(Out(2).GetOn(), 1);
  Click(page->PhaseButton(4));
  EXPECT_EQ(Out(4).GetPhase(), 1);
  EXPECT_TRUE(page->PhaseButton(4).GetCheck());
  EXPECT_EQ(page->MarkedOutput(), 4);
  EXPECT_TRUE(services.calls.empty()) << "the sync pass sends them";
}

TEST_F(LevelPage, TheMasterIsSentAsABlockAndALevelSwitchesItOn) {
  ShowPage();
  SetMasterOn(FALSE);
  page->RefreshPage();
  TypeInto(page->MasterEdit(), "-6");
  ASSERT_TRUE(PumpUntil([&] { return GetMasterLevel() == 54; }));
  EXPECT_TRUE(GetMasterOn());
  EXPECT_TRUE(page->MasterOnButton().GetCheck());
  EXPECT_EQ(page->MasterFader().GetValue(), 54);
  EXPECT_EQ(services.calls, std::vector<std::string>{"SetMasterPending 1"});
  services.Clear();
  Click(page->MasterOnButton());
  EXPECT_FALSE(GetMasterOn());
  EXPECT_EQ(services.calls, std::vector<std::string>{"SetMasterPending 1"});
  services.Clear();
  TypeInto(page->MasterEdit(), "-6");
  PumpEvents();
  EXPECT_TRUE(services.calls.empty()) << "the same level sends nothing";
}

// ---- The current music input -------------------------------------------------------------------

struct InputCase {
  const char* name;
  BOOL flag;               // the device's input flag before the click
  int click;               // the input button clicked (input 1 is current)
  std::vector<int> items;  // the system items queued, in order
  int current;             // the current input afterwards
};

TEST_F(LevelPage, AnInputButtonSendsTheChoiceAndEndsTheDevicesInputFlag) {
  const InputCase cases[] = {
      {"another input", FALSE, 3, {SYS_SUB_BLOCK_A}, 3},
      {"the current input", FALSE, 0, {}, 0},
      {"another input while the flag is set", TRUE, 2, {SYS_SUB_BLOCK_B, SYS_SUB_BLOCK_A}, 2},
      {"the current input while the flag is set", TRUE, 0, {SYS_SUB_BLOCK_B}, 0},
  };
  ShowPage();
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_nCurInCh = 0;
    g_SysData[SYS_CUR_INPUT] = 0;
    SetSysInputFlag(c.flag);
    page->RefreshPage();
    services.Clear();
    Click(page->InputButton(c.click));
    EXPECT_EQ(Items(), c.items);
    EXPECT_EQ(g_nCurInCh, c.current);
    EXPECT_EQ(g_SysData[SYS_CUR_INPUT], c.current);
    EXPECT_FALSE(GetSysInputFlag());
    for (int i = 0; i < Page::INPUT_COUNT; ++i) EXPECT_EQ(page->InputButton(i).GetCheck(), i == c.current) << i;
    // Item 2 carries the new input; a status read before it is dropped.
    if (c.current != 0) {
      EXPECT_EQ(services.items.back().sys[SYS_CUR_INPUT], c.current);
      EXPECT_EQ(services.calls.back(), "InputChosen");
    }
    // The checked face is the pressed one again, not the flag's look.
    EXPECT_EQ(Face(page->InputButton(c.current)), Page::IDB_INPUT_EN + 20 + static_cast<UINT>(c.current));
  }
}

TEST_F(LevelPage, TheInputFlagShowsOnTheCurrentInputsButton) {
  g_nCurInCh = 4;
  SetSysInputFlag(TRUE);
  page->RefreshPage();
  EXPECT_EQ(Face(page->InputButton(4)), Page::IDB_INPUT_EN + 34);
  SetSysInputFlag(FALSE);
  page->OnSyncInputCh(TRUE, 4);  // the input page ended the flag
  EXPECT_EQ(Face(page->InputButton(4)), Page::IDB_INPUT_EN + 24);
}

TEST_F(LevelPage, TheOtherPagesChoiceAndTheDevicesReportMoveTheCheck) {
  // The input page chose input 6 (input 2 was current) and made it current.
  g_nCurInCh = 1;
  page->RefreshPage();
  g_nCurInCh = 5;
  page->OnSyncInputCh(FALSE, 1);
  EXPECT_TRUE(page->InputButton(5).GetCheck());
  EXPECT_FALSE(page->InputButton(1).GetCheck());
  // A report of an input that is not the current one changes nothing here,
  // nor does one of an input the device cannot have.
  for (int reported : {2, 9, -1}) {
    page->OnDeviceInputCh(reported);
    EXPECT_TRUE(page->InputButton(5).GetCheck()) << reported;
  }
  g_nCurInCh = 2;  // the input page made the report current
  page->OnDeviceInputCh(2);
  EXPECT_TRUE(page->InputButton(2).GetCheck());
  EXPECT_FALSE(page->InputButton(5).GetCheck());
  EXPECT_TRUE(services.calls.empty()) << "a report sends nothing";
}

// The input page and this page keep the current input in step both ways;
// a source the new input cannot take is off before item 2 goes out.
TEST_F(LevelPage, TheInputPageAndThisPageKeepTheCurrentInputInStepBothWays) {
  g_SysData[SYS_INPUT_ARRANGEMENT] = 3;
  g_InputSourceTable.SelectChannel(0, 0);
  g_InputSourceTable.SetCurrentSource(1);
  g_SysData[SYS_INPUT_SOURCE] = 1;
  auto input = std::make_unique<CInPutDlg>();
  ASSERT_TRUE(input->Create(nullptr));
  input->SetViewServices(&services);
  input->SetKTVData(&Data());
  input->SetLanguage();
  input->RefreshFromModel();
  ShowPage();
  services.Clear();
  Click(page->InputButton(1));
  ASSERT_TRUE(PumpUntil([&] { return input->InputButton(1).GetCheck() != FALSE; }));
  EXPECT_FALSE(input->InputButton(0).GetCheck());
  EXPECT_EQ(Items(), std::vector<int>{SYS_SUB_BLOCK_A}) << "the choice goes out once";
  EXPECT_EQ(services.items.back().sys[SYS_INPUT_SOURCE], SYS_SOURCE_NONE) << "input 2 cannot take source 2";
  EXPECT_EQ(Face(input->SourceButton()), static_cast<UINT>(3120 + INPUT_SOURCE_NONE)) << "the input page shows it";

  services.Clear();
  ASSERT_TRUE(ShowActive(input.get()));
  Click(input->InputButton(4));
  ASSERT_TRUE(PumpUntil([&] { return page->InputButton(4).GetCheck() != FALSE; }));
  EXPECT_FALSE(page->InputButton(1).GetCheck());
  EXPECT_EQ(Items(), std::vector<int>{SYS_SUB_BLOCK_A}) << "the choice goes out once";
  g_InputSourceTable.Init();
  g_SysData[SYS_INPUT_SOURCE] = SYS_SOURCE_NONE;
}

// ---- Keys ---------------------------------------------------------------------------------------

TEST_F(LevelPage, KeysWalkTheShownFieldsOfTheRingAndWrap) {
  g_nInMode = 2;  // inputs 5 and 6 have no column
  page->RefreshPage();
  ShowPage();
  struct KeyCase {
    int from;
    Qt::Key key;
    int to;
  };
  // Shown: inputs 1-4; the delay fields of roles 1, 7, 3, 9, 22 and 23 (6000,
  // 6003, 6002, 6005, 6012, 6013); outputs 1-6.
  const int delay = Page::IDC_DELAY_EDIT;
  const KeyCase cases[] = {
      {Page::IDC_MASTER_EDIT, Qt::Key_Tab, Page::IDC_MUSIC_EDIT},
      {Page::IDC_MUSIC_EDIT + 3, Qt::Key_Tab, delay},  // inputs 5 and 6 skipped
      {Page::IDC_MUSIC_EDIT + 3, Qt::Key_Return, delay},
      {Page::IDC_MUSIC_EDIT + 3, Qt::Key_Right, delay},
      {delay, Qt::Key_Tab, delay + 2},  // the unused delay fields skipped
      {delay + 13, Qt::Key_Tab, Page::IDC_OUT_EDIT},
      {Page::IDC_OUT_EDIT, Qt::Key_Left, delay + 13},
      {delay, Qt::Key_Backtab, Page::IDC_MUSIC_EDIT + 3},
      {Page::IDC_OUT_EDIT + 5, Qt::Key_Tab, Page::IDC_MASTER_EDIT},  // outputs 7 and 8 have no role
      {Page::IDC_MASTER_EDIT, Qt::Key_Left, Page::IDC_OUT_EDIT + 5},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(FieldAfterKey(*page, c.from, c.key), c.to) << c.from << " key " << c.key;
  }
  // Escape leaves the fields and never closes the page.
  FieldAfterKey(*page, Page::IDC_MUSIC_EDIT, Qt::Key_Escape);
  EXPECT_TRUE(page->isVisible());
}

TEST_F(LevelPage, AStepOntoAnOutputFieldMarksItAndOtherFieldsClearTheMark) {
  ShowPage();
  FieldAfterKey(*page, Page::IDC_MUSIC_EDIT + 5, Qt::Key_Tab);
  EXPECT_EQ(page->MarkedOutput(), 0);
  FieldAfterKey(*page, Page::IDC_OUT_EDIT + 2, Qt::Key_Right);
  EXPECT_EQ(page->MarkedOutput(), 3);
}

TEST_F(LevelPage, ThePointerOverASwitchOrPolarityButtonMarksItsOutput) {
  ShowPage();
  for (CBitButton* button : {&page->OnButton(2), &page->PhaseButton(5)}) {
    SendMouseMove(button, QPoint(5, 5));
    PumpEvents();
    const int output = button == &page->OnButton(2) ? 2 : 5;
    EXPECT_EQ(page->MarkedOutput(), output);
    EXPECT_EQ(QApplication::focusWidget(), button);
  }
}

// ---- Marking and the diagram ---------------------------------------------------------------------

// The checked position buttons, by role.
std::vector<int> CheckedRoles(Page& page) {
  std::vector<int> roles;
  for (int role = 1; role < SPK_ROLE_COUNT; ++role) {
    if (page.Diagram().PositionButton(role)->GetCheck()) roles.push_back(role);
  }
  return roles;
}

TEST_F(LevelPage, EveryOutputIsPlacedOnTheDiagramWithItsDelay) {
  const int delays[6] = {10, 20, 30, 40, 50, 60};
  for (int o = 0; o < 6; ++o) Out(o).SetDelay(static_cast<short>(delays[o]));
  page->RefreshPage();
  for (int o = 0; o < 6; ++o) {
    SCOPED_TRACE(o);
    CBtnPng* button = page->Diagram().PositionButton(kRoles[o]);
    EXPECT_TRUE(Shown(*button));
    EXPECT_EQ(button->GetDlgCtrlID(), Page::DiagramConfig().positionButtons[kRoles[o]]);
    const int field = page->Diagram().SlotOf(o).field;
    ASSERT_EQ(field, CVehicleDiagram::DelayFieldOfRole(kRoles[o]));
    EXPECT_TRUE(Shown(page->Diagram().DelayField(field)));
    EXPECT_EQ(page->Diagram().DelaySpin(field).GetPos(), delays[o]);
    EXPECT_EQ(page->Diagram().DelaySpin(field).GetIndex(), o);
  }
  // The right-hand button of each pair of the template (role 7, the front right tweeter) is this page's own.
  EXPECT_EQ(page->GetDlgItem(6046), page->Diagram().PositionButton(7));
  // Output 8 gets a role the device cannot have: it is placed nowhere.
  SpkRoleSetOutput(7, 30);
  page->RefreshPage();
  EXPECT_EQ(page->Diagram().SlotOf(7).field, -1);
  EXPECT_EQ(Face(page->RoleLabel(7)), Page::IDB_ROLE_EN);
  SpkRoleSetOutput(7, 0);
}

// The centre's buttons and fields stand where the template puts them, whichever centre role is placed.
TEST_F(LevelPage, CentreRolesStandAtTheirPlacesOfTheTemplate) {
  const DialogTemplate* dlg = CResourceScript::Instance().FindDialog(Page::IDD);
  ASSERT_NE(dlg, nullptr);
  const auto templatePlace = [dlg](int id) {
    for (const ControlTemplate& c : dlg->controls) {
      if (c.id == id) return c.rect.topLeft();
    }
    return QPoint(-1, -1);
  };
  const std::vector<std::vector<int>> placements = {{19, 20}, {21}, {19}, {20}};
  for (const auto& roles : placements) {
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) SpkRoleSetOutput(o, o < static_cast<int>(roles.size()) ? roles[o] : 0);
    page->RefreshPage();
    for (int role : roles) {
      CBtnPng* button = page->Diagram().PositionButton(role);
      EXPECT_TRUE(Shown(*button)) << role;
      EXPECT_EQ(button->pos(), templatePlace(button->GetDlgCtrlID())) << role;
      CNumEdit& field = page->Diagram().DelayField(CVehicleDiagram::DelayFieldOfRole(role));
      EXPECT_TRUE(Shown(field)) << role;
      EXPECT_EQ(field.pos(), templatePlace(field.GetDlgCtrlID())) << role;
    }
  }
}

TEST_F(LevelPage, AnOutputsLevelMarksItAndItsLinkGroupAndTheMasterClearsTheMarks) {
  LinkOutputs(0, 1);
  ShowPage();
  TypeInto(page->OutputEdit(0), "-20");
  // Return went on to output 2's field: the same group, still checked whole.
  EXPECT_EQ(page->MarkedOutput(), 1);
  EXPECT_EQ(CheckedRoles(*page), (std::vector<int>{kRoles[0], kRoles[1]}));
  TypeInto(page->MasterEdit(), "-1");
  EXPECT_TRUE(CheckedRoles(*page).empty());
  EXPECT_EQ(page->MarkedOutput(), 1) << "the marked output is kept";
  Click(page->OnButton(3));
  EXPECT_EQ(CheckedRoles(*page), std::vector<int>{kRoles[3]});
}

TEST_F(LevelPage, APositionButtonMarksItsOutputAndGivesItsDelayFieldTheFocus) {
  ShowPage();
  Click(*page->Diagram().PositionButton(kRoles[2]));
  EXPECT_EQ(page->MarkedOutput(), 2);
  EXPECT_EQ(CheckedRoles(*page), std::vector<int>{kRoles[2]});
  CNumEdit& field = page->Diagram().DelayField(page->Diagram().SlotOf(2).field);
  EXPECT_TRUE(field.HasFocus());
  // A typed delay marks its output; a link toggle clears the marks.
  TypeInto(field, "1");
  EXPECT_EQ(Out(2).GetDelay(), 48);
  g_SpkGroupTable.Rebuild();
  page->RefreshPage();
  Click(*page->Diagram().PositionButton(kRoles[0]));
  ASSERT_EQ(CheckedRoles(*page), std::vector<int>{kRoles[0]});
  const int toggle = CVehicleDiagram::ShownToggle(CVehicleDiagram::FRONT_LEFT);
  ASSERT_TRUE(Shown(page->Diagram().Toggle(toggle)));
  Click(page->Diagram().Toggle(toggle));
  EXPECT_TRUE(CheckedRoles(*page).empty());
  EXPECT_EQ(CVehicleDiagram::GroupState(CVehicleDiagram::FRONT_LEFT), 1);
  g_SpkGroupTable.Reset();
}

// ---- Lamps --------------------------------------------------------------------------------------

TEST_F(LevelPage, LampsShowEachReadingUnchangedAndGoDarkWhenCleared) {
  int block[16] = {};
  const int readings[8] = {0x09, 0x19, 0x7F, 0, 0x40, 0x23, 0x15, 0x0F};
  for (int i = 0; i < 8; ++i) block[6 + i] = readings[i];
  page->OnDeviceStatus(COutputLevelReadings::FromStatus(block));
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    CLampSegments expected;
    expected.SetLevel(readings[o]);
    for (int s = 0; s < CLampSegments::kCount; ++s) {
      EXPECT_EQ(page->Lamp(o).Segments().IsLit(s), expected.IsLit(s)) << "output " << o + 1 << " segment " << s;
    }
  }
  page->OnLinkClosed();
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    for (int s = 0; s < CLampSegments::kCount; ++s) EXPECT_FALSE(page->Lamp(o).Segments().IsLit(s));
  }
}

// Counts the paints of the page's windows: the lamps' and all the others'.
class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget* page) : m_page(page) { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  int lamps = 0;
  std::vector<std::string> others;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::Paint || !w || (w != m_page && !m_page->isAncestorOf(w))) return false;
    if (dynamic_cast<CSLamp*>(w)) {
      ++lamps;
    } else {
      others.push_back(w->metaObject()->className() + std::string(" ") +
                       std::to_string(dynamic_cast<CWindow*>(w) ? dynamic_cast<CWindow*>(w)->GetDlgCtrlID() : 0));
    }
    return false;
  }

private:
  QWidget* m_page;
};

// The lamps move with every status block: a change repaints the lamps alone.
TEST_F(LevelPage, ALampChangeRepaintsTheLampsAndNothingElse) {
  ShowPage();
  page->SetFocus();  // no field's caret blinks
  PumpEvents();
  int block[16] = {};
  for (int step = 1; step <= 3; ++step) {
    for (int o = 0; o < 8; ++o) block[6 + o] = (step + o) % 10;
    PaintCounter counter(page.get());
    page->OnDeviceStatus(COutputLevelReadings::FromStatus(block));
    // One repaint draws everything marked dirty, the lamps and whatever else.
    ASSERT_TRUE(PumpUntil([&] { return counter.lamps >= 6; })) << "the six lamps shown repaint";
    EXPECT_TRUE(counter.others.empty()) << counter.others.front();
  }
}

// ---- Language -----------------------------------------------------------------------------------

TEST_F(LevelPage, ChineseSwapsTheArtAndTheTexts) {
  Music(0).SetGain(0);
  page->RefreshPage();
  g_bChinese = 1;
  page->SetLanguage();
  EXPECT_EQ(page->BackgroundId(), Page::IDB_BACKGROUND_CN);
  EXPECT_EQ(Face(page->RoleLabel(0)), Page::IDB_ROLE_CN + static_cast<UINT>(kRoles[0]));
  EXPECT_EQ(Face(page->InputButton(1)), Page::IDB_INPUT_CN + 1);
  EXPECT_EQ(Face(page->MasterOnButton()), Page::IDB_MASTER_ON_CN + 3);
  EXPECT_EQ(Face(page->PhaseButton(0)), Page::IDB_PHASE_CN);
  EXPECT_NE(page->MusicEdit(0).GetWindowText(), "OFF");
  g_bChinese = 0;
  page->SetLanguage();
  EXPECT_EQ(page->BackgroundId(), Page::IDB_BACKGROUND_EN);
  EXPECT_EQ(Face(page->RoleLabel(0)), Page::IDB_ROLE_EN + static_cast<UINT>(kRoles[0]));
  EXPECT_EQ(page->MusicEdit(0).GetWindowText(), "OFF");
}

}  // namespace

namespace {

// The page as a person sees it, in both languages: roles placed, lamps lit,
// a linked group marked (KTV_SAVE_PAGE_PNG names the folder).
TEST_F(LevelPage, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_PAGE_PNG to a folder to save the pages";
  const int gains[8] = {520, 520, 480, 470, 600, 600, 300, 300};
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) Out(o).SetGain(static_cast<short>(gains[o]));
  for (int i = 0; i < Page::INPUT_COUNT; ++i) Music(i).SetGain(600 - 40 * i);
  Music(5).SetGain(0);
  Out(3).SetOn(0);
  Out(2).SetPhase(1);
  LinkOutputs(0, 1);
  g_SpkGroupTable.Rebuild();
  g_SpkGroupTable[CSpeakerGroupTable::FRONT_LEFT_STATE] = 1;  // tweeter and woofer of the front left linked
  Out(0).SetDelay(24);
  Out(2).SetDelay(60);
  g_nCurInCh = 1;
  int block[16] = {};
  const int readings[8] = {0x07, 0x48, 0x05, 0x09, 0x29, 0x17, 0, 0};
  for (int o = 0; o < 8; ++o) block[6 + o] = readings[o];
  for (bool chinese : {false, true}) {
    g_bChinese = chinese ? 1 : 0;
    page->SetLanguage();
    page->RefreshPage();
    page->OnDeviceStatus(COutputLevelReadings::FromStatus(block));
    ShowPage();
    TypeInto(page->OutputEdit(0), "-8");  // marks output 1 with its link group
    page->SetFocus();
    PumpEvents();
    const QString name = QString("level_page_%1.png").arg(chinese ? "zh" : "en");
    EXPECT_TRUE(RenderWidget(page.get()).save(QDir(folder).filePath(name)));
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
