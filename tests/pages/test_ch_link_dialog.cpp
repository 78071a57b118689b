// The pair-link question (English only): its texts for each pair, the
// radio choice taken at each click, and the answers; and the output page's
// on/off toggle message, which nothing in the program sends.
#include "controls/ControlServices.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "pages/CH_Link_Dlg.h"
#include "pages/OutputDlg.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtDialogEnding.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace KTV_SUITE_ID {

namespace {

class ChLinkDialog : public QtFixture {
protected:
  void SetUp() override { InstallControlServices(); }
  void TearDown() override { g_bChinese = 0; }

  static int Run(CCH_Link_Dlg& dialog, const std::function<void(CCH_Link_Dlg&)>& steps) {
    CAnsweringModalPresenter modal([&](CDialogWindow& shown) {
      auto& dlg = dynamic_cast<CCH_Link_Dlg&>(shown);
      ASSERT_TRUE(ShowActive(&dlg));
      steps(dlg);
    });
    return dialog.DoModal();
  }
  static void Click(QWidget& w) { SendClick(&w, QPoint(w.width() / 2, w.height() / 2)); }
};

// Each pair shows its own caption and radio texts, spacing kept, in English
// whatever the language.
TEST_F(ChLinkDialog, EachPairShowsItsTexts) {
  const struct {
    int pair;
    const char* caption;
    const char* first;
    const char* second;
  } cases[] = {
      {0, "Linking of CH1 and CH2 channel", "CH1 be applied?", "CH2 be applied? "},
      {1, "Linking of CH3 and CH4 channel", "CH3 be applied? ", "CH4 be applied? "},
      {2, "Linking of CH5 and CH6 channel", "CH5 be applied? ", "CH6 be applied? "},
  };
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.caption) + (chinese ? " (Chinese shown)" : ""));
      CCH_Link_Dlg dialog;
      ASSERT_EQ(TRUE, dialog.SetPairIndex(c.pair));
      Run(dialog, [&](CCH_Link_Dlg& dlg) {
        EXPECT_EQ(c.caption, dlg.windowTitle().toStdString());
        EXPECT_EQ("Which channel data should be applied? ", dlg.Question().GetWindowText());
        EXPECT_EQ(c.first, dlg.FirstRadio().GetWindowText());
        EXPECT_EQ(c.second, dlg.SecondRadio().GetWindowText());
        EXPECT_EQ("OK", dlg.OkButton().GetWindowText());
        EXPECT_EQ("Cancel", dlg.CancelButton().GetWindowText());
        EXPECT_EQ(TRUE, dlg.FirstRadio().GetCheck()) << "the radio index starts at 0";
        EXPECT_EQ(FALSE, dlg.SecondRadio().GetCheck());
        dlg.EndDialog(IDCANCEL);
      });
    }
  }
}

TEST_F(ChLinkDialog, APairIndexOutsideThePairsIsRefused) {
  CCH_Link_Dlg dialog;
  ASSERT_EQ(TRUE, dialog.SetPairIndex(2));
  for (int wrong : {-1, 3, 100}) {
    EXPECT_EQ(FALSE, dialog.SetPairIndex(wrong)) << wrong;
    EXPECT_EQ(2, dialog.GetPairIndex());
  }
  Run(dialog, [](CCH_Link_Dlg& dlg) {
    EXPECT_EQ("Linking of CH5 and CH6 channel", dlg.windowTitle().toStdString());
    dlg.EndDialog(IDCANCEL);
  });
}

