// The output page on its own, hosted with the document's model and no view:
// its layout for every output, the refresh of every field from the model,
// the PEQ/GEQ layout, the cut-filter and edge-band rules, band editing by
// field, fader and graph with the copy to linked outputs, the all-bypass and
// EQ-mode questions, the master group, the focus ring and the languages.
// Questions go to a presenter the test answers.
#include "PageTestKit.h"

#include "controls/CFStatic.h"
#include "controls/ControlServices.h"
#include "controls/DropListBox.h"
#include "controls/DropListWnd.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "pages/OutputDlg.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceScript.h"
#include "shell/SharedObjects.h"
#include "support/ShellTestRig.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>

#include <cstdlib>
#include <memory>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using pagekit::DragFaderTo;
using pagekit::TypeInto;

// Fixture for every test here. Each test gets a fresh document and a newly created page. The
// recording presenter answers every question the page asks, and its canned answers are set with
// presenter.Answer before the command that asks.
class OutputPage : public QtFixture {
protected:
  // The page is built only after the shared globals are reset, because creating and refreshing it
  // reads them. SetKTVData has to come before SetLanguage and RefreshPage, since both load
  // controls from the model.
  void SetUp() override {
    // The control services are installed before Create, which builds controls that use them.
    InstallControlServices();
    g_bChinese = 0;
    g_nCurOutCh = 0;
    g_nCurInCh = 0;
    g_bOnlineEdit = 1;
    SetMasterLevel(60);
    SetMasterOn(TRUE);
    // The globals outlive each test. Every output's speaker role goes back to 0 so that a role set
    // by an earlier test cannot move this test's cut-filter limits.
    for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) SpkRoleSetOutput(out, 0);
    // Clears every output link, since LinkOutputs writes g_nOutLinkGroup directly and nothing else
    // undoes that.
    Data().InitLinkTable();
    page = std::make_unique<COutputDlg>();
    // An ASSERT in SetUp ends the test before its body runs, so no test touches a page that failed
    // to build.
    ASSERT_TRUE(page->Create(nullptr));
    page->SetKTVData(&Data());
    page->SetLanguage();  // as the view does once it has built the page
    page->RefreshPage();
  }
  // The page is destroyed first, while the model and presenter it points at still exist. The
  // globals a test may change go back to their starting values here.
  void TearDown() override {
    page.reset();
    g_bChinese = 0;
    g_nCurOutCh = 0;
    g_bOnlineEdit = 0;
    for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) SpkRoleSetOutput(out, 0);
    Data().InitLinkTable();
  }

  CKTV_Data& Data() { return doc.GetKTVData(); }
  // The returned pointer is dereferenced without a check, so callers pass only output indices from
  // 0 to OUT_CHANNEL_COUNT - 1.
  CKTV_OutData& Out(int i) { return *Data().GetOutData(i); }
  // The band index goes straight to GetEQBand and is 0-based. The refresh test also reads indices
  // up to 32 through it as the output's elements.
  CFilter& OutBand(int out, int band) { return *Out(out).GetEQBand(band); }
  // Sends the message the strip row sends, then pumps events so any work the page posts in reply
  // has run before the test checks anything.
  void Select(int output) {
    page->Send(WM_STRIP_SELECT, static_cast<WPARAM>(output), 0);
    PumpEvents();
  }
  // isVisibleTo the page, not isVisible, so the layout checks work on a page that most tests never
  // show.
  bool Shown(QWidget& w) const { return w.isVisibleTo(page.get()); }
  // Shows the page as the active window, so focus moves are real.
  void ShowPage() { ASSERT_TRUE(ShowActive(page.get())); }
  // An item chosen in the list's popup, as the popup tells its button.
  void Choose(CComBoxBtn& list, int item) {
    // The list's current selection is set first, as the popup would leave it, before the select
    // message carries the same item to the button.
    list.GetListBox()->SetCurSel(item);
    list.Send(WM_DROPLIST_SELECT, static_cast<WPARAM>(item), 0);
    PumpEvents();
  }
  void Click(QWidget& w) {
    // Clicks the centre of the widget, so buttons of any size are hit.
    SendClick(&w, QPoint(w.width() / 2, w.height() / 2));
    PumpEvents();
  }
  // Puts output b into a's link group by copying a's group number; a's own entry is unchanged.
  void LinkOutputs(int a, int b) { g_nOutLinkGroup[b] = g_nOutLinkGroup[a]; }

  // The members are declared so that the page is destroyed before the scoped presenter and the
  // presenter. TearDown resets it earlier still.
  CQRB517Doc doc;
  CRecordingMessageBoxPresenter presenter;
  CScopedPresenter installed{&presenter};
  std::unique_ptr<COutputDlg> page;
};

// ---- Layout ---------------------------------------------------------------------------

TEST_F(OutputPage, TemplateKeepsEveryControlInsideThePageAboveTheStripRow) {
  // Every control rectangle in the dialog template must lie within the page above y 423, where the
  // strip row starts.
  const DialogTemplate* dlg = CResourceScript::Instance().FindDialog(COutputDlg::IDD);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(page->size(), QSize(1188, 584));
  const QRect above(0, 0, 1188, 423);  // the strips take the row from y 423
  for (const ControlTemplate& c : dlg->controls) {
    EXPECT_TRUE(above.contains(c.rect)) << "control " << c.id;
  }
  // The page's backgrounds are the page's size in both languages and both band counts.
  for (int id : {286, 287, 758, 759}) EXPECT_EQ(CImageStore::Instance().Size(id), QSize(1188, 584)) << id;
}

