// The band-row component on its own, configured as the input page uses it:
// a template of 31 rows of which 15 are loaded, laid out and walked by the
// keys, the bands of music input 1 behind them. What each edit writes into
// the band and tells the after-edit hook, the PEQ and GEQ layouts, the key
// ring in both layouts, the graph's drag, and the layout rules as values.
#include "PageTestKit.h"

#include "controls/ControlServices.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "pages/BandRows.h"
#include "platform/Messages.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/ResourceScript.h"

#include <QApplication>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using pagekit::DragFaderTo;
using pagekit::TypeInto;

// The id under which RowsTemplate registers the dialog; SetUp's Create asks for this same id, so
// the two must stay equal.
constexpr int kDialog = 60733;
constexpr int kRows = 31;
constexpr int kUsed = 15;
// The horizontal step between rows. Row r sits at x = 10 + 28 * min(r, 14), so row 3 is at 94, and
// row 14 and every hidden row share x = 402.
constexpr int kPitch = 28;
// The first id of each control column; a row's control is base + row. The bases lie 50 apart, so
// 31 rows never run into the next column's ids.
const BandRowIds kIds = {3500, 3550, 3700, 3600, 3750, 3650, 3800, 3850, 3900};
// The fader channels of the first, middle and last row, in that order, as Channel picks them in
// the layout test.
const BandFaderChannels kPeq = {615, 610, 616};
const BandFaderChannels kGeq = {616, 614, 615};

// The rows' template, as the input page's lays them out: rows 1-15 in one
// line, rows 16-31 hidden under the last one.
std::string RowsTemplate() {
  std::string controls;
  // Appends one control object to the JSON array. The comma goes before every object but the
  // first.
  const auto control = [&](int id, const char* cls, int x, int y, int w, int h, bool hidden) {
    if (!controls.empty()) controls += ",";
    controls += "{\"id\": " + std::to_string(id) + ", \"class\": \"" + cls + "\", \"rect\": [" + std::to_string(x) +
                ", " + std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h) +
                "], \"hidden\": " + (hidden ? "true" : "false") + "}";
  };
  for (int r = 0; r < kRows; ++r) {
    const bool hidden = r >= kUsed;
    const int x = 10 + kPitch * std::min(r, kUsed - 1);
    control(kIds.label + r, "CFontStatic", x, 10, 26, 16, hidden);
    control(kIds.freqEdit + r, "CNumEdit", x, 30, 26, 16, hidden);
    // Spins are always hidden: 1 px wide, at the right edge of their edit (x + 25). The tests
    // reach them through OnCommand or their position.
    control(kIds.freqSpin + r, "CNumSpin", x + 25, 30, 1, 16, true);
    control(kIds.qEdit + r, "CNumEdit", x, 50, 26, 16, hidden);
    control(kIds.qSpin + r, "CNumSpin", x + 25, 50, 1, 16, true);
    control(kIds.gainEdit + r, "CNumEdit", x, 70, 26, 16, hidden);
    control(kIds.gainSpin + r, "CNumSpin", x + 25, 70, 1, 16, true);
    control(kIds.fader + r, "CBitmapSlider", x, 90, 26, 170, hidden);
    control(kIds.bypass + r, "CXPButton", x, 320, 26, 16, hidden);
  }
  // Wraps the controls into a one-dialog script that SetUpTestSuite merges into the resource
  // script.
  return "{\"dialogs\": [{\"id\": " + std::to_string(kDialog) +
         ", \"name\": \"BAND_ROWS_TEST\", \"size\": [460, 340], \"controls\": [" + controls + "]}]}";
}

// Mirrors the input page: 31 template rows, 15 used, and the PEQ and GEQ channel triples above.
BandRowsConfig InputLikeConfig() {
  BandRowsConfig config;
  config.ids = kIds;
  config.templateRows = kRows;
  config.usedRows = kUsed;
  config.look.peqChannels = kPeq;
  config.look.geqChannels = kGeq;
  config.look.thumb = 611;
  config.look.thumbActive = 613;
  config.look.faderLeftFirst = 0;
  config.look.faderLeftOthers = 15;
  config.look.label = RGB(0xd8, 0xde, 0xe9);
  config.look.labelHighlight = RGB(0xff, 0x40, 0x40);
  config.look.editLimit = 5;
  return config;
}

