// The input page on its own, hosted with the document's model and a
// recording stand-in for the view's services: the template and its art,
// the input buttons' slots, the choices of input, mode, source and
// Hi.Level with the system items they send and in which order, the
// device's reports and the level/delay page's notices, the input-flag look,
// the band rows (refresh, PEQ/GEQ layouts, bypass, ALL BYPASS, reset, EQ
// mode, the graph's notices, the keys), the selector bar and the languages.
// Questions and the source popup go to presenters the test answers.
#include "PageTestKit.h"

#include "controls/ControlServices.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "pages/InPutDlg.h"
#include "pages/PageTargets.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/ResourceScript.h"
#include "protocol/WireFrame.h"
#include "support/QtAnsweringPresenters.h"
#include "support/RecordingWindow.h"
#include "support/ShellRecordingServices.h"
#include "support/ShellTestRig.h"

#include <QApplication>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using Calls = std::vector<std::string>;

class InputPage : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    g_bChinese = 0;
    g_bOnlineEdit = 1;
    SetSystemBytes(0, 0, 3, 0, SYS_SOURCE_NONE);
    SetSysInputFlag(FALSE);
    for (int i = 0; i < CInPutDlg::INPUT_COUNT; ++i) {
      Music(i).SetEQMode(0);
      for (int b = 0; b < CMusic_InData::BAND_COUNT; ++b) {
        Band(i, b).ResetBand(b < 15 ? CKTVEQ::s_anTableA[b] : CKTVEQ::s_anTableB[b]);
      }
    }
    Data().ResetChangeStamps(0);
    // The view resets the input's EQ and reloads the page.
    services.onResetMusicEQ = [this](int channel) {
      for (int b = 0; b < CMusic_InData::BAND_COUNT; ++b) Band(channel, b).ResetBand(CKTVEQ::s_anTableA[b % 15]);
      page->RefreshFromModel();
    };
    page = std::make_unique<CInPutDlg>();
    ASSERT_TRUE(page->Create(nullptr));
    page->SetViewServices(&services);
    page->SetKTVData(&Data());
    page->SetLanguage();  // as the view does once it has built the page
    page->RefreshFromModel();
    services.Clear();
  }
  void TearDown() override {
    page.reset();
    g_pLevelDelayDlg = nullptr;
    g_bChinese = 0;
    g_bOnlineEdit = 0;
    SetSystemBytes(0, 0, 3, 0, SYS_SOURCE_NONE);
    SetSysInputFlag(FALSE);
  }

  // Block 2 as the device or a file left it, with the page's globals and the source table to match.
  static void SetSystemBytes(int input, int mode, int availability, int hiLevel, int source) {
    g_nCurInCh = input;
    g_nInMode = mode;
    g_SysData[SYS_CUR_INPUT] = static_cast<BYTE>(input);
    g_SysData[SYS_INPUT_MODE] = static_cast<BYTE>(mode);
    g_SysData[SYS_INPUT_ARRANGEMENT] = static_cast<BYTE>(availability);
    g_SysData[SYS_INPUT_OPTION] = static_cast<BYTE>(hiLevel);
    g_SysData[SYS_INPUT_SOURCE] = static_cast<BYTE>(source);
    g_InputSourceTable.Init();
    g_InputSourceTable.SelectChannel(input, mode);
    g_InputSourceTable.SetCurrentSource(source == SYS_SOURCE_NONE ? INPUT_SOURCE_NONE : source);
  }
  void Reload(int input, int mode, int availability = 3, int hiLevel = 0, int source = SYS_SOURCE_NONE) {
    SetSystemBytes(input, mode, availability, hiLevel, source);
    page->RefreshFromModel();
    services.Clear();
  }

  CKTV_Data& Data() { return doc.GetKTVData(); }
  CBandRow& Row(int row) { return page->Bands().Row(row); }
  CMusic_InData& Music(int i) { return *Data().GetMusicData(i); }
  CFilter& Band(int input, int band) { return *Music(input).GetEQBand(band); }
  bool Shown(QWidget& w) const { return w.isVisibleTo(page.get()); }
  void Click(QWidget& w) {
    SendClick(&w, QPoint(w.width() / 2, w.height() / 2));
    PumpEvents();
  }
  // The system items sent since the last Clear, as their sub-types.
  std::vector<int> Items() const {
    std::vector<int> out;
    for (const auto& item : services.items) out.push_back(item.subType);
    return out;
  }
  // The page's input buttons that show, by input.
  std::set<int> ShownInputs() {
    std::set<int> out;
    for (int i = 0; i < CInPutDlg::INPUT_COUNT; ++i) {
      if (Shown(page->InputButton(i))) out.insert(i);
    }
    return out;
  }
  int CheckedInput() {
    int checked = -1;
    for (int i = 0; i < CInPutDlg::INPUT_COUNT; ++i) {
      if (page->InputButton(i).GetCheck()) {
        EXPECT_EQ(checked, -1) << "two input buttons lit";
        checked = i;
      }
    }
    return checked;
  }

  CQRB517Doc doc;
  CRecordingMessageBoxPresenter presenter;
  CScopedPresenter installed{&presenter};
  CShellRecordingServices services;
  std::unique_ptr<CInPutDlg> page;
};

// ---- Template and art ----------------------------------------------------------------------