// Bands 8 and 10 (indices 7 and 9) become high shelves on every output, so the last shown band is
// a shelf whichever band count an output has.
TEST_F(OutputPage, BandCountFollowsTheOutput) {
  for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
    OutBand(out, 7).SetPeqShelfType(CFilter::TYPE_HIGH_SHELF);
    OutBand(out, 9).SetPeqShelfType(CFilter::TYPE_HIGH_SHELF);
  }
  // The page already shows output index 0, so only a refresh reloads it; the other outputs reload
  // when Select picks them.
  page->RefreshChannel();  // output 1 is shown already; the others come by their selection
  for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
    SCOPED_TRACE(out);
    Select(out);
    // Indices 4 and 5 are outputs 5 and 6, the only outputs expected to show 8 bands.
    const bool eight = out == 4 || out == 5;
    EXPECT_EQ(page->BandCount(), eight ? 8 : 10);
    // Rows 8 and 9 are bands 9 and 10; each of their five controls is hidden on an 8-band output.
    for (int row : {8, 9}) {
      for (QWidget* w : std::initializer_list<QWidget*>{&pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + row),
                                                        &pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + row),
                                                        &pagekit::Control<CBitmapSlider>(*page, ids::IDC_FADER + row),
                                                        &pagekit::Control<CFontStatic>(*page, ids::IDC_LABEL + row),
                                                        &pagekit::Control<CXPButton>(*page, ids::IDC_BYPASS + row)}) {
        EXPECT_EQ(Shown(*w), !eight) << "row " << row;
      }
    }
    // The last band's peak and shelf buttons keep y 307 and 343. x moves from 863 to 778 when the
    // page shows 8 bands.
    EXPECT_EQ(pagekit::Control<CBitButton>(*page, ids::IDC_LAST_PEAK).pos(), QPoint(eight ? 778 : 863, 307));
    EXPECT_EQ(pagekit::Control<CBitButton>(*page, ids::IDC_LAST_SHELF).pos(), QPoint(eight ? 778 : 863, 343));
    EXPECT_EQ(page->BackgroundId(), eight ? 759 : 286);
    // The last band is a high shelf: its slope list shows in its Q field's place.
    EXPECT_EQ(Shown(pagekit::Control<CComBoxBtn>(*page, ids::IDC_SLOPE8)), eight);
    EXPECT_EQ(Shown(pagekit::Control<CComBoxBtn>(*page, ids::IDC_LAST_SLOPE)), !eight);
    EXPECT_FALSE(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT + (eight ? 7 : 9))));
    EXPECT_EQ(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT + 7)), !eight);
    EXPECT_EQ(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT + 8)), !eight);
    EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE).GetListBox()->GetCount(), eight ? 4 : 2);
  }
  // The language flag is changed without SetLanguage; the background still follows the flag and
  // the band count on the next Select.
  g_bChinese = 1;
  Select(4);
  EXPECT_EQ(page->BackgroundId(), 758);
  Select(0);
  EXPECT_EQ(page->BackgroundId(), 287);
}

// ---- Refresh --------------------------------------------------------------------------

TEST_F(OutputPage, RefreshLoadsEveryFieldAndAClickOnAFreshFieldChangesNothing) {
  // Output index 2 is loaded with values that differ from its defaults, so each control shows
  // whether the refresh read that field.
  CKTV_OutData& out = Out(2);
  OutBand(2, 3).SetFreq(640, FALSE);
  OutBand(2, 3).SetBwCode(95);
  OutBand(2, 3).SetGainCode(260);
  OutBand(2, 4).SetGainCode(200);  // exactly 0 dB: shows as bypassed
  out.GetHighPass()->SetFreq(120, FALSE);
  out.GetHighPass()->SetSlope(1, FALSE);
  out.GetHighPass()->SetCutType(CFilter::CUT_BESSEL, FALSE);
  out.GetLowPass()->SetFreq(9000, FALSE);
  out.GetLowPass()->SetSlope(0, FALSE);
  out.SetPhase(1);
  Data().ResetChangeStamps(0);
  Select(2);
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + 3).GetWindowText(), "640");
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_Q_SPIN + 3).GetPos(), 95);
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 3).GetWindowText(), "6.0");
  EXPECT_EQ(pagekit::Control<CBitmapSlider>(*page, ids::IDC_FADER + 3).GetValue(), 260);
  EXPECT_FALSE(pagekit::Control<CXPButton>(*page, ids::IDC_BYPASS + 3).GetCheck());
  EXPECT_TRUE(pagekit::Control<CXPButton>(*page, ids::IDC_BYPASS + 4).GetCheck());
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 4).GetWindowText(), "0.0");
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_HP_SPIN).GetPos(), 120);
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).GetWindowText(), "Bessel");
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE).GetCurSel(), 1);
  EXPECT_TRUE(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).isEnabled());
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_LP_SPIN).GetPos(), 9000);
  // The low-pass slope is 0, so its type list is disabled and shows "NULL". The high-pass, at
  // slope 1, keeps its Bessel type enabled.
  EXPECT_FALSE(pagekit::Control<CComBoxBtn>(*page, ids::IDC_LP_TYPE).isEnabled());  // 6 dB/Oct has no type
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_LP_TYPE).GetWindowText(), "NULL");
  EXPECT_TRUE(pagekit::Control<CBitButton>(*page, ids::IDC_PHASE).GetCheck());
  EXPECT_TRUE(Shown(pagekit::Control<CBitButton>(*page, ids::IDC_PHASE_MARK_INVERTED)));
  EXPECT_FALSE(Shown(pagekit::Control<CBitButton>(*page, ids::IDC_PHASE_MARK)));
  // A plain refresh marks no band label and leaves no edit active.
  EXPECT_EQ(page->HighlightedLabel(), nullptr);
  EXPECT_EQ(page->ActiveEdit(), nullptr);

  // Each field the user can click reports itself; none of them changes a value.
  for (int row = 0; row < 10; ++row) {
    for (int id : {ids::IDC_FREQ_EDIT, ids::IDC_Q_EDIT, ids::IDC_GAIN_EDIT}) {
      // A command with a field's id and 0 is the click report. All ten rows are sent because
      // output 3 shows ten bands.
      page->OnCommand(id + row, 0);
    }
  }
  page->OnCommand(ids::IDC_HP_FREQ, 0);
  page->OnCommand(ids::IDC_LP_FREQ, 0);
  // Checks elements 0 to 32 of output 3; each stamp must still be 0 after every click report.
  for (int e = 0; e <= 32; ++e) EXPECT_EQ(OutBand(2, e).GetStamp(), 0) << "element " << e;

  // The model changes underneath: the view's reload shows it at once.
  OutBand(2, 3).SetGainCode(140);
  out.GetLowPass()->SetFreq(7000, FALSE);
  page->OnShownByView();
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 3).GetWindowText(), "-6.0");
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_LP_SPIN).GetPos(), 7000);
}