// A page holding nothing but the rows, routing their notices as a page does.
class CRowsPage : public CDialogWindow {
public:
  // The rows are built from the config before Create, so Bind in DoDataExchange finds them ready.
  CRowsPage() : CDialogWindow(kDialog, nullptr), bands(InputLikeConfig()) {}
  CBandRows bands;
  // One entry per after-edit hook call, kept in order. The tests clear it before they act, so it
  // holds only what one action caused.
  std::vector<std::pair<int, CBandRows::Edit>> edits;

  // The rows see each command first; the dialog's own handling runs only when they do not claim
  // it.
  bool OnCommand(int id, UINT code) override { return bands.OnCommand(id, code) || CDialogWindow::OnCommand(id, code); }

protected:
  void DoDataExchange() override { bands.Bind(*this); }
  BOOL OnInitDialog() override {
    CDialogWindow::OnInitDialog();
    // The hook is installed after Init, so nothing Init causes lands in `edits`.
    bands.Init(nullptr);
    bands.SetAfterEdit([this](int row, CBandRows::Edit what) { edits.emplace_back(row, what); });
    return TRUE;
  }
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // A message the rows handle ends here with 0 and never reaches the dialog.
    if (bands.OnMessage(msg, wParam, lParam)) return 0;
    return CDialogWindow::OnMessage(msg, wParam, lParam);
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // Each key reaches the rows before the dialog's own translation. A key they take skips that
    // translation, which is how Tab, Return and the arrows walk the ring.
    if (bands.PreTranslateKey(*pMsg)) return FALSE;
    return CDialogWindow::PreTranslateMessage(pMsg);
  }
};

class BandRows : public QtFixture {
protected:
  // Merges the rows' template once for the suite, before any SetUp creates the page from it.
  static void SetUpTestSuite() {
    QtFixture::SetUpTestSuite();
    std::string error;
    ASSERT_TRUE(CResourceScript::Instance().MergeJson(QByteArray::fromStdString(RowsTemplate()), &error, "band-rows"))
        << error;
  }
  void SetUp() override {
    InstallControlServices();
    g_bChinese = 0;
    page = std::make_unique<CRowsPage>();
    ASSERT_TRUE(page->Create(kDialog, nullptr));
    // The accessor must be set before Load, which reads row r's band through it: band r of music
    // input 1.
    page->bands.SetBandAccessor([this](int row) { return Input().GetEQBand(row); });
    Load(false);
  }
  void TearDown() override {
    // Detaches all 31 bands while the page and its controls still exist, undoing links such as the
    // fader a band reports through GetSlider.
    for (int b = 0; b < kRows; ++b) page->bands.DetachFrom(Input().GetEQBand(b));
    page.reset();
  }

  CMusic_InData& Input() { return *doc.GetKTVData().GetMusicData(0); }
  CFilter& Band(int b) { return *Input().GetEQBand(b); }
  CBandRow& Row(int r) { return page->bands.Row(r); }
  // Visibility relative to the page, so the answer holds even when the page itself is not on
  // screen.
  bool Shown(QWidget& w) const { return w.isVisibleTo(page.get()); }
  // Loads the used rows, then lays them out as GEQ (true) or PEQ (false).
  void Load(bool geq) {
    page->bands.LoadRows(kUsed);
    page->bands.ApplyLayout(kUsed, geq);
  }
  int FieldAfter(int from, Qt::Key key) { return pagekit::FieldAfterKey(*page, from, key); }

  // Each test gets its own document, so the bands start from their defaults.
  CQRB517Doc doc;
  std::unique_ptr<CRowsPage> page;
};

// ---- The layout rules, as values ------------------------------------------------------------