TEST_F(InputPage, EveryControlAndImageIsThereInBothLanguages) {
  const DialogTemplate* dlg = CResourceScript::Instance().FindDialog(CInPutDlg::IDD);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(page->size(), QSize(1188, 584));
  for (int id : {CInPutDlg::IDB_BACKGROUND_EN, CInPutDlg::IDB_BACKGROUND_CN}) {
    EXPECT_EQ(CImageStore::Instance().Size(id), QSize(1188, 584)) << id;
  }
  // The selector bar stands where the page puts it, the size of its panel, inside the page.
  CInMode_Dlg& bar = page->SelectorBar();
  EXPECT_EQ(bar.pos(), QPoint(CInPutDlg::SELECTOR_X, CInPutDlg::SELECTOR_Y));
  EXPECT_EQ(bar.size(), CImageStore::Instance().Size(CInMode_Dlg::IDB_PANEL));
  EXPECT_TRUE(QRect(QPoint(), page->size()).contains(bar.geometry()));
  EXPECT_TRUE(Shown(bar));
  // Fifteen rows show, sixteen more stay hidden and disabled.
  for (int row = 0; row < CInPutDlg::ROW_COUNT; ++row) {
    const bool used = row < CInPutDlg::SHOWN_ROWS;
    EXPECT_EQ(Shown(Row(row).label), used) << row;
    EXPECT_EQ(Shown(Row(row).fader), used) << row;
    EXPECT_EQ(Shown(Row(row).gain), used) << row;
    if (!used) {
      EXPECT_FALSE(Row(row).fader.isEnabled()) << row;
    }
  }
  EXPECT_EQ(Row(14).label.GetWindowText(), "15");
  // Every image the page and its bar name has its art in each language.
  std::vector<int> ids = {383, 389, 654, 722, 723, 797, 796, 8830, 8831, 8832, 8833, 626, 627, 628};
  for (int i = 0; i < 6; ++i) {
    for (int base : {8100, 8110, 8120, 8130, 8140, 8150, 8200, 8210, 452, 459}) ids.push_back(base + i);
  }
  for (int id = 620; id <= 625; ++id) ids.push_back(id);
  for (int id = 679; id <= 687; ++id) ids.push_back(id);
  for (int id = 4420; id <= 4428; ++id) ids.push_back(id);
  for (int id = 3140; id <= 3145; ++id) ids.push_back(id);
  for (int id = 3150; id <= 3155; ++id) ids.push_back(id);
  for (int s = 0; s < 7; ++s) {
    for (int base : {3100, 3110, 3120, 3130}) ids.push_back(base + s);
  }
  for (int id : {359,  360,  7022, 7023, 7004, 7003, 7012, 7013, 8820, 8821, 8822, 8823, 7020, 7021, 7000, 7001,
                 7002, 7005, 7010, 7011, 740,  741,  742,  743,  749,  751,  744,  745,  746,  747,  753,  755}) {
    ids.push_back(id);
  }
  for (int first :
       {655, 658, 661, 667, 670, 673, 676, 688, 700, 703, 4430, 4433, 4436, 4439, 4442, 4445, 4448, 4451, 4454}) {
    for (int k = 0; k < 3; ++k) ids.push_back(first + k);
  }
  for (int id : ids) EXPECT_TRUE(CImageStore::Instance().Has(id)) << "image " << id;
  // Each connector is the size of its image, and stands inside the bar.
  for (int id : {2704, 2705, 2706, 2707, 2708, 2710, 2711, 2713, 2715}) {
    CBtnPng& connector = bar.Connector(id);
    EXPECT_TRUE(QRect(QPoint(), bar.size()).contains(connector.geometry())) << id;
  }
  EXPECT_EQ(bar.Connector(2713).width(), CImageStore::Instance().Size(670).width());
}

// ---- Input buttons' slots ---------------------------------------------------------------

TEST_F(InputPage, InputButtonsTakeTheirSlotsByTheAvailabilityByte) {
  struct Case {
    int availability;
    std::vector<int> slotOfInput;  // -1: hidden
    bool input1Connector, input3Connector;
  } cases[] = {
      {0, {-1, 0, -1, 1, 2, 3}, false, false},
      {1, {-1, 0, 1, 2, 3, 4}, false, true},
      {2, {0, 1, -1, 2, 3, 4}, true, false},
      {3, {0, 1, 2, 3, 4, 5}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.availability);
    Reload(1, 0, c.availability);
    for (int i = 0; i < CInPutDlg::INPUT_COUNT; ++i) {
      const int slot = c.slotOfInput[static_cast<size_t>(i)];
      EXPECT_EQ(Shown(page->InputButton(i)), slot >= 0) << "input " << i;
      if (slot >= 0) {
        EXPECT_EQ(page->InputButton(i).geometry(), page->InputSlot(slot)) << "input " << i;
      }
    }
    EXPECT_EQ(Shown(page->SelectorBar().Connector(CInMode_Dlg::IDC_INPUT1)), c.input1Connector);
    EXPECT_EQ(Shown(page->SelectorBar().Connector(CInMode_Dlg::IDC_INPUT3)), c.input3Connector);
  }
  // Any other value moves nothing.
  Reload(1, 0, 1);
  const QRect before = page->InputButton(3).geometry();
  Reload(1, 0, 7);
  EXPECT_EQ(page->InputButton(3).geometry(), before);
  EXPECT_FALSE(Shown(page->InputButton(0)));
  // The slots are the template's: at start every button stands in its own.
  for (int k = 1; k < CInPutDlg::INPUT_COUNT; ++k) EXPECT_NE(page->InputSlot(k), page->InputSlot(k - 1));
}

// ---- Input choice ---------------------------------------------------------------------------

TEST_F(InputPage, AnInputButtonSendsItsChoiceOnceAndTheLevelPageHearsOfIt) {
  CRecordingWindow levelPage;
  g_pLevelDelayDlg = &levelPage;
  Reload(1, 0);
  Click(page->InputButton(3));
  EXPECT_EQ(g_nCurInCh, 3);
  EXPECT_EQ(g_SysData[SYS_CUR_INPUT], 3);
  EXPECT_EQ(services.calls, (Calls{"SendSystemItem 2", "InputChosen"}));
  EXPECT_EQ(CheckedInput(), 3);
  EXPECT_EQ(page->CurrentInput(), &Music(3));
  EXPECT_EQ(page->SelectorBar().LitConnector(), CInMode_Dlg::IDC_INPUT4);
  ASSERT_EQ(levelPage.Count(WM_SYNC_INPUT_CH), 1u);
  EXPECT_EQ(levelPage.Of(WM_SYNC_INPUT_CH)[0].wParam, 0u);
  EXPECT_EQ(levelPage.Of(WM_SYNC_INPUT_CH)[0].lParam, 1) << "the input it replaces";

  // The current input's button only tells the level/delay page.
  services.Clear();
  Click(page->InputButton(3));
  EXPECT_TRUE(services.calls.empty());
  EXPECT_EQ(levelPage.Count(WM_SYNC_INPUT_CH), 2u);
  EXPECT_EQ(CheckedInput(), 3);

  // The current input's connector sends the choice again.
  Click(page->SelectorBar().Connector(CInMode_Dlg::IDC_INPUT4));
  EXPECT_EQ(services.calls, (Calls{"SendSystemItem 2", "InputChosen"}));
  EXPECT_EQ(page->SelectorBar().LitConnector(), CInMode_Dlg::IDC_INPUT4);
  // Another connector chooses its input.
  services.Clear();
  Click(page->SelectorBar().Connector(CInMode_Dlg::IDC_INPUT1));
  EXPECT_EQ(g_nCurInCh, 0);
  EXPECT_EQ(CheckedInput(), 0);
  EXPECT_EQ(services.calls, (Calls{"SendSystemItem 2", "InputChosen"}));
}