TEST_F(OutputPage, EveryChannelChangeShowsThatOutputsEqLayout) {
  // EQ mode 1 is the GEQ layout; outputs 1 and 5 use it, the others stay in PEQ.
  Out(0).SetEQMode(1);
  Out(4).SetEQMode(1);
  page->RefreshPage();
  struct Step {
    int output;
    bool geq;
  } steps[] = {{0, true}, {1, false}, {4, true}, {0, true}, {2, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.output);
    Select(s.output);
    EXPECT_EQ(page->IsGeqLayout(), s.geq);
    EXPECT_EQ(pagekit::Control<CXPButton>(*page, ids::IDC_EQ_MODE).GetCheck(), s.geq ? TRUE : FALSE);
    EXPECT_EQ(Shown(pagekit::Control<CBitButton>(*page, ids::IDC_GEQ_LABELS)), s.geq);
    for (int row = 0; row < page->BandCount(); ++row) {
      EXPECT_EQ(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + row)), !s.geq) << row;
      EXPECT_EQ(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT + row)), !s.geq) << row;
      EXPECT_TRUE(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + row))) << row;
      // The GEQ gain takes the frequency's row.
      EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + row).y(),
                s.geq ? pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + row).y() : 208)
          << row;
    }
    // Rows past the band count stay hidden in either layout, e.g. rows 8 and 9 on output 5.
    for (int row = page->BandCount(); row < 10; ++row) {
      EXPECT_FALSE(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_FREQ_EDIT + row)));
      EXPECT_FALSE(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + row)));
    }
  }
}

// ---- Cut filters ----------------------------------------------------------------------

TEST_F(OutputPage, HighPassOfATweeterStaysAtOneKilohertzAndNeverPassesTheLowPass) {
  struct Case {
    int role;
    int lowPass;
    int typed;
    int expected;
  } cases[] = {{1, 20000, 500, 1000},  {7, 20000, 500, 1000},  {13, 20000, 500, 1000},
               {16, 20000, 500, 1000}, {19, 20000, 500, 1000}, {3, 20000, 500, 500},
               {0, 5000, 8000, 5000},  {0, 5000, 5000, 5000},  {19, 800, 500, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "role " << c.role << " typed " << c.typed);
    SpkRoleSetOutput(0, c.role);
    Out(0).GetHighPass()->SetFreq(100, FALSE);
    Out(0).GetLowPass()->SetFreq(c.lowPass, FALSE);
    page->RefreshPage();
    // The page reads the spin's position when the spin's command arrives, so SetPos plus OnCommand
    // stands in for typing.
    pagekit::Control<CNumSpin>(*page, ids::IDC_HP_SPIN).SetPos(c.typed);
    page->OnCommand(ids::IDC_HP_SPIN, 0);
    EXPECT_EQ(Out(0).GetHighPass()->GetFreq(), c.expected);
    EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_HP_SPIN).GetPos(), c.expected);
  }
  // The low-pass is pulled up to the high-pass.
  SpkRoleSetOutput(0, 0);
  Out(0).GetHighPass()->SetFreq(2000, FALSE);
  page->RefreshPage();
  // A low-pass of 1000 typed under a 2000 Hz high-pass is raised to 2000, both in the model and in
  // the spin.
  pagekit::Control<CNumSpin>(*page, ids::IDC_LP_SPIN).SetPos(1000);
  page->OnCommand(ids::IDC_LP_SPIN, 0);
  EXPECT_EQ(Out(0).GetLowPass()->GetFreq(), 2000);
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_LP_SPIN).GetPos(), 2000);
}