// A click on a radio takes the choice at once; OK ends with it, every
// other way of ending answers Cancel.
TEST_F(ChLinkDialog, TheRadioChoiceAndTheAnswers) {
  const struct {
    bool second;  // click the second radio before ending
    DialogEnd how;
    bool onCancel;
    int answer;
    int radio;
  } cases[] = {
      {true, DialogEnd::Click, false, IDOK, 1},       {false, DialogEnd::Click, false, IDOK, 0},
      {true, DialogEnd::Return, false, IDOK, 1},      {true, DialogEnd::Click, true, IDCANCEL, 1},
      {false, DialogEnd::Escape, false, IDCANCEL, 0}, {true, DialogEnd::CloseBox, false, IDCANCEL, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(DialogEndName(c.how)) + (c.onCancel ? " Cancel" : "") + (c.second ? " second" : ""));
    CCH_Link_Dlg dialog;
    const int answer = Run(dialog, [&](CCH_Link_Dlg& dlg) {
      if (c.second) {
        Click(dlg.SecondRadio());
        EXPECT_EQ(1, dlg.GetRadioIndex()) << "taken at the click";
        EXPECT_EQ(FALSE, dlg.FirstRadio().GetCheck()) << "one radio of the pair at a time";
      }
      EndDialogBy(dlg, c.how, c.onCancel ? static_cast<QWidget*>(&dlg.CancelButton()) : &dlg.OkButton());
    });
    EXPECT_EQ(c.answer, answer);
    EXPECT_EQ(c.radio, dialog.GetRadioIndex());
  }
}

TEST_F(ChLinkDialog, ARadioIndexGivenBeforeItRunsIsShown) {
  CCH_Link_Dlg dialog;
  dialog.SetRadioIndex(1);
  Run(dialog, [](CCH_Link_Dlg& dlg) {
    EXPECT_EQ(TRUE, dlg.SecondRadio().GetCheck());
    EXPECT_EQ(FALSE, dlg.FirstRadio().GetCheck());
    // The dialog stacks its controls, which reverses their order as
    // children: the group is still the template's, both ways.
    Click(dlg.FirstRadio());
    EXPECT_EQ(FALSE, dlg.SecondRadio().GetCheck());
    EndDialogBy(dlg, DialogEnd::Click, &dlg.OkButton());
  });
  EXPECT_EQ(0, dialog.GetRadioIndex());
}

TEST_F(ChLinkDialog, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  for (int pair = 0; pair < CCH_Link_Dlg::PAIR_COUNT; ++pair) {
    CCH_Link_Dlg dialog;
    dialog.SetPairIndex(pair);
    Run(dialog, [&](CCH_Link_Dlg& dlg) {
      if (pair == 1) Click(dlg.SecondRadio());
      SaveShot(dlg, folder, "ch_link_" + std::to_string(pair) + ".png");
      dlg.EndDialog(IDCANCEL);
    });
  }
}

// ---- The output page's toggle ---------------------------------------------------

class OutputToggle : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    g_bOnlineEdit = 1;
    page = std::make_unique<COutputDlg>();
    ASSERT_TRUE(page->Create(nullptr));
    page->SetKTVData(&doc.GetKTVData());
  }
  void TearDown() override {
    page.reset();
    g_bOnlineEdit = 0;
  }
  std::vector<int> OnStates() {
    std::vector<int> on;
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) on.push_back(doc.GetKTVData().GetOutData(i)->GetOn());
    return on;
  }

  CQRB517Doc doc;
  CRecordingMessageBoxPresenter presenter;
  CScopedPresenter installed{&presenter};
  std::unique_ptr<COutputDlg> page;
};

// Each message flips the output it names, stamped so the sync pass sends it;
// a number that names no output changes nothing.
TEST_F(OutputToggle, FlipsTheNamedOutputOnly) {
  CKTV_OutData& third = *doc.GetKTVData().GetOutData(2);
  third.ResetStamps(0);
  std::vector<int> expected = OnStates();
  const int before = third.GetOn();
  page->Send(COutputDlg::WM_TOGGLE_OUTPUT_ON, 2, 0);
  expected[2] = before ? 0 : 1;
  EXPECT_EQ(expected, OnStates());
  EXPECT_NE(0, third.GetBasicStamp());
  page->Send(COutputDlg::WM_TOGGLE_OUTPUT_ON, 2, 0);
  expected[2] = before;
  EXPECT_EQ(expected, OnStates());
  for (WPARAM wrong : {WPARAM(8), WPARAM(-1), (WPARAM(1) << 32) | 2}) {
    page->Send(COutputDlg::WM_TOGGLE_OUTPUT_ON, wrong, 0);
    EXPECT_EQ(expected, OnStates()) << wrong;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