TEST_F(InputPage, AChoiceEndsTheDevicesInputFlagWithItemFiveBeforeItemTwo) {
  CRecordingWindow levelPage;
  g_pLevelDelayDlg = &levelPage;
  SetSysInputFlag(TRUE);
  Reload(1, 0);
  ASSERT_FALSE(page->AllBypassButton().isEnabled());
  Click(page->InputButton(2));
  EXPECT_EQ(services.calls, (Calls{"SendSystemItem 5", "SendSystemItem 2", "InputChosen"}));
  EXPECT_EQ(services.items[0].sys[SYS_INPUT_FLAG], 0) << "item 5 carries the cleared flag";
  EXPECT_FALSE(GetSysInputFlag());
  EXPECT_EQ(levelPage.Of(WM_SYNC_INPUT_CH).at(0).wParam, 1u) << "the flag as it was";
  EXPECT_TRUE(page->AllBypassButton().isEnabled());
  EXPECT_TRUE(Row(0).fader.isEnabled());

  // On the current input's button the flag still ends, and nothing else goes out.
  SetSysInputFlag(TRUE);
  page->RefreshFromModel();
  services.Clear();
  Click(page->InputButton(2));
  EXPECT_EQ(services.calls, (Calls{"SendSystemItem 5"}));
  EXPECT_FALSE(GetSysInputFlag());
  // A mode choice ends it too.
  SetSysInputFlag(TRUE);
  page->RefreshFromModel();
  services.Clear();
  Click(page->ModeButton(1));
  EXPECT_EQ(services.calls, (Calls{"SendSystemItem 5", "SendSystemItem 2", "InputChosen"}));
}

TEST_F(InputPage, TheInputFlagLocksTheEqAndGivesTheCurrentInputItsFlagLook) {
  SetSysInputFlag(TRUE);
  Reload(4, 0);
  for (CBitButton* b : {&page->AllBypassButton(), &page->EqModeButton(), &page->ResetEqButton()}) {
    EXPECT_FALSE(b->isEnabled());
  }
  for (int row = 0; row < CInPutDlg::SHOWN_ROWS; ++row) {
    EXPECT_FALSE(Row(row).freq.IsEditEnabled()) << row;
    EXPECT_FALSE(Row(row).gain.IsEditEnabled()) << row;
    EXPECT_FALSE(Row(row).fader.isEnabled()) << row;
    EXPECT_EQ(Row(row).fader.CurrentThumb(), CBitmapSlider::ThumbShown::Disabled) << row;
    EXPECT_FALSE(Row(row).bypass.isEnabled()) << row;
  }
  EXPECT_FALSE(page->Graph().isEnabled());
  EXPECT_EQ(page->InputButton(4).CurrentFace().bitmap, 8214u);
  // A click into a locked field sends nothing into the band.
  Row(2).gainSpin.SetPos(260);
  Click(Row(2).gain);
  EXPECT_EQ(Band(4, 2).GetStamp(), 0);
  g_bChinese = 1;
  page->SetLanguage();
  EXPECT_EQ(page->InputButton(4).CurrentFace().bitmap, 8204u);
  // Cleared by the device (a report of another input), the page unlocks at its next refresh.
  SetSysInputFlag(FALSE);
  page->OnDeviceInputChannel(0, 5);
  EXPECT_TRUE(page->ResetEqButton().isEnabled());
  EXPECT_TRUE(Row(2).gain.IsEditEnabled());
  EXPECT_TRUE(page->Graph().isEnabled());
  EXPECT_EQ(page->InputButton(5).CurrentFace().bitmap, 8155u);
}