TEST_F(OutputPage, SixDecibelSlopeHasNoTypeAndBesselBecomesButterworth) {
  Out(0).GetHighPass()->SetCutType(CFilter::CUT_BESSEL, FALSE);
  Out(0).GetHighPass()->SetSlope(1, FALSE);
  LinkOutputs(0, 1);
  page->RefreshPage();
  // Choosing slope 0 forces Bessel to Butterworth and disables the type list. The slope is copied
  // to linked output 2.
  Choose(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE), 0);
  EXPECT_EQ(Out(0).GetHighPass()->GetSlope(), 0);
  EXPECT_EQ(Out(0).GetHighPass()->GetCutType(), CFilter::CUT_BUTTERWORTH);
  EXPECT_FALSE(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).isEnabled());
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).GetWindowText(), "NULL");
  EXPECT_EQ(Out(1).GetHighPass()->GetSlope(), 0);  // the linked output too
  Choose(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE), 1);
  EXPECT_TRUE(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).isEnabled());
  // Going back to slope 1 re-enables the list on Butterworth; the earlier Bessel is not restored.
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).GetWindowText(), "Butter_W");
  Choose(pagekit::Control<CComBoxBtn>(*page, ids::IDC_LP_TYPE), CFilter::CUT_BESSEL);
  EXPECT_EQ(Out(0).GetLowPass()->GetCutType(), CFilter::CUT_BESSEL);
  EXPECT_EQ(Out(1).GetLowPass()->GetCutType(), CFilter::CUT_BESSEL);
  // Output 3 is not linked, so its low-pass keeps its own Linkwitz-Riley type.
  EXPECT_EQ(Out(2).GetLowPass()->GetCutType(), CFilter::CUT_LINKWITZ_RILEY);
}

TEST_F(OutputPage, ASlopeTheListDoesNotOfferIsNeverApplied) {
  // Slope 3 is not among the two slopes output 1's list offers, so no item is selected. The
  // button's text comes from the model's GetCutSlopeText.
  Out(0).GetHighPass()->SetSlope(3, FALSE);  // 24 dB/Oct, offered on outputs 5 and 6 only
  Data().ResetChangeStamps(0);
  page->RefreshPage();
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE).GetCurSel(), -1);
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE).GetWindowText(),
            Out(0).GetHighPass()->GetCutSlopeText());
  // The popup opened and confirmed with nothing lit, then closed, chooses nothing.
  SendClick(&pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE), QPoint(5, 5));
  ASSERT_TRUE(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE).IsDropListShown());
  SendKeyStroke(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE).GetListBox(), Qt::Key_Return);
  pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_SLOPE).GetDropList()->Dismiss();
  PumpEvents();
  EXPECT_EQ(Out(0).GetHighPass()->GetSlope(), 3);
  EXPECT_EQ(Out(0).GetHighPass()->GetStamp(), 0);
}

TEST_F(OutputPage, AShelfSlopeTheListDoesNotOfferShowsNoStaleChoice) {
  // Output 2's first band is a 12 dB shelf; output 1's a shelf of a slope the list lacks.
  for (int out : {0, 1}) OutBand(out, 0).SetPeqShelfType(CFilter::TYPE_LOW_SHELF);
  OutBand(1, 0).SetSlope(1, FALSE);
  OutBand(0, 0).SetSlope(3, FALSE);
  Select(1);
  ASSERT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE).GetWindowText(), "12dB");
  // The first-slope list is reused for every output. After output 2, output 1 must show no
  // selection and not keep "12dB".
  Select(0);
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE).GetCurSel(), -1);
  EXPECT_NE(pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE).GetWindowText(), "12dB");
  // Its popup closed without a choice comes back to none, not to output 2's.
  pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE).OpenDropList();
  pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE).GetDropList()->Dismiss();
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE).GetCurSel(), -1);
  EXPECT_EQ(OutBand(0, 0).GetSlope(), 3);
}

TEST_F(OutputPage, LinkedOutputsTakeTheCutFrequencyWithoutTheirOwnLimits) {
  // Role 1 would lift a typed 300 Hz to 1000 on output 2 itself. The linked copy takes 300 as
  // typed and gets stamp 1.
  SpkRoleSetOutput(1, 1);  // output 2 is a tweeter, output 1 is not
  LinkOutputs(0, 1);
  pagekit::Control<CNumSpin>(*page, ids::IDC_HP_SPIN).SetPos(300);
  page->OnCommand(ids::IDC_HP_SPIN, 0);
  EXPECT_EQ(Out(0).GetHighPass()->GetFreq(), 300);
  EXPECT_EQ(Out(1).GetHighPass()->GetFreq(), 300);
  EXPECT_EQ(Out(1).GetHighPass()->GetStamp(), 1);
  // Output 3 is outside the link and keeps its own high-pass.
  EXPECT_NE(Out(2).GetHighPass()->GetFreq(), 300);
}

TEST_F(OutputPage, GeqThumbsGreyOutsideThePassBand) {
  Out(0).SetEQMode(1);
  Out(0).GetHighPass()->SetFreq(100, FALSE);
  Out(0).GetLowPass()->SetFreq(5000, FALSE);
  page->RefreshPage();
  for (int row = 0; row < 10; ++row) {
    // With a 100 Hz high-pass and a 5000 Hz low-pass, the GEQ rows at 31, 65, 8000 and 16000 Hz
    // get thumb 612 and the rest 611. In PEQ every row gets 611.
    const bool outside = row == 0 || row == 1 || row == 8 || row == 9;  // 31, 65, 8000, 16000 Hz
    EXPECT_EQ(page->ThumbOf(row), outside ? 612u : 611u) << row;
  }
  Out(0).SetEQMode(0);
  page->RefreshPage();
  for (int row = 0; row < 10; ++row) EXPECT_EQ(page->ThumbOf(row), 611u) << row;
}

// ---- Edge bands ------------------------------------------------------------------------