TEST(BandRowLayout, WhatShowsByRowLayoutAndShelf) {
  // Rows 0..shown-1 show. Row 8 of 8 and row -1 show nothing, qHidden hides only the Q, and GEQ
  // hides frequency and Q.
  struct Case {
    int row;
    int shown;
    bool geq;
    bool qHidden;
    BandRowShown expected;  // label, bypass, freq, q, gain, fader
  } cases[] = {
      {0, 10, false, false, {true, true, true, true, true, true}},
      {9, 10, false, true, {true, true, true, false, true, true}},
      {3, 10, true, false, {true, true, false, false, true, true}},
      {8, 8, false, false, {false, false, false, false, false, false}},
      {-1, 8, false, false, {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CBandRowLayout::Shown(c.row, c.shown, c.geq, c.qHidden), c.expected) << "row " << c.row;
  }
}

TEST(BandRowLayout, GeqGainTakesTheFrequencyPlaceAndTheFaderStartsAtTheQRow) {
  // PEQ rectangles in the order frequency, Q, gain, fader.
  const BandRowRects peq = {QRect(10, 30, 26, 16), QRect(10, 50, 26, 16), QRect(10, 70, 26, 16),
                            QRect(12, 90, 26, 170)};
  EXPECT_EQ(CBandRowLayout::GainRect(peq, false), peq.gain);
  EXPECT_EQ(CBandRowLayout::GainRect(peq, true), peq.freq);
  EXPECT_EQ(CBandRowLayout::FaderTopLeft(peq, false), QPoint(12, 90));
  // In GEQ the fader keeps its x and rises to the Q's top: (12, 90) becomes (12, 50).
  EXPECT_EQ(CBandRowLayout::FaderTopLeft(peq, true), QPoint(12, 50));
  const BandFaderChannels channels = {624, 623, 625};
  // Row 0 takes the first channel, row shown-1 (14) the last, and every row between them the
  // middle one.
  EXPECT_EQ(CBandRowLayout::Channel(channels, 0, 15), 624u);
  EXPECT_EQ(CBandRowLayout::Channel(channels, 7, 15), 623u);
  EXPECT_EQ(CBandRowLayout::Channel(channels, 14, 15), 625u);
}

// ---- Refresh ------------------------------------------------------------------------------------

// The rows past the used ones never show: they are made when something
// asks for one, then bound as the template has them (hidden, in place).
TEST_F(BandRows, RowsPastTheUsedOnesAreMadeOnlyWhenAskedFor) {
  EXPECT_NE(page->GetDlgItem(kIds.gainEdit + kUsed - 1), nullptr);
  // No row at or past kUsed exists until Row(r) asks for it.
  for (int r = kUsed; r < kRows; ++r) EXPECT_EQ(page->GetDlgItem(kIds.gainEdit + r), nullptr) << r;
  CBandRow& late = Row(20);
  EXPECT_EQ(page->GetDlgItem(kIds.gainEdit + 20), &late.gain);
  EXPECT_EQ(page->GetDlgItem(kIds.fader + 20), &late.fader);
  EXPECT_FALSE(Shown(late.gain));
  EXPECT_EQ(late.peq.gain, late.gain.geometry()) << "its template place is noted";
  EXPECT_EQ(&Row(20), &late) << "made once";
  // Asking for row 20 makes row 20 alone; row 21 is still absent.
  EXPECT_EQ(page->GetDlgItem(kIds.gainEdit + 21), nullptr);
}

TEST_F(BandRows, LoadsTheUsedRowsOnlyAndAClickOnALoadedFieldChangesNothing) {
  Band(2).SetFreq(640, FALSE);
  Band(2).SetBwCode(95);
  Band(2).SetGainCode(260);
  Band(20).SetGainCode(300);
  // Clears the change stamps, so any stamp seen later comes from the clicks below.
  doc.GetKTVData().ResetChangeStamps(0);
  Load(false);
  EXPECT_EQ(Row(2).freq.GetWindowText(), "640");
  EXPECT_EQ(Row(2).qSpin.GetPos(), 95);
  // Code 260 shows as (260 - 200) / 10 = "6.0".
  EXPECT_EQ(Row(2).gain.GetWindowText(), "6.0");
  EXPECT_EQ(Row(2).fader.GetValue(), 260);
  EXPECT_FALSE(Row(2).bypass.GetCheck());
  // Row 3 was left at its default code 200, which is 0 dB.
  EXPECT_TRUE(Row(3).bypass.GetCheck()) << "a band at exactly 0 dB shows as bypassed";
  EXPECT_EQ(Band(2).GetSlider(), &Row(2).fader);
  EXPECT_EQ(Band(20).GetSlider(), nullptr) << "rows past the used ones are neither linked nor loaded";
  EXPECT_NE(Row(20).gainSpin.GetPos(), 300);
  for (int r = kUsed; r < kRows; ++r) EXPECT_FALSE(Shown(Row(r).gain)) << r;

  for (int r = 0; r < kUsed; ++r) {
    // Notification 0 is what a click into a field sends. The loaded values are unchanged, so no
    // band is stamped and the hook stays silent.
    for (int base : {kIds.freqEdit, kIds.qEdit, kIds.gainEdit}) page->OnCommand(base + r, 0);
  }
  for (int b = 0; b < kRows; ++b) EXPECT_EQ(Band(b).GetStamp(), 0) << b;
  EXPECT_TRUE(page->edits.empty());
}

// ---- Edits --------------------------------------------------------------------------------------

TEST_F(BandRows, EachEditGoesIntoTheBandAndTheHookHearsOnlyWhatChanged) {
  ASSERT_TRUE(ShowActive(page.get()));
  using Edit = CBandRows::Edit;
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::function<bool()> band;
    std::vector<std::pair<int, Edit>> heard;
  } cases[] = {
      {"typed frequency",
       [&] { TypeInto(Row(4).freq, "700"); },
       [&] { return Band(4).GetFreq() == 700; },
       {{4, Edit::Freq}}},
      {"the same frequency again",
       [&] { page->OnCommand(kIds.freqSpin + 4, 0); },
       [&] { return Band(4).GetFreq() == 700; },
       {}},
      {"typed Q", [&] { TypeInto(Row(5).q, "2"); }, [&] { return Band(5).GetBwCode() != 112; }, {{5, Edit::Q}}},
      {"typed gain",
       [&] { TypeInto(Row(6).gain, "-4.5"); },
       [&] { return Band(6).GetGainCode() == 155 && Row(6).fader.GetValue() == 155; },
       {{6, Edit::Gain}}},
      {"fader drag",
       [&] { DragFaderTo(Row(7).fader, 300); },
       [&] { return Band(7).GetGainCode() >= 299 && Band(7).GetGainCode() <= 301; },
       {{7, Edit::Gain}}},
      {"bypass",
       [&] { SendClick(&Row(6).bypass, QPoint(5, 5)); },
       [&] { return Band(6).IsOff() && Row(6).gain.GetWindowText() == "0.0"; },
       {{6, Edit::Bypass}}},
      {"bypass cleared: the band's own gain again",
       [&] { SendClick(&Row(6).bypass, QPoint(5, 5)); },
       [&] { return !Band(6).IsOff() && Row(6).gainSpin.GetPos() == 155; },
       {{6, Edit::Bypass}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page->edits.clear();
    c.edit();
    PumpEvents();
    EXPECT_TRUE(c.band());
    // Typing ends with Return, which moves on; the hook heard the edit first.
    ASSERT_GE(page->edits.size(), c.heard.size());
    // Only the first entries are compared; Return then moves the focus, which may add more.
    const std::vector<std::pair<int, Edit>> first(page->edits.begin(), page->edits.begin() + c.heard.size());
    EXPECT_EQ(first, c.heard);
  }
}

TEST_F(BandRows, BypassOfAFlatBandKeepsItOffAndTheActiveFieldIsTheGain) {
  // Code 200 is 0 dB, a flat band.
  ASSERT_EQ(Band(1).GetGainCode(), 200);
  page->OnCommand(kIds.bypass + 1, 0);
  EXPECT_TRUE(Band(1).IsOff());
  page->OnCommand(kIds.bypass + 1, 0);
  // A second bypass command cannot turn a flat band on.
  EXPECT_TRUE(Band(1).IsOff()) << "a band at 0 dB stays off whatever is asked";
  EXPECT_TRUE(Row(1).bypass.GetCheck());
  EXPECT_EQ(page->bands.ActiveEdit(), &Row(1).gain);
  EXPECT_EQ(page->bands.HighlightedLabel(), &Row(1).label);
}

TEST_F(BandRows, AGraphDragReloadsItsRowAndMarksItsGain) {
  Band(9).SetFreq(3000, FALSE);
  Band(9).SetGainCode(250);
  page->edits.clear();
  // Acts as the graph does after a drag: row 9 reloads from its band and the hook hears Whole.
  page->bands.OnGraphBandChanged(9);
  EXPECT_EQ(Row(9).freq.GetWindowText(), "3000");
  EXPECT_EQ(Row(9).fader.GetValue(), 250);
  EXPECT_EQ(page->edits, (std::vector<std::pair<int, CBandRows::Edit>>{{9, CBandRows::Edit::Whole}}));
  EXPECT_EQ(page->bands.ActiveEdit(), &Row(9).gain);
  EXPECT_EQ(page->bands.HighlightedLabel(), &Row(9).label);
  // There is no row 31 (rows run 0..30), so the hook hears nothing more.
  page->bands.OnGraphBandChanged(31);  // a cut filter: no row
  EXPECT_EQ(page->edits.size(), 1u);
}

// ---- Layouts ------------------------------------------------------------------------------------

TEST_F(BandRows, GeqMovesGainAndFaderAndPeqPutsEverythingBack) {
  // The PEQ geometry is saved so the return to PEQ can be checked against it.
  std::vector<QRect> gain, fader;
  for (int r = 0; r < kUsed; ++r) {
    gain.push_back(Row(r).gain.geometry());
    fader.push_back(Row(r).fader.geometry());
  }
  Load(true);
  for (int r = 0; r < kUsed; ++r) {
    SCOPED_TRACE(r);
    EXPECT_FALSE(Shown(Row(r).freq));
    EXPECT_FALSE(Shown(Row(r).q));
    EXPECT_TRUE(Shown(Row(r).gain));
    EXPECT_EQ(Row(r).gain.geometry(), Row(r).peq.freq);
    EXPECT_EQ(Row(r).fader.pos(), QPoint(Row(r).peq.fader.x(), Row(r).peq.q.y()));
    EXPECT_EQ(Row(r).channel, r == 0 ? kGeq.first : r == kUsed - 1 ? kGeq.last : kGeq.middle);
  }
  Load(false);
  for (int r = 0; r < kUsed; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(Shown(Row(r).freq));
    EXPECT_TRUE(Shown(Row(r).q));
    EXPECT_EQ(Row(r).gain.geometry(), gain[static_cast<size_t>(r)]);
    EXPECT_EQ(Row(r).fader.pos(), fader[static_cast<size_t>(r)].topLeft());
    EXPECT_EQ(Row(r).channel, r == 0 ? kPeq.first : r == kUsed - 1 ? kPeq.last : kPeq.middle);
  }
}

// ---- Keys ---------------------------------------------------------------------------------------

TEST_F(BandRows, TheKeysWalkTheRingInPeqAndStayOnTheGainsInGeq) {
  ASSERT_TRUE(ShowActive(page.get()));
  // In PEQ the ring runs through the frequency row (0..14), then Q, then gain, then back to
  // frequency 0; Left runs it backwards. Return goes down a column, then on to the next row's
  // frequency.
  const int f = kIds.freqEdit, q = kIds.qEdit, g = kIds.gainEdit;
  struct Move {
    bool geq;
    int from;
    Qt::Key key;
    int to;
  } moves[] = {
      {false, f + 0, Qt::Key_Tab, f + 1},     {false, f + 14, Qt::Key_Tab, q + 0},
      {false, g + 14, Qt::Key_Tab, f + 0},    {false, f + 0, Qt::Key_Left, g + 14},
      {false, q + 0, Qt::Key_Left, f + 14},   {false, f + 3, Qt::Key_Return, q + 3},
      {false, q + 3, Qt::Key_Return, g + 3},  {false, g + 3, Qt::Key_Return, f + 4},
      {false, g + 14, Qt::Key_Return, f + 0}, {true, g + 0, Qt::Key_Tab, g + 1},
      {true, g + 14, Qt::Key_Right, g + 0},   {true, g + 0, Qt::Key_Left, g + 14},
      {true, g + 5, Qt::Key_Return, g + 6},   {true, g + 14, Qt::Key_Return, g + 0},
  };
  for (const Move& m : moves) {
    // Each move sets its own layout first, because the ring differs between PEQ and GEQ.
    Load(m.geq);
    EXPECT_EQ(FieldAfter(m.from, m.key), m.to) << (m.geq ? "GEQ" : "PEQ") << " from " << m.from;
  }
  // The field the keys reach marks its band.
  Load(false);
  EXPECT_EQ(FieldAfter(q + 6, Qt::Key_Right), q + 7);
  EXPECT_EQ(page->bands.HighlightedLabel(), &Row(7).label);
  // A Q hidden by the page is never a stop.
  page->bands.ApplyLayout(kUsed, false, [](int row) { return row == 0; });
  EXPECT_EQ(FieldAfter(f + 14, Qt::Key_Tab), q + 1);
}

// Escape takes the focus off the field; the page stays shown.
TEST_F(BandRows, EscapeGivesThePageTheFocus) {
  ASSERT_TRUE(ShowActive(page.get()));
  ASSERT_TRUE(GiveFocus(Row(2).gain.LineEdit()));
  SendKeyStroke(QApplication::focusWidget(), Qt::Key_Escape);
  PumpEvents();
  EXPECT_FALSE(Row(2).gain.HasFocus());
  EXPECT_TRUE(page->isVisible());
}

}  // namespace

}  // namespace KTV_SUITE_ID