TEST_F(InputPage, TheDevicesReportMakesAnotherInputCurrentWithoutSendingAndAnUnknownOneIsIgnored) {
  Reload(1, 0);
  page->OnDeviceInputChannel(0, 1);
  EXPECT_TRUE(services.calls.empty());
  page->OnDeviceInputChannel(0, 4);
  EXPECT_EQ(g_nCurInCh, 4);
  EXPECT_EQ(g_SysData[SYS_CUR_INPUT], 4);
  EXPECT_EQ(CheckedInput(), 4);
  EXPECT_EQ(page->CurrentInput(), &Music(4));
  for (int input : {6, 200, -1}) {
    page->Send(WM_DEVICE_INPUT_CH, 0, static_cast<LPARAM>(input));
    EXPECT_EQ(g_nCurInCh, 4) << input;
  }
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(InputPage, TheLevelPagesChoiceIsShownAndNothingIsSent) {
  Reload(1, 0);
  g_nCurInCh = 5;  // that page has made input 6 current
  page->Send(WM_SYNC_INPUT_CH, 0, 1);
  EXPECT_EQ(CheckedInput(), 5);
  EXPECT_EQ(page->CurrentInput(), &Music(5));
  EXPECT_TRUE(services.calls.empty());
  // It had the flag: the page drops its flag look too.
  SetSysInputFlag(TRUE);
  page->RefreshFromModel();
  SetSysInputFlag(FALSE);
  page->Send(WM_SYNC_INPUT_CH, 1, 5);
  EXPECT_TRUE(page->AllBypassButton().isEnabled());
  EXPECT_TRUE(services.calls.empty());
}

// ---- Input mode ------------------------------------------------------------------------------

TEST_F(InputPage, AModeChoiceRemapsTheCurrentInputAndHidesTheButtonsTheModeHasNot) {
  struct Step {
    int mode;
    int inputAfter;
    std::set<int> shown;
  };
  Reload(5, 0);
  const Step steps[] = {
      {2, 3, {0, 1, 2, 3}},        // input 6 becomes input 4, the combined inputs
      {0, 3, {0, 1, 2, 3, 4, 5}},  // back: the current input stays, both buttons return
      {1, 3, {0, 1, 2, 3, 4}},     //
      {0, 3, {0, 1, 2, 3, 4, 5}},  // from mode 1 only input 6's button returns
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    services.Clear();
    Click(page->ModeButton(s.mode));
    EXPECT_EQ(g_nInMode, s.mode);
    EXPECT_EQ(g_nCurInCh, s.inputAfter);
    EXPECT_EQ(g_SysData[SYS_INPUT_MODE], s.mode);
    EXPECT_EQ(g_SysData[SYS_CUR_INPUT], s.inputAfter);
    EXPECT_EQ(ShownInputs(), s.shown);
    EXPECT_EQ(services.calls, (Calls{"SendSystemItem 2", "InputChosen"}));
    for (int m = 0; m < CInPutDlg::MODE_COUNT; ++m)
      EXPECT_EQ(page->ModeButton(m).GetCheck(), m == s.mode ? TRUE : FALSE);
    EXPECT_EQ(CheckedInput(), s.inputAfter);
  }
  // The mode in force sends nothing.
  services.Clear();
  Click(page->ModeButton(0));
  EXPECT_TRUE(services.calls.empty());
  // Mode 1 moves input 6 to input 4 and keeps input 5.
  Reload(4, 0);
  Click(page->ModeButton(1));
  EXPECT_EQ(g_nCurInCh, 4);
  Reload(5, 0);
  Click(page->ModeButton(1));
  EXPECT_EQ(g_nCurInCh, 3);
}

// ---- Mixer source -----------------------------------------------------------------------------

TEST_F(InputPage, TheSourcePopupGreysWhatTheInputCannotTakeAndAChoiceIsSentOnce) {
  // Input 2 in mode 0 may take sources 0, 2, 3 and off.
  Reload(1, 0, 3, 0, 3);
  CAnsweringMenuPresenter menu(CInPutDlg::ID_SOURCE_ITEM + 6);
  Click(page->SourceButton());
  ASSERT_EQ(menu.shown.size(), 1u);
  EXPECT_EQ(menu.shown[0].texts,
            (std::vector<std::string>{"S/PDIF", "Hi.Level", "Phone", "AUX1", "AUX2", "AUX3", "OFF"}));
  const std::vector<bool> greyed = {false, true, false, false, true, true, false};
  for (size_t k = 0; k < greyed.size(); ++k) EXPECT_EQ((menu.shown[0].states[k] & MF_GRAYED) != 0, greyed[k]) << k;
  // It opens under the button's left edge.
  EXPECT_EQ(menu.shown[0].screenPos, page->SourceButton().mapToGlobal(QPoint(0, page->SourceButton().height() + 2)));
  PumpEvents();  // the choice arrives after the menu closed
  EXPECT_EQ(g_SysData[SYS_INPUT_SOURCE], SYS_SOURCE_NONE);
  EXPECT_EQ(g_InputSourceTable.GetCurrentSource(), INPUT_SOURCE_NONE);
  EXPECT_EQ(services.calls, (Calls{"SendSystemItem 2"}));
  SendLeave(&page->SourceButton());
  EXPECT_EQ(page->SourceButton().CurrentFace().bitmap, 3126u);

  // The current source again, and a greyed one, change nothing.
  services.Clear();
  for (int answer : {CInPutDlg::ID_SOURCE_ITEM + 6, CInPutDlg::ID_SOURCE_ITEM + 1}) {
    menu.answer = answer;
    Click(page->SourceButton());
    PumpEvents();
  }
  page->Send(WM_COMMAND, CInPutDlg::ID_SOURCE_ITEM + 4, 0);
  EXPECT_TRUE(services.calls.empty());
  EXPECT_EQ(g_SysData[SYS_INPUT_SOURCE], SYS_SOURCE_NONE);
  menu.answer = CInPutDlg::ID_SOURCE_ITEM + 2;
  Click(page->SourceButton());
  PumpEvents();
  EXPECT_EQ(g_SysData[SYS_INPUT_SOURCE], 2);
  EXPECT_EQ(services.calls, (Calls{"SendSystemItem 2"}));

  // In Chinese the items read in Chinese.
  g_bChinese = 1;
  page->SetLanguage();
  menu.answer = 0;
  Click(page->SourceButton());
  EXPECT_EQ(menu.shown.back().texts,
            (std::vector<std::string>{"数字", "高电平", "蓝牙", "AUX1", "AUX2", "AUX3", "关闭"}));
  SendLeave(&page->SourceButton());
  EXPECT_EQ(page->SourceButton().CurrentFace().bitmap, 3102u);
}

TEST_F(InputPage, ASourceTheNewInputCannotTakeIsOffBeforeItemTwoGoesOut) {
  // Input 1 plays AUX2 (source 4); input 2 in mode 0 cannot take it.
  Reload(0, 0, 3, 0, 4);
  Click(page->InputButton(1));
  ASSERT_EQ(Items(), (std::vector<int>{2}));
  EXPECT_EQ(services.items[0].sys[SYS_INPUT_SOURCE], SYS_SOURCE_NONE);
  EXPECT_EQ(g_InputSourceTable.GetCurrentSource(), INPUT_SOURCE_NONE);
  EXPECT_EQ(page->SourceButton().CurrentFace().bitmap, 3126u);
  // One it can take stays: input 4 plays S/PDIF in every mode.
  Reload(3, 0, 3, 0, 0);
  Click(page->ModeButton(2));
  EXPECT_EQ(services.items.at(0).sys[SYS_INPUT_SOURCE], 0);
}

// ---- Hi.Level --------------------------------------------------------------------------------

TEST_F(InputPage, HiLevelChoicesAreSentOnlyWhenTheyChangeTheMode) {
  struct Step {
    int way;
    int byte;
    Calls calls;
  } steps[] = {{1, 1, {"SendSystemItem 2"}}, {1, 1, {}}, {0, 0, {"SendSystemItem 2"}}, {0, 0, {}}};
  Reload(1, 0);
  for (const Step& s : steps) {
    services.Clear();
    Click(page->HiLevelButton(s.way));
    EXPECT_EQ(g_SysData[SYS_INPUT_OPTION], s.byte);
    EXPECT_EQ(services.calls, s.calls);
    EXPECT_EQ(page->HiLevelButton(0).GetCheck(), s.byte == 0 ? TRUE : FALSE);
    EXPECT_EQ(page->HiLevelButton(1).GetCheck(), s.byte == 1 ? TRUE : FALSE);
  }
  // A value the device left out of range: 1-Way puts it right.
  Reload(1, 0, 3, 9);
  EXPECT_FALSE(page->HiLevelButton(0).GetCheck());
  EXPECT_FALSE(page->HiLevelButton(1).GetCheck());
  Click(page->HiLevelButton(0));
  EXPECT_EQ(g_SysData[SYS_INPUT_OPTION], 0);
  EXPECT_EQ(services.calls, (Calls{"SendSystemItem 2"}));
}

TEST_F(InputPage, AnAllPresetsFileBringsBackTheButtonsTheModeHid) {
  Reload(3, 2, 3, 1, 0);
  ASSERT_EQ(ShownInputs(), (std::set<int>{0, 1, 2, 3}));
  // The file's bytes are in; the page hears of it before the globals follow.
  g_SysData[SYS_INPUT_ARRANGEMENT] = 1;
  page->RefreshInputSource();
  EXPECT_EQ(ShownInputs(), (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(CheckedInput(), -1);
  EXPECT_TRUE(page->HiLevelButton(1).GetCheck());
  EXPECT_FALSE(page->HiLevelButton(0).GetCheck());
  Reload(4, 1, 1, 1, 0);
  EXPECT_EQ(ShownInputs(), (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(CheckedInput(), 4);
  EXPECT_TRUE(services.calls.empty());
}

// ---- Band rows -----------------------------------------------------------------------------

TEST_F(InputPage, RefreshLoadsTheCurrentInputsBandsAndAClickOnAFreshFieldChangesNothing) {
  Band(2, 3).SetFreq(640, FALSE);
  Band(2, 3).SetBwCode(95);
  Band(2, 3).SetGainCode(260);
  Band(2, 4).SetGainCode(200);  // exactly 0 dB: shows as bypassed
  Band(2, 14).SetGainCode(140);
  Data().ResetChangeStamps(0);
  Reload(2, 0);
  EXPECT_EQ(Row(3).freq.GetWindowText(), "640");
  EXPECT_EQ(Row(3).qSpin.GetPos(), 95);
  EXPECT_EQ(Row(3).gain.GetWindowText(), "6.0");
  EXPECT_EQ(Row(3).fader.GetValue(), 260);
  EXPECT_FALSE(Row(3).bypass.GetCheck());
  EXPECT_TRUE(Row(4).bypass.GetCheck());
  EXPECT_EQ(Row(4).gain.GetWindowText(), "0.0");
  EXPECT_EQ(Row(14).gain.GetWindowText(), "-6.0");
  EXPECT_EQ(page->HighlightedLabel(), nullptr);
  EXPECT_EQ(page->ActiveEdit(), nullptr);
  pagekit::NoticeEveryBandField(*page, {CInPutDlg::IDC_FREQ_EDIT, CInPutDlg::IDC_Q_EDIT, CInPutDlg::IDC_GAIN_EDIT},
                                CInPutDlg::SHOWN_ROWS);
  for (int b = 0; b < CMusic_InData::BAND_COUNT; ++b) EXPECT_EQ(Band(2, b).GetStamp(), 0) << "band " << b;
  EXPECT_TRUE(services.calls.empty());
  // The model changes underneath: showing the page reloads it.
  Band(2, 3).SetGainCode(140);
  page->OnShownByView();
  EXPECT_EQ(Row(3).gain.GetWindowText(), "-6.0");
}

TEST_F(InputPage, EditsGoIntoTheCurrentInputsBandsAndAZeroGainIsOff) {
  Reload(1, 0);
  const auto typed = [this](CNumSpin& spin, int id, int value) {
    spin.SetPos(value);
    page->OnCommand(id, 0);
  };
  typed(Row(5).freqSpin, CInPutDlg::IDC_FREQ_SPIN + 5, 500);
  EXPECT_EQ(Band(1, 5).GetFreq(), 500);
  EXPECT_EQ(page->HighlightedLabel(), &Row(5).label);
  EXPECT_EQ(page->ActiveEdit(), &Row(5).freq);
  typed(Row(5).qSpin, CInPutDlg::IDC_Q_EDIT + 5, 60);
  EXPECT_EQ(Band(1, 5).GetBwCode(), 60);
  typed(Row(5).gainSpin, CInPutDlg::IDC_GAIN_EDIT + 5, 260);
  EXPECT_EQ(Band(1, 5).GetGainCode(), 260);
  EXPECT_EQ(Row(5).fader.GetValue(), 260);
  EXPECT_EQ(Band(0, 5).GetGainCode(), 200) << "another input keeps its band";
  // Bypassed, the band keeps its gain; back, it shows it again.
  Click(Row(5).bypass);
  EXPECT_TRUE(Band(1, 5).IsOff());
  EXPECT_EQ(Row(5).gain.GetWindowText(), "0.0");
  Click(Row(5).bypass);
  EXPECT_FALSE(Band(1, 5).IsOff());
  EXPECT_EQ(Row(5).gain.GetWindowText(), "6.0");
  // 0.0 dB is off: the bypass lights, and clearing it leaves the band off.
  typed(Row(5).gainSpin, CInPutDlg::IDC_GAIN_EDIT + 5, 200);
  EXPECT_TRUE(Row(5).bypass.GetCheck());
  Click(Row(5).bypass);
  EXPECT_TRUE(Band(1, 5).IsOff());
  EXPECT_TRUE(Row(5).bypass.GetCheck());
  EXPECT_TRUE(services.calls.empty()) << "band edits go out by the model's stamps";
}

TEST_F(InputPage, TheGeqLayoutMovesTheGainsUpAndTheFadersToTheQRowKeepingTheirSize) {
  Reload(0, 0);
  std::vector<QRect> freq, gain, fader;
  for (int row = 0; row < CInPutDlg::SHOWN_ROWS; ++row) {
    freq.push_back(Row(row).freq.geometry());
    gain.push_back(Row(row).gain.geometry());
    fader.push_back(Row(row).fader.geometry());
  }
  EXPECT_FALSE(Shown(page->GeqLabel()));
  Music(1).SetEQMode(1);
  Reload(1, 0);
  ASSERT_TRUE(page->IsGeqLayout());
  EXPECT_TRUE(page->EqModeButton().GetCheck());
  EXPECT_TRUE(Shown(page->GeqLabel()));
  for (int row = 0; row < CInPutDlg::SHOWN_ROWS; ++row) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(Shown(Row(row).freq));
    EXPECT_FALSE(Shown(Row(row).q));
    EXPECT_EQ(Row(row).gain.geometry(), freq[static_cast<size_t>(row)]);
    const QRect f = Row(row).fader.geometry();
    EXPECT_EQ(f.topLeft(), QPoint(fader[static_cast<size_t>(row)].left(), Row(row).q.y()));
    EXPECT_EQ(f.size(), fader[static_cast<size_t>(row)].size());
  }
  EXPECT_EQ(page->Bands().Row(0).channel, CInPutDlg::IDB_FADER_GEQ_FIRST);
  EXPECT_EQ(page->Bands().Row(7).channel, CInPutDlg::IDB_FADER_GEQ);
  EXPECT_EQ(page->Bands().Row(14).channel, CInPutDlg::IDB_FADER_GEQ_LAST);
  // Back to a PEQ input: every field and fader where the template put it.
  Click(page->InputButton(0));
  for (int row = 0; row < CInPutDlg::SHOWN_ROWS; ++row) {
    EXPECT_EQ(Row(row).gain.geometry(), gain[static_cast<size_t>(row)]);
    EXPECT_EQ(Row(row).fader.geometry(), fader[static_cast<size_t>(row)]);
    EXPECT_TRUE(Shown(Row(row).freq));
  }
  EXPECT_EQ(page->Bands().Row(14).channel, CInPutDlg::IDB_FADER_PEQ_LAST);
}

TEST_F(InputPage, TheEqModeAndResetAskFirstAndLetTheViewResetTheInput) {
  Reload(2, 0);
  Band(2, 4).SetGainCode(260);
  page->RefreshFromModel();
  // No changes nothing.
  Click(page->EqModeButton());
  EXPECT_EQ(presenter.Texts().back(), "Whether the PEQ Mode convert to GEQ Mode?");
  EXPECT_EQ(Music(2).GetEQMode(), 0);
  EXPECT_FALSE(page->IsGeqLayout());
  Click(page->ResetEqButton());
  EXPECT_EQ(presenter.Texts().back(), "Whether the reset All EQ?");
  EXPECT_EQ(Band(2, 4).GetGainCode(), 260);
  EXPECT_TRUE(services.calls.empty());
  // Yes switches, and the view resets and reloads.
  presenter.Answer(IDYES);
  Click(page->EqModeButton());
  EXPECT_EQ(Music(2).GetEQMode(), 1);
  EXPECT_TRUE(page->IsGeqLayout());
  EXPECT_EQ(services.calls, (Calls{"ResetMusicEQ 2"}));
  EXPECT_EQ(Row(4).gain.GetWindowText(), "0.0");
  presenter.Answer(IDYES);
  Click(page->EqModeButton());
  EXPECT_EQ(presenter.Texts().back(), "Whether the GEQ Mode convert to PEQ Mode?");
  EXPECT_FALSE(page->IsGeqLayout());
  services.Clear();
  presenter.Answer(IDYES);
  Click(page->ResetEqButton());
  EXPECT_EQ(services.calls, (Calls{"ResetMusicEQ 2"}));
  const auto boxes = presenter.Seen();
  EXPECT_EQ(boxes.back().type, static_cast<UINT>(MB_YESNO));
}

// ---- ALL BYPASS -------------------------------------------------------------------------------

TEST_F(InputPage, AllBypassAsksSendsTheWholeInputAndGivesEachBandItsOwnBypassBack) {
  Reload(3, 0);
  for (int b : {1, 2, 6}) Band(3, b).SetGainCode(250);
  Band(3, 2).SetFlat(TRUE);  // bypassed by itself
  page->RefreshFromModel();
  ASSERT_FALSE(page->AllBypassButton().GetCheck());
  // No: the model and the button as they were.
  Click(page->AllBypassButton());
  EXPECT_EQ(presenter.Texts().back(), "Whether ByPass All EQ?");
  EXPECT_FALSE(page->AllBypassButton().GetCheck());
  EXPECT_FALSE(Band(3, 1).IsOff());
  EXPECT_TRUE(services.calls.empty());
  // Yes: every band off, the whole input sent.
  presenter.Answer(IDYES);
  Click(page->AllBypassButton());
  EXPECT_TRUE(page->AllBypassButton().GetCheck());
  for (int b = 0; b < CMusic_InData::BAND_COUNT; ++b) EXPECT_TRUE(Band(3, b).IsOff()) << b;
  EXPECT_TRUE(Row(1).bypass.GetCheck());
  EXPECT_EQ(services.calls, (Calls{"SendMusicChannel 3"}));
  // Restored: band 2 stays bypassed, the others show their gains.
  services.Clear();
  presenter.Answer(IDYES);
  Click(page->AllBypassButton());
  EXPECT_EQ(presenter.Texts().back(), "Whether Restore All EQ?");
  EXPECT_FALSE(page->AllBypassButton().GetCheck());
  EXPECT_FALSE(Band(3, 1).IsOff());
  EXPECT_EQ(Row(1).gain.GetWindowText(), "5.0");
  EXPECT_TRUE(Band(3, 2).IsOff());
  EXPECT_TRUE(Row(2).bypass.GetCheck());
  EXPECT_EQ(services.calls, (Calls{"SendMusicChannel 3"}));
}

TEST_F(InputPage, AllBypassOverAFlatEqStaysOnWithoutAQuestion) {
  Reload(0, 0);  // every band at 0 dB
  ASSERT_TRUE(page->AllBypassButton().GetCheck());
  const size_t asked = presenter.Seen().size();
  Click(page->AllBypassButton());
  EXPECT_TRUE(page->AllBypassButton().GetCheck());
  EXPECT_EQ(presenter.Seen().size(), asked);
  EXPECT_TRUE(services.calls.empty());
  // A gain raised clears it; lowering that gain to 0 dB sets it again.
  Row(7).gainSpin.SetPos(230);
  page->OnCommand(CInPutDlg::IDC_GAIN_SPIN + 7, 0);
  EXPECT_FALSE(page->AllBypassButton().GetCheck());
  Row(7).gainSpin.SetPos(200);
  page->OnCommand(CInPutDlg::IDC_GAIN_SPIN + 7, 0);
  EXPECT_TRUE(page->AllBypassButton().GetCheck());
}

// ---- Graph notices ------------------------------------------------------------------------

TEST_F(InputPage, GraphNoticesCountOnlyForTheCurrentInputsBands) {
  Reload(2, 0);
  Band(2, 4).SetGainCode(280);
  Band(3, 5).SetGainCode(280);
  page->Send(WM_EQGRAPH_CHANGED, 5, 3);  // another input's graph
  EXPECT_EQ(page->HighlightedLabel(), nullptr);
  for (WPARAM band : {31u, 32u}) {
    page->Send(WM_EQGRAPH_CHANGED, band, 2);  // the cut filters have no row
    EXPECT_EQ(page->HighlightedLabel(), nullptr);
  }
  page->Send(WM_EQGRAPH_CHANGED, 4, 2);
  EXPECT_EQ(Row(4).gain.GetWindowText(), "8.0");
  EXPECT_EQ(page->HighlightedLabel(), &Row(4).label);
  EXPECT_EQ(page->ActiveEdit(), &Row(4).gain);
  EXPECT_FALSE(page->AllBypassButton().GetCheck());
  // After the release the flag ends the repetition, a notice the page does
  // not show too (another input's, as after a device read chose another
  // input; a cut filter's): the graph would repeat it for ever.
  for (const auto& [band, input] : {std::pair<WPARAM, LPARAM>{4, 2}, {5, 3}, {31, 2}}) {
    SCOPED_TRACE(band);
    page->Graph().m_bReleased = TRUE;
    page->Send(WM_EQGRAPH_CHANGED, band, input);
    EXPECT_FALSE(page->Graph().m_bReleased);
  }
  EXPECT_EQ(page->HighlightedLabel(), &Row(4).label) << "the others change no row";
  // The focus request of the graph, for the current input only.
  page->Send(CInPutDlg::WM_EQGRAPH_FOCUS_BAND, 9, 1);
  EXPECT_EQ(page->HighlightedLabel(), &Row(4).label);
  page->Send(CInPutDlg::WM_EQGRAPH_FOCUS_BAND, 9, 2);
  EXPECT_EQ(page->HighlightedLabel(), &Row(9).label);
  EXPECT_EQ(page->ActiveEdit(), &Row(9).gain);
  EXPECT_TRUE(services.calls.empty());
}

// ---- Keys --------------------------------------------------------------------------------

TEST_F(InputPage, KeysWalkTheFieldsInRingsAndNeverCloseThePage) {
  ASSERT_TRUE(ShowActive(page.get()));
  Reload(0, 0);
  const int F = CInPutDlg::IDC_FREQ_EDIT, Q = CInPutDlg::IDC_Q_EDIT, G = CInPutDlg::IDC_GAIN_EDIT;
  struct Case {
    int from;
    Qt::Key key;
    int to;
  };
  const Case peq[] = {{F, Qt::Key_Left, G + 14},      {Q, Qt::Key_Left, F + 14},      {G, Qt::Key_Left, Q + 14},
                      {F + 14, Qt::Key_Right, Q},     {Q + 14, Qt::Key_Tab, G},       {G + 14, Qt::Key_Right, F},
                      {F + 3, Qt::Key_Return, Q + 3}, {Q + 3, Qt::Key_Return, G + 3}, {G + 3, Qt::Key_Return, F + 4},
                      {G + 14, Qt::Key_Return, F},    {F + 6, Qt::Key_Right, F + 7}};
  for (const Case& c : peq) {
    EXPECT_EQ(pagekit::FieldAfterKey(*page, c.from, c.key), c.to) << c.from << " key " << c.key;
  }
  EXPECT_EQ(page->HighlightedLabel(), &Row(7).label);
  Music(1).SetEQMode(1);
  Reload(1, 0);
  const Case geq[] = {{G + 14, Qt::Key_Right, G},
                      {G, Qt::Key_Left, G + 14},
                      {G + 5, Qt::Key_Return, G + 6},
                      {G + 14, Qt::Key_Return, G},
                      {G + 2, Qt::Key_Tab, G + 3}};
  for (const Case& c : geq) {
    EXPECT_EQ(pagekit::FieldAfterKey(*page, c.from, c.key), c.to) << c.from << " key " << c.key;
  }
  // Escape takes the focus to the page, which stays.
  EXPECT_EQ(pagekit::FieldAfterKey(*page, G + 3, Qt::Key_Escape), 0);
  EXPECT_TRUE(page->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), page.get());
}

// ---- Selector bar ------------------------------------------------------------------------

TEST_F(InputPage, TheSelectorBarShowsTheModesConnectorsAndLightsTheCurrentInput) {
  CInMode_Dlg& bar = page->SelectorBar();
  struct Case {
    int input, mode, lit;
  } cases[] = {{0, 0, 2705}, {1, 1, 2704}, {2, 2, 2715}, {3, 0, 2706}, {3, 1, 2710},
               {3, 2, 2713}, {4, 0, 2707}, {4, 1, 2711}, {5, 0, 2708}};
  const std::set<int> modeShown[3] = {{2706, 2707, 2708}, {2710, 2711}, {2713}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "input " << c.input << " mode " << c.mode);
    Reload(c.input, c.mode);
    EXPECT_EQ(bar.LitConnector(), c.lit);
    EXPECT_EQ(CInMode_Dlg::ConnectorOf(c.input, c.mode), c.lit);
    for (int id : {2706, 2707, 2708, 2710, 2711, 2713}) {
      EXPECT_EQ(Shown(bar.Connector(id)), modeShown[c.mode].count(id) == 1) << id;
    }
    EXPECT_FALSE(Shown(bar.Connector(2712)));
    EXPECT_FALSE(Shown(bar.Connector(2714)));
    EXPECT_EQ(CInMode_Dlg::InputOf(c.lit), c.input);
  }
  EXPECT_EQ(CInMode_Dlg::ConnectorOf(5, 1), 0);
  EXPECT_EQ(CInMode_Dlg::ConnectorOf(4, 2), 0);
  EXPECT_EQ(CInMode_Dlg::InputOf(2712), 5);
  EXPECT_EQ(CInMode_Dlg::InputOf(1234), -1);
}

// While a transfer greys the page out each connector keeps the picture it
// shows enabled, in the language shown: only the current input's is lit.
TEST_F(InputPage, AGreyedOutPageShowsItsConnectorsAsTheyAre) {
  CInMode_Dlg& bar = page->SelectorBar();
  const std::vector<int> shown{CInMode_Dlg::IDC_INPUT1, CInMode_Dlg::IDC_INPUT2, CInMode_Dlg::IDC_INPUT3,
                               CInMode_Dlg::IDC_INPUT4, CInMode_Dlg::IDC_INPUT5, CInMode_Dlg::IDC_INPUT6};
  for (int chinese : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "chinese " << chinese);
    g_bChinese = chinese;
    page->SetLanguage();
    Reload(1, 0);
    std::vector<QImage> enabled;
    for (int id : shown) enabled.push_back(RenderWidget(&bar.Connector(id)));
    page->setEnabled(false);
    for (size_t i = 0; i < shown.size(); ++i) {
      ASSERT_FALSE(bar.Connector(shown[i]).isEnabled());
      EXPECT_EQ(RenderWidget(&bar.Connector(shown[i])), enabled[i]) << shown[i];
    }
    EXPECT_NE(enabled[0], enabled[1]) << "the lit connector differs from an unlit one";
    page->setEnabled(true);
  }
}

TEST_F(InputPage, AConnectorLightsBeforeThePageHearsOfItAndTheBarKeepsItsKeys) {
  CRecordingWindow owner;
  CInMode_Dlg& bar = page->SelectorBar();
  Reload(1, 0);
  bar.SetOwner(&owner);
  SendClick(&bar.Connector(CInMode_Dlg::IDC_INPUT5), QPoint(10, 10));
  EXPECT_EQ(bar.LitConnector(), CInMode_Dlg::IDC_INPUT5) << "lit at once, before the notice";
  PumpEvents();
  ASSERT_EQ(owner.Count(WM_SELECT_INPUT_CH), 1u);
  EXPECT_EQ(owner.Of(WM_SELECT_INPUT_CH)[0].lParam, 4);
  EXPECT_EQ(owner.Of(WM_SELECT_INPUT_CH)[0].wParam, 0u);
  // The current input's connector posts again and its light stays.
  Reload(4, 0);
  bar.SetOwner(&owner);
  SendClick(&bar.Connector(CInMode_Dlg::IDC_INPUT5), QPoint(10, 10));
  PumpEvents();
  EXPECT_EQ(owner.Count(WM_SELECT_INPUT_CH), 2u);
  EXPECT_EQ(bar.LitConnector(), CInMode_Dlg::IDC_INPUT5);
  EXPECT_TRUE(services.calls.empty()) << "the bar sends nothing";
  // Return, Escape and Tab only bring the focus to the bar.
  ASSERT_TRUE(ShowActive(page.get()));
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab}) {
    ASSERT_TRUE(GiveFocus(&bar.Connector(CInMode_Dlg::IDC_INPUT2)));
    SendKeyStroke(&bar.Connector(CInMode_Dlg::IDC_INPUT2), key);
    PumpEvents();
    EXPECT_EQ(QApplication::focusWidget(), &bar) << key;
    EXPECT_TRUE(bar.isVisible());
  }
  EXPECT_EQ(owner.Count(WM_SELECT_INPUT_CH), 2u);
}