TEST_F(OutputPage, FirstBandBecomesALowShelfAtTwoKilohertzAndBack) {
  ShowPage();
  OutBand(0, 0).SetFreq(5000, FALSE);
  OutBand(0, 0).SetBwCode(80);
  LinkOutputs(0, 1);
  page->RefreshPage();
  // A shelf click moves the first band from 5000 Hz to 2000 Hz. Its slope list replaces the Q
  // field and takes focus, and linked output 2 becomes a low shelf as well.
  Click(pagekit::Control<CBitButton>(*page, ids::IDC_FIRST_SHELF));
  EXPECT_EQ(OutBand(0, 0).GetType(), CFilter::TYPE_LOW_SHELF);
  EXPECT_EQ(OutBand(0, 0).GetFreq(), 2000);
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_FREQ_SPIN).GetPos(), 2000);
  EXPECT_TRUE(Shown(pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE)));
  EXPECT_FALSE(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT)));
  EXPECT_TRUE(pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE).hasFocus());
  EXPECT_TRUE(pagekit::Control<CBitButton>(*page, ids::IDC_FIRST_SHELF).GetCheck());
  EXPECT_FALSE(pagekit::Control<CBitButton>(*page, ids::IDC_FIRST_PEAK).GetCheck());
  EXPECT_EQ(OutBand(1, 0).GetType(), CFilter::TYPE_LOW_SHELF);  // linked
  // A slope chosen for the first band is copied to the linked output too.
  Choose(pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE), 1);
  EXPECT_EQ(OutBand(0, 0).GetSlope(), 1);
  EXPECT_EQ(OutBand(1, 0).GetSlope(), 1);

  // Back to a peak: the Q field shows the 80 set before the shelf, and the 2000 Hz from the shelf
  // switch stays.
  Click(pagekit::Control<CBitButton>(*page, ids::IDC_FIRST_PEAK));
  EXPECT_EQ(OutBand(0, 0).GetType(), CFilter::TYPE_PEAK);
  EXPECT_TRUE(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT)));
  EXPECT_FALSE(Shown(pagekit::Control<CComBoxBtn>(*page, ids::IDC_FIRST_SLOPE)));
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_Q_SPIN).GetPos(), 80);
  EXPECT_EQ(OutBand(0, 0).GetFreq(), 2000);

  // The shape it already has changes nothing and stamps nothing.
  Data().ResetChangeStamps(0);
  // Clicking the peak button on a band that is already a peak must leave its stamp at 0.
  Click(pagekit::Control<CBitButton>(*page, ids::IDC_FIRST_PEAK));
  EXPECT_EQ(OutBand(0, 0).GetStamp(), 0);
}

TEST_F(OutputPage, LastBandShelfUsesTheListOfItsBandCount) {
  struct Case {
    int output;
    int band;
  } cases[] = {{0, 9}, {4, 7}, {5, 7}, {7, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    OutBand(c.output, c.band).SetFreq(800, FALSE);
    Select(c.output);
    // The shelf command moves the band from 800 Hz to 2000 Hz and marks that band's label without
    // making any edit active.
    page->OnCommand(ids::IDC_LAST_SHELF, 0);
    EXPECT_EQ(OutBand(c.output, c.band).GetType(), CFilter::TYPE_HIGH_SHELF);
    EXPECT_EQ(OutBand(c.output, c.band).GetFreq(), 2000);
    EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_FREQ_SPIN + c.band).GetPos(), 2000);
    EXPECT_EQ(Shown(pagekit::Control<CComBoxBtn>(*page, ids::IDC_SLOPE8)), c.band == 7);
    EXPECT_EQ(Shown(pagekit::Control<CComBoxBtn>(*page, ids::IDC_LAST_SLOPE)), c.band == 9);
    EXPECT_FALSE(Shown(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT + c.band)));
    EXPECT_EQ(page->HighlightedLabel(), &pagekit::Control<CFontStatic>(*page, ids::IDC_LABEL + c.band));
    EXPECT_EQ(page->ActiveEdit(), nullptr);
    // A frequency typed afterwards is taken as it is.
    pagekit::Control<CNumSpin>(*page, ids::IDC_FREQ_SPIN + c.band).SetPos(1000);
    page->OnCommand(ids::IDC_FREQ_SPIN + c.band, 0);
    EXPECT_EQ(OutBand(c.output, c.band).GetFreq(), 1000);
  }
}

// ---- Band editing ------------------------------------------------------------------------

TEST_F(OutputPage, BandEditsReachTheLinkedOutputAndAnUnchangedValueCopiesNothing) {
  // The page must be active because TypeInto ends with Return, which moves focus to the next
  // field.
  ShowPage();
  LinkOutputs(0, 1);
  Data().ResetChangeStamps(0);
  // Typing "6" stores code 260 on output 1 and on linked output 2. Unlinked output 3 keeps 200,
  // and the fader follows.
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 2), "6");
  EXPECT_EQ(OutBand(0, 2).GetGainCode(), 260);
  EXPECT_EQ(OutBand(1, 2).GetGainCode(), 260);
  EXPECT_EQ(OutBand(2, 2).GetGainCode(), 200);
  EXPECT_EQ(pagekit::Control<CBitmapSlider>(*page, ids::IDC_FADER + 2).GetValue(), 260);
  // Return went on to the next band's frequency, which is marked.
  EXPECT_EQ(page->HighlightedLabel(), &pagekit::Control<CFontStatic>(*page, ids::IDC_LABEL + 3));
  // The test asserts only that typing Q 2.5 moves the band's code off 112 and that the linked
  // output gets the same code.
  TypeInto(pagekit::Control<CNumEdit>(*page, ids::IDC_Q_EDIT + 4), "2.5");
  const int bw = OutBand(0, 4).GetBwCode();
  EXPECT_NE(bw, 112);
  EXPECT_EQ(OutBand(1, 4).GetBwCode(), bw);

  // The same value again: nothing is stamped on either output, the marks still move.
  Data().ResetChangeStamps(0);
  // Sending the command again with the value unchanged stamps neither output but still makes that
  // gain field the active edit.
  page->OnCommand(ids::IDC_GAIN_SPIN + 2, 0);
  EXPECT_EQ(OutBand(0, 2).GetStamp(), 0);
  EXPECT_EQ(OutBand(1, 2).GetStamp(), 0);
  EXPECT_EQ(page->ActiveEdit(), &pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 2));

  // The fader drags the gain; field, spin and fader agree.
  DragFaderTo(pagekit::Control<CBitmapSlider>(*page, ids::IDC_FADER + 5), 140);
  EXPECT_EQ(OutBand(0, 5).GetGainCode(), 140);
  EXPECT_EQ(OutBand(1, 5).GetGainCode(), 140);
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_GAIN_SPIN + 5).GetPos(), 140);
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 5).GetWindowText(), "-6.0");
}

TEST_F(OutputPage, BypassOfAFlatBandKeepsItOffAndTheLinkedOutputFollows) {
  LinkOutputs(0, 1);
  // Both linked outputs start at 260, so a difference after the toggle cannot come from their
  // starting values.
  OutBand(0, 1).SetGainCode(260);
  OutBand(1, 1).SetGainCode(260);
  page->RefreshPage();
  // Bypass turns the band off on both outputs and the field shows "0.0". A second press brings 260
  // back, so the gain is kept while the band is bypassed.
  page->OnCommand(ids::IDC_BYPASS + 1, 0);
  EXPECT_TRUE(OutBand(0, 1).IsOff());
  EXPECT_TRUE(OutBand(1, 1).IsOff());
  EXPECT_TRUE(pagekit::Control<CXPButton>(*page, ids::IDC_BYPASS + 1).GetCheck());
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT + 1).GetWindowText(), "0.0");
  page->OnCommand(ids::IDC_BYPASS + 1, 0);
  EXPECT_FALSE(OutBand(0, 1).IsOff());
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_GAIN_SPIN + 1).GetPos(), 260);
  // A band at 0 dB stays off whatever is asked.
  page->OnCommand(ids::IDC_BYPASS + 6, 0);
  EXPECT_TRUE(OutBand(0, 6).IsOff());
  page->OnCommand(ids::IDC_BYPASS + 6, 0);
  EXPECT_TRUE(OutBand(0, 6).IsOff());
  EXPECT_TRUE(pagekit::Control<CXPButton>(*page, ids::IDC_BYPASS + 6).GetCheck());
}

// The graph's drags go through the output, which copies each step to the
// linked outputs as it is made: a band's frequency and gain, the high-pass.
TEST_F(OutputPage, GraphDragsReachTheLinkedOutputAsTheyAreMade) {
  ShowPage();
  LinkOutputs(0, 1);
  // 640 Hz puts band 4 alone under the pointer, so the drag picks that band.
  OutBand(0, 3).SetFreq(640, FALSE);  // alone under the pointer
  page->RefreshPage();
  const int unlinkedHighPass = Out(2).GetHighPass()->GetFreq();
  CFStatic& graph = pagekit::Control<CFStatic>(*page, ids::IDC_GRAPH);
  Data().ResetChangeStamps(0);
  // A drag with negative y raises the gain above the 0 dB code. Each step must reach linked output
  // 2 with stamp 1, while output 3's stamp stays 0.
  pagekit::DragOnGraph(graph, OutBand(0, 3), QPoint(40, -30));
  ASSERT_GT(OutBand(0, 3).GetGainCode(), 200);
  EXPECT_EQ(OutBand(1, 3).GetFreq(), OutBand(0, 3).GetFreq());
  EXPECT_EQ(OutBand(1, 3).GetGainCode(), OutBand(0, 3).GetGainCode());
  EXPECT_EQ(OutBand(1, 3).GetStamp(), 1);
  EXPECT_EQ(OutBand(2, 3).GetStamp(), 0) << "an unlinked output";

  pagekit::DragOnGraph(graph, *Out(0).GetHighPass(), QPoint(120, 0));
  ASSERT_GT(Out(0).GetHighPass()->GetFreq(), 20);
  EXPECT_EQ(Out(1).GetHighPass()->GetFreq(), Out(0).GetHighPass()->GetFreq());
  EXPECT_EQ(Out(2).GetHighPass()->GetFreq(), unlinkedHighPass);
}