// ---- Language ------------------------------------------------------------------------------

TEST_F(InputPage, TheLanguageSwitchesEveryImageTheTablesName) {
  Reload(2, 1, 3, 1, 3);
  struct Look {
    CBitButton* button;
    UINT english, chinese;
  };
  const Look looks[] = {{&page->InputButton(0), 8100, 8130},   {&page->InputButton(2), 8122, 8152},
                        {&page->ModeButton(1), 684, 4425},     {&page->ModeButton(0), 679, 4420},
                        {&page->HiLevelButton(1), 3155, 3145}, {&page->SourceButton(), 3123, 3103},
                        {&page->EqModeButton(), 740, 744},     {&page->ResetEqButton(), 359, 7004},
                        {&page->AllBypassButton(), 8822, 7002}};  // every band flat: ALL BYPASS lit
  for (bool chinese : {false, true, false}) {
    g_bChinese = chinese ? 1 : 0;
    page->SetLanguage();
    for (const Look& l : looks) EXPECT_EQ(l.button->CurrentFace().bitmap, chinese ? l.chinese : l.english);
    EXPECT_EQ(page->GeqLabel().GetCheck(), chinese ? TRUE : FALSE);
    EXPECT_EQ(page->InputName().CurrentFace().bitmap, chinese ? 461u : 454u);
    EXPECT_EQ(page->BackgroundId(), chinese ? 389 : 383);
  }
  // Disabled by the flag, the EQ buttons show their disabled faces.
  SetSysInputFlag(TRUE);
  page->RefreshFromModel();
  EXPECT_EQ(page->ResetEqButton().CurrentFace().bitmap, 7022u);
  EXPECT_EQ(page->EqModeButton().CurrentFace().bitmap, 749u);
  g_bChinese = 1;
  page->SetLanguage();
  EXPECT_EQ(page->AllBypassButton().CurrentFace().bitmap, 7011u);
}

}  // namespace

}  // namespace KTV_SUITE_ID