TEST_F(OutputPage, AllBypassAsksAndNoLeavesEveryBandAsItWas) {
  // All ten bands of output 5 are set to 240, including bands 9 and 10, which its 8-band layout
  // hides.
  for (int b = 0; b < 10; ++b) OutBand(4, b).SetGainCode(240);
  Select(4);
  // The answer No is set before the command. The page must ask one yes/no question with the bypass
  // text and change no band.
  presenter.Answer(IDNO);
  page->OnCommand(ids::IDC_ALL_BYPASS, 0);
  ASSERT_EQ(presenter.Texts(), std::vector<std::string>{g_strBypassEqEN});
  EXPECT_EQ(presenter.Seen()[0].type & MB_TYPEMASK, MB_YESNO);
  for (int b = 0; b < 10; ++b) EXPECT_FALSE(OutBand(4, b).IsOff()) << b;
  EXPECT_FALSE(pagekit::Control<CXPButton>(*page, ids::IDC_ALL_BYPASS).GetCheck());

  presenter.Answer(IDYES);
  // Yes bypasses all ten bands, and the first band's field shows "0.0".
  page->OnCommand(ids::IDC_ALL_BYPASS, 0);
  // Bands 9 and 10, which output 5 does not show, are bypassed too.
  for (int b = 0; b < 10; ++b) EXPECT_TRUE(OutBand(4, b).IsBypass()) << b;
  EXPECT_TRUE(pagekit::Control<CXPButton>(*page, ids::IDC_ALL_BYPASS).GetCheck());
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT).GetWindowText(), "0.0");

  // With all bands bypassed, the same command asks the restore question instead; Yes brings 240
  // back on every band.
  presenter.Answer(IDYES);
  page->OnCommand(ids::IDC_ALL_BYPASS, 0);
  EXPECT_EQ(presenter.Texts().back(), g_strRestoreEqEN);
  for (int b = 0; b < 10; ++b) EXPECT_FALSE(OutBand(4, b).IsOff()) << b;
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_GAIN_SPIN).GetPos(), 240);
}

TEST_F(OutputPage, AllBypassOverFlatBandsStaysOnWithoutAQuestion) {
  // With every band at 0 dB, all-bypass is already on. Pressing it must ask nothing and leave it
  // on.
  Out(0).SetAllBypass(TRUE);
  page->RefreshPage();
  ASSERT_TRUE(pagekit::Control<CXPButton>(*page, ids::IDC_ALL_BYPASS).GetCheck());
  page->OnCommand(ids::IDC_ALL_BYPASS, 0);
  EXPECT_TRUE(presenter.Seen().empty());
  EXPECT_TRUE(pagekit::Control<CXPButton>(*page, ids::IDC_ALL_BYPASS).GetCheck());
  EXPECT_TRUE(Out(0).UpdateAllBypass());
}

TEST_F(OutputPage, NoToTheEqModeQuestionChangesNothing) {
  // Band 4 gets 300 so that a mode switch that reset the gains would show.
  OutBand(0, 3).SetGainCode(300);
  // No to the switch-to-GEQ question keeps mode 0, the PEQ layout, the unchecked button and the
  // band's 300.
  presenter.Answer(IDNO);
  page->OnCommand(ids::IDC_EQ_MODE, 0);
  EXPECT_EQ(presenter.Texts(), std::vector<std::string>{g_strToGeqEN});
  EXPECT_FALSE(pagekit::Control<CXPButton>(*page, ids::IDC_EQ_MODE).GetCheck());
  EXPECT_FALSE(page->IsGeqLayout());
  EXPECT_EQ(Out(0).GetEQMode(), 0);
  EXPECT_EQ(OutBand(0, 3).GetGainCode(), 300);
}

// ---- Master --------------------------------------------------------------------------------

TEST_F(OutputPage, MasterShowsTheWholeRangeAndAFaderMoveSwitchesItOn) {
  struct Case {
    int word;
    const char* text;
  } cases[] = {{60, "0dB"}, {66, "6dB"}, {20, "-40dB"}, {10, "-50dB"}, {0, "OFF"}};
  for (const Case& c : cases) {
    SetMasterLevel(c.word);
    page->RefreshMasterLevel();
    EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_MASTER_EDIT).GetWindowText(), c.text) << c.word;
    EXPECT_EQ(pagekit::Control<CBitmapSlider>(*page, ids::IDC_MASTER_FADER).GetValue(), c.word);
  }
  EXPECT_TRUE(presenter.Seen().empty());  // never "Set Pos Error!"
  SetMasterOn(FALSE);
  page->RefreshMasterLevel();
  EXPECT_FALSE(pagekit::Control<CBitButton>(*page, ids::IDC_MASTER_ON).GetCheck());
  // A fader drag while master is off sets the level from the pointer's pixel row, within 1 of 50,
  // and turns master on. 50 would show "-10dB".
  DragFaderTo(pagekit::Control<CBitmapSlider>(*page, ids::IDC_MASTER_FADER), 50);
  const int level = pagekit::Control<CBitmapSlider>(*page, ids::IDC_MASTER_FADER).GetValue();
  EXPECT_NEAR(level, 50, 1);  // the pointer's pixel row
  EXPECT_EQ(GetMasterLevel(), level);
  EXPECT_TRUE(GetMasterOn());
  EXPECT_TRUE(pagekit::Control<CBitButton>(*page, ids::IDC_MASTER_ON).GetCheck());
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_MASTER_EDIT).GetWindowText(), std::to_string(level - 60) + "dB");
}

// ---- Keys and focus ring -----------------------------------------------------------------------

TEST_F(OutputPage, TabAndReturnWalkThePagesOwnOrderAndSkipHiddenFields) {
  ShowPage();
  // FieldAfterKey reports the id that gets focus after the key is pressed in field `from`.
  auto fieldAfter = [&](int from, Qt::Key key) { return pagekit::FieldAfterKey(*page, from, key); };
  struct Move {
    int output;
    int from;
    Qt::Key key;
    int to;
  } moves[] = {
      {0, 5200, Qt::Key_Tab, 5201},    {0, 5209, Qt::Key_Tab, 4500},    {0, 4508, Qt::Key_Tab, 4509},
      {0, 4509, Qt::Key_Tab, 5000},    {0, 5009, Qt::Key_Tab, 1004},    {0, 1004, Qt::Key_Tab, 1005},
      {0, 1005, Qt::Key_Tab, 2572},    {0, 2572, Qt::Key_Tab, 5200},    {0, 5203, Qt::Key_Return, 4503},
      {0, 4503, Qt::Key_Return, 5003}, {0, 5003, Qt::Key_Return, 5204}, {0, 5009, Qt::Key_Return, 1004},
      {0, 5201, Qt::Key_Left, 5200},   {0, 5200, Qt::Key_Left, 2572},   {0, 2572, Qt::Key_Left, 1005},
      {4, 5207, Qt::Key_Tab, 4500},    {4, 4507, Qt::Key_Tab, 5000},    {4, 5007, Qt::Key_Tab, 1004},
      {4, 5000, Qt::Key_Left, 4507},
  };
  for (const Move& m : moves) {
    Select(m.output);
    EXPECT_EQ(fieldAfter(m.from, m.key), m.to) << "output " << m.output << " from " << m.from;
  }
  // A first band made a shelf drops its Q from the ring.
  Select(0);
  // The first band becomes a shelf without a Select, so RefreshChannel reloads the current output.
  OutBand(0, 0).SetPeqShelfType(CFilter::TYPE_LOW_SHELF);
  page->RefreshChannel();
  // With the shelf's Q field gone, Tab from 5209 goes to 4501. Return from 5200 goes to 5201 and
  // marks band 2's label.
  EXPECT_EQ(fieldAfter(5209, Qt::Key_Tab), 4501);
  EXPECT_EQ(fieldAfter(5200, Qt::Key_Return), 5201);
  EXPECT_EQ(page->HighlightedLabel(), &pagekit::Control<CFontStatic>(*page, ids::IDC_LABEL + 1));
}

TEST_F(OutputPage, EscapeNeverClosesThePage) {
  ShowPage();
  // Focus is put in the gain field's line edit, so Escape reaches the page through an edit as it
  // would for a user.
  ASSERT_TRUE(GiveFocus(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT).LineEdit()));
  SendKeyStroke(QApplication::focusWidget(), Qt::Key_Escape);
  PumpEvents();
  EXPECT_TRUE(page->isVisible());
  EXPECT_FALSE(page->IsEnded());
  // Escape only takes focus from the field; the page stays visible and not ended.
  EXPECT_FALSE(pagekit::Control<CNumEdit>(*page, ids::IDC_GAIN_EDIT).HasFocus());
}

// ---- Language ---------------------------------------------------------------------------------

TEST_F(OutputPage, TypeListsSpeakTheLanguageAndKeepTheirChoice) {
  // Item 2 of the high-pass type list is Butterworth.
  Choose(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE), 2);
  ASSERT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).GetWindowText(), "Butter_W");
  g_bChinese = 1;
  // Switching the language keeps item 2 selected but changes its text. The GEQ label button is
  // checked in Chinese and unchecked in English.
  page->SetLanguage();
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).GetCurSel(), 2);
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).GetWindowText(), "巴特沃斯");
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_LP_TYPE).GetListBox()->GetText(0), "宁克");
  EXPECT_TRUE(pagekit::Control<CBitButton>(*page, ids::IDC_GEQ_LABELS).GetCheck());
  g_bChinese = 0;
  page->SetLanguage();
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(*page, ids::IDC_HP_TYPE).GetWindowText(), "Butter_W");
  EXPECT_FALSE(pagekit::Control<CBitButton>(*page, ids::IDC_GEQ_LABELS).GetCheck());
}

// The page as a person sees it, with an edited EQ, in both languages and
// both band counts (KTV_SAVE_PAGE_PNG names the folder).
TEST_F(OutputPage, GalleryWhenAsked) {
  // The test runs only when KTV_SAVE_PAGE_PNG is set.
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_PAGE_PNG to a folder to save the pages";
  for (int out : {0, 4}) {
    OutBand(out, 1).SetGainCode(280);
    OutBand(out, 3).SetFreq(400, FALSE);
    OutBand(out, 3).SetGainCode(120);
    OutBand(out, 6).SetBwCode(40);
    OutBand(out, 6).SetGainCode(250);
    // Bands 2, 4 and 7 are edited and band 1 is a low shelf on outputs 1 and 5, so the curve, a
    // shelf and a narrow band all appear in the images.
    OutBand(out, 0).SetPeqShelfType(CFilter::TYPE_LOW_SHELF);
    Out(out).GetHighPass()->SetFreq(80, FALSE);
    Out(out).GetLowPass()->SetFreq(12000, FALSE);
  }
  // Output 5 in GEQ gives the gallery both layouts as well as both band counts.
  Out(4).SetEQMode(1);
  for (bool chinese : {false, true}) {
    for (int out : {0, 4}) {
      g_bChinese = chinese ? 1 : 0;
      page->SetLanguage();
      Select(out);
      page->RefreshPage();
      // Band 4's row is marked so the images also show a highlighted label.
      page->MarkBand(3);
      page->show();
      PumpEvents();
      // The name holds the output's 1-based number and the language, e.g. output_page_5_zh.png.
      const QString name = QString("output_page_%1_%2.png").arg(out + 1).arg(chinese ? "zh" : "en");
      // save returns false when the file cannot be written, e.g. when the folder does not exist.
      EXPECT_TRUE(RenderWidget(page.get()).save(QDir(folder).filePath(name)));
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
