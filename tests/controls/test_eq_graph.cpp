// The EQ response graph on a real model root, driven by mouse events as the
// pointer would give them. The graph is 640 x 260, so its plot is
// (40, 10) - (630, 240): W = 590, H = 230.
#include "support/ModelFakeFader.h"
#include "support/ModelRootFrames.h"
#include "support/QtContrast.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"

#include "controls/CFStatic.h"
#include "controls/EqGraphLayout.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "model/Units.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "platform/qt/ImageStore.h"

#include <QDir>

#include <cstdlib>
#include <optional>

namespace KTV_SUITE_ID {

namespace {

// Size of the graph widget; the plot inside it is offset 40 pixels from the left and 10 from the
// top.
constexpr int kWidth = 640;
constexpr int kHeight = 260;
constexpr int W = 590;
constexpr int H = 230;
// Output notices carry this value plus the output index as lParam; music notices carry the bare
// index.
constexpr int kOutputCode = 768;

// FreqToX and DbToY give plot-relative positions; adding the plot's left (40) and top (10) turns
// them into widget coordinates for mouse events.
int ClientX(int hz) { return FreqToX(hz, W) + 40; }
int ClientY(double dB) { return DbToY(dB, H) + 10; }
QPoint Q(CPoint p) { return QPoint(p.x, p.y); }

// SetUp and TearDown reset the shared globals (application mode, other curves shown, left/right
// link, language), because each test changes them and later tests read them.
class EqGraph : public QtFixture {
protected:
  void SetUp() override {
    g_nAppMode = 1;
    g_bShowOtherCurves = TRUE;
    g_bLinkLR = 0;
    graph.resize(kWidth, kHeight);
    graph.SetNotifyWnd(&page);
  }
  void TearDown() override {
    g_nAppMode = 1;
    g_bShowOtherCurves = TRUE;
    g_bLinkLR = 0;
    g_bChinese = 0;
  }

  void ShowOutput(int i) {
    // Outputs are attached and drawn in mode 4; ShowMusic uses mode 3 for music inputs.
    graph.Attach(&world.Data(), 4);
    graph.ShowOutputChannel(i);
    graph.SetDrawMode(4);
  }
  void ShowMusic(int i) {
    graph.Attach(&world.Data(), 3);
    graph.ShowMusicChannel(i);
    graph.SetDrawMode(3);
  }
  // Elements 0 to 30 are EQ bands; 31 is the high-pass and 32 the low-pass, as the cut-filter
  // tests use them.
  CFilter* OutBand(int out, int element) { return world.Data().GetOutData(out)->GetEQ().GetAt(element); }
  CFilter* MusicBand(int in, int element) { return world.Data().GetMusicData(in)->GetEQ().GetAt(element); }

  // Hover over a handle (the hit-test picks it), press, move, release.
  void Drag(CPoint from, QPoint to) {
    // The hover comes first because the hit test on a move picks the handle that the press then
    // grabs.
    SendMouseMove(&graph, Q(from));
    SendMousePress(&graph, Q(from));
    SendMouseMove(&graph, to, Qt::LeftButton);
    SendMouseRelease(&graph, to);
  }
  // Delivers one notice-timer tick by hand and fails if that timer is not running.
  void Tick() { ASSERT_TRUE(DeliverTimer(graph, CFStatic::TIMER_NOTICE)); }
  // Output 1's graph as drawn.
  QImage DrawnFirstOutput() {
    ShowOutput(0);
    graph.Redraw(-1);
    return RenderWidget(&graph);
  }
  size_t Notices() const { return page.Count(WM_EQGRAPH_CHANGED); }

  // Manual timers are built before the graph and outlive it, so the graph's timer only ticks when
  // Tick is called; resetting them switches to real timers.
  std::optional<ManualTimers> timers{std::in_place};  // ticks come from the test
  ModelRootWorld world;
  CRecordingTarget page;
  CFStatic graph;
};

// ---- Dragging -------------------------------------------------------------------

TEST_F(EqGraph, DraggingAPeakBandTakesTheValuesUnderThePointerAndStampsIt) {
  // Going online lets DrainToIdle return the frames that the edit produces.
  world.LoadCurrentAndGoOnline();
  // The loaded image has every band at one frequency; spread them out again.
  for (int i = 0; i <= 30; ++i) OutBand(0, i)->SetFreq(CKTVEQ::s_anTableB[i], FALSE);
  ShowOutput(0);
  CFilter* band = OutBand(0, 5);  // 1000 Hz, flat
  ASSERT_EQ(band->GetFreq(), 1000);
  const QPoint target(ClientX(2000), ClientY(6.0));
  Drag(band->GetCenterHandle().CenterPoint(), target);
  // The pointer column maps back to a nearby frequency, not exactly 2000 Hz, so the expected value
  // goes through the same round trip.
  EXPECT_EQ(band->GetFreq(), XToFreq(FreqToX(2000, W), W));
  EXPECT_EQ(band->GetGainCode(), 259);  // the row's own gain: 12 - 58 * 24 / 230 = 5.9 dB
  EXPECT_EQ(band->GetStamp(), 1);
  EXPECT_EQ(Q(band->GetCenterHandle().CenterPoint()), target);
  EXPECT_EQ(graph.GetSelectedFilter(), band);
  EXPECT_EQ(graph.GetBandIndex(), 5);
  // The sync pass finds the edit: the next frames carry band 5 of output 0.
  bool sent = false;
  // Every frame up to idle is checked; one that carries output 0, band 5 is enough.
  for (const ModelRootFrame& f : world.DrainToIdle()) sent |= f.IsItem(RECORD_TYPE_OUTPUT, 0, 5);
  EXPECT_TRUE(sent);
}

TEST_F(EqGraph, DraggingBeyondTheGraphClampsAndKeepsDraggingUntilRelease) {
  ShowOutput(0);
  CFilter* band = OutBand(0, 5);
  CModelFakeFader fader;
  band->SetSlider(&fader);
  const CPoint centre = band->GetCenterHandle().CenterPoint();
  // Band 5 starts flat at 1000 Hz, so its handle sits on the 0-dB row.
  ASSERT_EQ(centre, CPoint(ClientX(1000), ClientY(0.0)));
  SendMouseMove(&graph, Q(centre));
  SendMousePress(&graph, Q(centre));
  // Client x 236 is plot x 196; y -400 lies far above the plot, so the gain clamps at code 320,
  // its top.
  SendMouseMove(&graph, QPoint(236, -400), Qt::LeftButton);
  EXPECT_EQ(band->GetFreq(), XToFreq(196, W));
  EXPECT_EQ(band->GetGainCode(), 320);
  // The attached fader receives each clamped gain code as the drag goes on.
  EXPECT_EQ(fader.values.back(), 320);
  // Far down-left clamps to 20 Hz and gain code 80, the bottom of the range.
  SendMouseMove(&graph, QPoint(-300, 900), Qt::LeftButton);
  EXPECT_EQ(band->GetFreq(), 20);
  EXPECT_EQ(band->GetGainCode(), 80);
  // On the 0-dB row gain code 200 is expected, while far right clamps the frequency to 20000 Hz.
  SendMouseMove(&graph, QPoint(5000, ClientY(0.0)), Qt::LeftButton);
  EXPECT_EQ(band->GetFreq(), 20000);
  EXPECT_EQ(band->GetGainCode(), 200);
  SendMouseRelease(&graph, QPoint(5000, ClientY(0.0)));
  // Released: further moves drag nothing.
  SendMouseMove(&graph, QPoint(ClientX(100), ClientY(3.0)));
  EXPECT_EQ(band->GetFreq(), 20000);
  EXPECT_FALSE(band->IsDragging(CFilter::HANDLE_CENTER));
}

TEST_F(EqGraph, BandwidthEdgesOfAPeakBandWidenAndNarrowIt) {
  ShowOutput(0);
  CFilter* band = OutBand(0, 5);
  // A non-zero gain gives the peak band a visible shape and bandwidth handles.
  band->SetGainCode(260);
  graph.Redraw(-1);
  // Select the band by its centre, then take its high edge one octave out.
  SendMouseMove(&graph, Q(band->GetCenterHandle().CenterPoint()));
  const CPoint edge = band->GetHighEdgeHandle().CenterPoint();
  SendMouseMove(&graph, Q(edge));
  SendMousePress(&graph, Q(edge));
  SendMouseMove(&graph, QPoint(ClientX(2000), edge.y), Qt::LeftButton);
  SendMouseRelease(&graph, QPoint(ClientX(2000), edge.y));
  // The edges lie symmetrically in octaves around 1000 Hz, so the width is twice the octave
  // distance to the dragged edge: about 2 octaves for an edge near 2000 Hz.
  const double fx = XToFreq(ClientX(2000) - 40, W);
  EXPECT_EQ(band->GetBwCode(), OctavesToBwCode(2.0 * std::log2(fx / 1000.0)));
  EXPECT_FALSE(band->IsDragging(CFilter::HANDLE_HIGH_EDGE));
}

// Where a band shows no bandwidth handles, none respond: a press there
// neither changes the bandwidth nor takes another band.
TEST_F(EqGraph, HiddenBandwidthHandlesDoNotRespond) {
  ShowOutput(0);
  for (int code : {1, 3}) {  // low shelf, high shelf
    CFilter* band = OutBand(0, 5);
    band->SetTypeAndSlope(code);
    band->SetGainCode(260);
    // Kept so the check after the drag can prove the bandwidth did not change.
    const int bw = band->GetBwCode();
    graph.Redraw(-1);
    SendMouseMove(&graph, Q(band->GetCenterHandle().CenterPoint()));
    const CPoint edge = band->GetLowEdgeHandle().CenterPoint();
    SendMouseMove(&graph, Q(edge));
    // Over a hidden edge handle the graph reports no handle and shows the plain arrow.
    EXPECT_FALSE(graph.IsOverHandle()) << code;
    EXPECT_EQ(graph.cursor().shape(), Qt::ArrowCursor) << code;
    SendMousePress(&graph, Q(edge));
    SendMouseMove(&graph, QPoint(edge.x - 80, edge.y), Qt::LeftButton);
    SendMouseRelease(&graph, QPoint(edge.x - 80, edge.y));
    EXPECT_EQ(band->GetBwCode(), bw) << code;
  }
}

TEST_F(EqGraph, CutFilterDragsFollowTheirRules) {
  ShowOutput(0);
  CFilter* hp = OutBand(0, 31);
  CFilter* lp = OutBand(0, 32);
  hp->SetFreq(100, FALSE);
  lp->SetFreq(5000, FALSE);
  graph.Redraw(-1);
  // The high-pass cannot pass the low-pass.
  Drag(hp->GetCenterHandle().CenterPoint(), QPoint(ClientX(12000), hp->GetCenterHandle().CenterPoint().y));
  EXPECT_EQ(hp->GetFreq(), 5000);
  // The low-pass cannot pass the high-pass.
  Drag(lp->GetCenterHandle().CenterPoint(), QPoint(ClientX(40), lp->GetCenterHandle().CenterPoint().y));
  EXPECT_EQ(lp->GetFreq(), 5000);
  // Far left switches the high-pass off (20 Hz).
  hp->SetFreq(300, FALSE);
  graph.Redraw(-1);
  // Dragging to x -50 clamps to the lowest frequency, 20 Hz.
  Drag(hp->GetCenterHandle().CenterPoint(), QPoint(-50, 0));
  EXPECT_EQ(hp->GetFreq(), 20);

  // A tweeter output keeps its high-pass at 1000 Hz or above.
  ASSERT_TRUE(SpkRoleAssign(1, 7));
  world.Data().GetOutData(1)->SetSpeakerType(7);
  graph.ShowOutputChannel(1);
  CFilter* tweeterHp = OutBand(1, 31);
  ASSERT_EQ(tweeterHp->GetCutRange(), 11);
  tweeterHp->SetFreq(3000, FALSE);
  graph.Redraw(-1);
  const CPoint marker = tweeterHp->GetCenterHandle().CenterPoint();
  // A drag toward 500 Hz stops at 1000 Hz.
  Drag(marker, QPoint(ClientX(500), marker.y));
  EXPECT_EQ(tweeterHp->GetFreq(), 1000);
}

TEST_F(EqGraph, LeavingAMarkerWithoutDraggingDropsTheSelection) {
  ShowOutput(0);
  CFilter* hp = OutBand(0, 31);
  hp->SetFreq(300, FALSE);
  graph.Redraw(-1);
  SendMouseMove(&graph, Q(hp->GetCenterHandle().CenterPoint()));
  EXPECT_EQ(graph.GetSelectedFilter(), hp);
  EXPECT_EQ(graph.GetBandIndex(), 31);
  // A move to an empty spot at 300 Hz, +9 dB, with no button held, clears the selection.
  SendMouseMove(&graph, QPoint(ClientX(300), ClientY(9.0)));
  EXPECT_EQ(graph.GetSelectedFilter(), nullptr);
}

// ---- What the mouse can pick ----------------------------------------------------------

TEST_F(EqGraph, EachGraphPicksOnlyTheBandsItNumbers) {
  // Every band on its own frequency, so no two handles overlap.
  auto spread = [](CKTVEQ& eq) {
    // Element i sits at 20 x 2^(i / 3.1) Hz, from 20 Hz up to about 16.4 kHz, so no two handles
    // overlap.
    for (int i = 0; i <= 30; ++i) eq.GetAt(i)->SetFreq(static_cast<int>(20 * std::pow(2.0, i / 3.1)), FALSE);
  };
  struct PickCase {
    const char* name;
    bool music;
    int channel;
    int element;
    bool picked;
  } cases[] = {
      {"output 1 band 10", false, 0, 9, true},   {"output 1 band 11", false, 0, 10, false},
      {"output 5 band 8", false, 4, 7, true},    {"output 5 band 9", false, 4, 8, false},
      {"output 6 band 10", false, 5, 9, false},  {"output 6 high-pass", false, 5, 31, true},
      {"output 5 low-pass", false, 4, 32, true}, {"music band 15", true, 2, 14, true},
      {"music band 16", true, 2, 15, false},     {"music high-pass", true, 2, 31, false},
      {"music low-pass", true, 2, 32, false},
  };
  // Per case, as the table expects: output 1 picks up to element 9, output 5 up to 7, and output 6
  // no bands at all. Outputs 5 and 6 still pick their cut filters. Music input 3 picks up to
  // element 14 and neither cut filter.
  for (const PickCase& c : cases) {
    CKTVEQ& eq = c.music ? world.Data().GetMusicData(c.channel)->GetEQ() : world.Data().GetOutData(c.channel)->GetEQ();
    spread(eq);
    if (c.music)
      ShowMusic(c.channel);
    else
      ShowOutput(c.channel);
    CFilter* f = eq.GetAt(c.element);
    // The low-pass is moved to 12000 Hz; every other element keeps its spread frequency.
    f->SetFreq(c.element == 32 ? 12000 : f->GetFreq(), FALSE);
    graph.Redraw(-1);
    SendMouseMove(&graph, Q(f->GetCenterHandle().CenterPoint()));
    EXPECT_EQ(graph.GetSelectedFilter() == f, c.picked) << c.name;
    EXPECT_EQ(graph.IsOverHandle() != FALSE, c.picked) << c.name;
  }
}

TEST_F(EqGraph, CursorShowsWhatADragWouldDo) {
  ShowOutput(0);
  CFilter* peak = OutBand(0, 5);
  peak->SetGainCode(260);
  CFilter* locked = OutBand(0, 7);
  locked->SetFreqLocked(TRUE);
  CFilter* hp = OutBand(0, 31);
  hp->SetFreq(300, FALSE);
  graph.Redraw(-1);
  // 100 Hz at +10 dB lies on no handle, so a move there clears any selection.
  const QPoint nowhere(ClientX(100), ClientY(10.0));
  const QPoint peakCentre = Q(peak->GetCenterHandle().CenterPoint());
  const struct {
    const char* name;
    QPoint via;  // hovered first (selects a band), or nowhere
    QPoint at;
    Qt::CursorShape shape;
  } cases[] = {
      {"empty plot", nowhere, nowhere, Qt::ArrowCursor},
      {"band centre", nowhere, peakCentre, Qt::SizeAllCursor},
      {"band edge", peakCentre, Q(peak->GetLowEdgeHandle().CenterPoint()), Qt::SizeHorCursor},
      {"locked band", nowhere, Q(locked->GetCenterHandle().CenterPoint()), Qt::SizeVerCursor},
      {"cut marker", nowhere, Q(hp->GetCenterHandle().CenterPoint()), Qt::SizeHorCursor},
  };
  for (const auto& c : cases) {
    // Each case first moves to the empty point so no earlier selection carries over.
    SendMouseMove(&graph, nowhere);
    SendMouseMove(&graph, c.via);
    SendMouseMove(&graph, c.at);
    EXPECT_EQ(graph.cursor().shape(), c.shape) << c.name;
  }
}

// ---- Notices -------------------------------------------------------------------------

TEST_F(EqGraph, NoticesReachThePageOncePerTickInOrder) {
  // Band 3 of output 2; its notices carry wParam 3 and lParam kOutputCode + 2.
  ShowOutput(2);
  CFilter* band = OutBand(2, 3);
  const CPoint centre = band->GetCenterHandle().CenterPoint();
  SendMouseMove(&graph, Q(centre));
  SendMousePress(&graph, Q(centre));
  Tick();
  // The press changes nothing, so the tick has nothing to report.
  EXPECT_EQ(Notices(), 0u) << "a press alone changes nothing";
  SendMouseMove(&graph, QPoint(centre.x, centre.y - 20), Qt::LeftButton);
  SendMouseMove(&graph, QPoint(centre.x, centre.y - 30), Qt::LeftButton);
  Tick();
  Tick();
  // Both moves are folded into one notice on the first tick; the second tick sends nothing.
  EXPECT_EQ(Notices(), 1u) << "two changed steps, one notice at the next tick";
  SendMouseRelease(&graph, QPoint(centre.x, centre.y - 30));
  Tick();
  Tick();
  // After the release each tick posts again, adding two, while m_bReleased stays set.
  EXPECT_EQ(Notices(), 3u) << "after the release every tick repeats it";
  graph.m_bReleased = FALSE;  // what the page does when it handles the notice
  Tick();
  EXPECT_EQ(Notices(), 3u);
  // Losing focus adds one more message, WM_EQGRAPH_KILLFOCUS with zero parameters, making four in
  // all.
  SendFocusOut(&graph);
  const std::vector<RecordedMessage> all = page.Messages();
  ASSERT_EQ(all.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(all[i].msg, WM_EQGRAPH_CHANGED);
    EXPECT_EQ(all[i].wParam, 3u);
    EXPECT_EQ(all[i].lParam, kOutputCode + 2);
    // Every change notice is posted, not sent.
    EXPECT_FALSE(all[i].sent);
  }
  EXPECT_EQ(all[3].msg, WM_EQGRAPH_KILLFOCUS);
  EXPECT_EQ(all[3].wParam, 0u);
  EXPECT_EQ(all[3].lParam, 0);
}

// The pointer may reach another band's handle, or the page highlight
// another band, before the tick after a drag: the notice still names the
// band the drag changed, so the page shows its new values.
TEST_F(EqGraph, TheNoticeAfterADragNamesTheDraggedBandWhateverIsPickedBeforeTheTick) {
  const struct {
    const char* name;
    bool byPointer;  // else by the page's highlight
  } cases[] = {{"pointer over another band", true}, {"page highlights another band", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page.Clear();
    for (int i = 0; i <= 30; ++i) OutBand(2, i)->SetFreq(CKTVEQ::s_anTableB[i], FALSE);
    ShowOutput(2);
    CFilter* dragged = OutBand(2, 3);
    const CPoint centre = dragged->GetCenterHandle().CenterPoint();
    // After the drag, either the pointer or the page's highlight switches the current band to 6
    // before the tick.
    Drag(centre, QPoint(centre.x, centre.y - 25));
    if (c.byPointer) {
      SendMouseMove(&graph, Q(OutBand(2, 6)->GetCenterHandle().CenterPoint()));
    } else {
      graph.Redraw(6);
    }
    ASSERT_EQ(graph.GetBandIndex(), 6);
    Tick();
    ASSERT_EQ(Notices(), 1u);
    // The notice still names band 3, the one the drag changed.
    EXPECT_EQ(page.Messages()[0].wParam, 3u);
    graph.m_bReleased = FALSE;  // the page handled it
  }
}

// Two drags within one tick: the page hears of both bands, the one dragged
// last at the end (it is the one the page then highlights).
TEST_F(EqGraph, TwoDragsWithinOneTickNotifyBothBandsTheLastOneLast) {
  for (int i = 0; i <= 30; ++i) OutBand(2, i)->SetFreq(CKTVEQ::s_anTableB[i], FALSE);
  ShowOutput(2);
  // Band 8 is dragged first, then band 3, both before any tick.
  for (const int band : {8, 3}) {
    const CPoint centre = OutBand(2, band)->GetCenterHandle().CenterPoint();
    Drag(centre, QPoint(centre.x, centre.y - 25));
  }
  Tick();
  const std::vector<RecordedMessage> all = page.MessagesOf(WM_EQGRAPH_CHANGED);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].wParam, 8u);
  EXPECT_EQ(all[1].wParam, 3u);
  page.Clear();
  graph.m_bReleased = FALSE;  // the page handled them
  // With the flag cleared, another tick must not repeat either band.
  Tick();
  EXPECT_EQ(Notices(), 0u) << "nothing is told twice";
}

TEST_F(EqGraph, AClickWithoutChangeStillNotifiesTheMusicInput) {
  ShowMusic(2);
  // Music input 3 is shown, and an empty spot is clicked without changing any band.
  SendMousePress(&graph, QPoint(ClientX(300), ClientY(10.0)));
  SendMouseRelease(&graph, QPoint(ClientX(300), ClientY(10.0)));
  Tick();
  ASSERT_EQ(Notices(), 1u);
  // The music notice gives wParam 0 and the bare input index 2 as lParam.
  EXPECT_EQ(page.Messages()[0].wParam, 0u);
  EXPECT_EQ(page.Messages()[0].lParam, 2);
}

TEST_F(EqGraph, TheTimerRunsFromAttachAndPostsByItself) {
  // Dropping the manual timers lets the graph's real 200 ms timer run.
  timers.reset();  // the real 200 ms timer this time
  ShowMusic(1);
  EXPECT_TRUE(graph.IsTimerRunning(CFStatic::TIMER_NOTICE));
  // With the flag set, the running timer posts on its own once events are pumped.
  graph.m_bReleased = TRUE;
  EXPECT_TRUE(PumpUntil([this] { return Notices() > 0; }));
}

// ---- Highlight ---------------------------------------------------------------------------

TEST_F(EqGraph, HighlightReplacesTheSelectionAndMinusOneKeepsIt) {
  ShowOutput(0);
  // Redraw with a band index selects that band and sets it as the highlight.
  graph.Redraw(3);
  EXPECT_EQ(graph.GetSelectedFilter(), OutBand(0, 3));
  EXPECT_EQ(graph.GetBandIndex(), 3);
  EXPECT_EQ(graph.GetHighlight(), 3);
  // Minus one clears the highlight but keeps the selection.
  graph.Redraw(-1);
  EXPECT_EQ(graph.GetSelectedFilter(), OutBand(0, 3));
  EXPECT_EQ(graph.GetHighlight(), -1);
  graph.Redraw(40);  // beyond the EQ: ignored
  EXPECT_EQ(graph.GetSelectedFilter(), OutBand(0, 3));
  EXPECT_EQ(graph.GetBandIndex(), 3);
  // Showing another channel drops the selection.
  graph.ShowOutputChannel(1);
  EXPECT_EQ(graph.GetSelectedFilter(), nullptr);
}

TEST_F(EqGraph, DisabledGraphLooksTheSameAndTakesNoDrag) {
  ShowOutput(0);
  CFilter* band = OutBand(0, 5);
  band->SetGainCode(260);
  graph.Redraw(5);
  // Disabling clears the selection; the drag that follows must change neither frequency nor gain.
  graph.Enable(FALSE);
  EXPECT_EQ(graph.GetSelectedFilter(), nullptr);
  EXPECT_FALSE(graph.isEnabled());
  const QImage disabled = RenderWidget(&graph);
  Drag(band->GetCenterHandle().CenterPoint(), QPoint(ClientX(3000), ClientY(-6.0)));
  EXPECT_EQ(band->GetFreq(), 1000);
  EXPECT_EQ(band->GetGainCode(), 260);
  graph.Enable(TRUE);
  // Enabling again draws the same pixels that the disabled graph drew.
  EXPECT_EQ(RenderWidget(&graph), disabled);
  Drag(band->GetCenterHandle().CenterPoint(), QPoint(ClientX(3000), ClientY(-6.0)));
  EXPECT_EQ(band->GetFreq(), XToFreq(FreqToX(3000, W), W));
}

// ---- Drawing -----------------------------------------------------------------------------

TEST_F(EqGraph, CurvePixelsLieWhereTheGeometrySays) {
  ShowOutput(0);
  OutBand(0, 5)->SetGainCode(300);  // +10 dB at 1000 Hz
  OutBand(0, 8)->SetGainCode(120);  // -8 dB at 8000 Hz
  graph.Redraw(-1);
  const QImage image = RenderWidget(&graph);
  // The model's curve points are in widget coordinates, so they index the rendered image directly.
  const auto& curve = world.Data().GetOutData(0)->GetCurvePointsF();
  const QColor green = CEqGraphPainter::CurveColour();
  // Samples across the curve, including index 136, the point at 1000 Hz.
  for (int i : {20, 60, 136, 180, 230}) {
    const QPointF at(curve[i].X, curve[i].Y);
    EXPECT_TRUE(ColourNear(image, at, green)) << "curve point " << i << " at " << at.x() << "," << at.y();
  }
  // At 1000 Hz the curve has left the 0-dB row for the band's peak.
  EXPECT_LT(curve[136].Y, ClientY(8.0));
  // The point on the 0-dB row under the peak must not show the curve colour.
  EXPECT_FALSE(ColourNear(image, QPointF(curve[136].X, ClientY(0.0)), green, 60));
  // Grid and frame.
  EXPECT_EQ(image.pixelColor(372, 50), CEqGraphPainter::GridColour());
  EXPECT_EQ(image.pixelColor(0, 100), CEqGraphPainter::FrameColour());
  EXPECT_EQ(image.pixelColor(40, 100), CEqGraphPainter::PlotBorderColour());
}

// The level and frequency labels read on the black ground: at least 4.5:1.
TEST_F(EqGraph, TheScaleLabelsReadOnTheGround) {
  const QImage image = DrawnFirstOutput();
  const CEqGraphLayout layout(CRect(0, 0, kWidth, kHeight));
  const QFontMetrics metrics(graph.font());
  const auto labelArea = [&](const GraphLabel& label) {
    const QRect r(label.x, label.y - metrics.height() / 2,
                  metrics.horizontalAdvance(QString::fromStdString(label.text)), metrics.height());
    // Each label rectangle is clipped to the margin left of the plot and inside the one-pixel
    // frame, so the plot's own lines are not measured.
    return r.intersected(QRect(1, 1, layout.Plot().left - 2, kHeight - 2));  // left of the plot, inside the frame
  };
  for (const GraphLabel& label : layout.LevelLabels()) {
    EXPECT_GE(QtTextContrast(image, labelArea(label)), 4.5) << label.text;
  }
  // The label colours themselves also reach 4.5:1 on black.
  EXPECT_GE(QtContrastRatio(CEqGraphPainter::FreqTextColour(), Qt::black), 4.5);
  EXPECT_GE(QtContrastRatio(CEqGraphPainter::LevelTextColour(), Qt::black), 4.5);
}

// Each level label stands beside its own grid line: the middle of its
// glyphs lies within two pixels of the line, top to bottom.
TEST_F(EqGraph, EachLevelLabelStandsBesideItsGridLine) {
  const QImage image = DrawnFirstOutput();
  const CEqGraphLayout layout(CRect(0, 0, kWidth, kHeight));
  const QFontMetrics metrics(graph.font());
  // A row counts as inked when any pixel of the label's span, short of the plot's left edge, is
  // lighter than 60.
  const auto inked = [&](const GraphLabel& label, int y) {
    const int right = label.x + metrics.horizontalAdvance(QString::fromStdString(label.text));
    for (int x = label.x; x < std::min(right, layout.Plot().left - 2); ++x) {
      if (QColor(image.pixel(x, y)).lightness() > 60) return true;
    }
    return false;
  };
  const std::vector<GraphLabel> labels = layout.LevelLabels();
  ASSERT_EQ(labels.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    const GraphLabel& label = labels[static_cast<size_t>(i)];
    // Label 0 belongs to the plot's top edge, label 8 to its bottom edge, and the others to their
    // grid rows.
    const int line = i == 0 ? layout.Plot().top : i == 8 ? layout.Plot().bottom : layout.GridRowY(i);
    int top = -1, bottom = -1;
    // Scans 12 rows either side of the line, kept inside the frame; the middle of the inked rows
    // is compared with the line.
    for (int y = std::max(1, line - 12); y <= std::min(kHeight - 2, line + 12); ++y) {
      if (!inked(label, y)) continue;
      if (top < 0) top = y;
      bottom = y;
    }
    ASSERT_GE(top, 0) << label.text << " is drawn";
    EXPECT_NEAR((top + bottom) / 2.0, line, 2.0) << label.text;
  }
}

TEST_F(EqGraph, SelectedBandAreaIsFilledUnderItsCurve) {
  ShowOutput(0);
  OutBand(0, 5)->SetGainCode(320);
  graph.Redraw(5);
  const QImage image = RenderWidget(&graph);
  // Between the 0-dB row and the band's own curve at 1000 Hz, off the grid lines.
  const int x = ClientX(1000) + 3;
  EXPECT_EQ(image.pixelColor(x, ClientY(4.0)), CEqGraphPainter::SelectionColour());
  graph.ClearSelection();
  EXPECT_NE(RenderWidget(&graph).pixelColor(x, ClientY(4.0)), CEqGraphPainter::SelectionColour());
}

TEST_F(EqGraph, BannerShowsOnlyWhileEveryBandIsOff) {
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    ShowOutput(0);
    // Bands 0 to 9 at code 200, the 0-dB code, leave every band off, so the banner shows.
    for (int i = 0; i < 10; ++i) OutBand(0, i)->SetGainCode(200);
    graph.Redraw(-1);
    const QImage flat = RenderWidget(&graph);
    int bannerPixels = 0;
    // Counts banner-coloured pixels over the middle of the plot.
    for (int y = 60; y < 140; ++y)
      for (int x = 40; x < 630; ++x) bannerPixels += flat.pixelColor(x, y) == CEqGraphPainter::BannerFillColour();
    EXPECT_GT(bannerPixels, 200) << "chinese " << chinese;
    // One band at another gain is enough to hide the banner.
    OutBand(0, 4)->SetGainCode(230);
    graph.Redraw(-1);
    const QImage active = RenderWidget(&graph);
    bannerPixels = 0;
    for (int y = 60; y < 140; ++y)
      for (int x = 40; x < 630; ++x) bannerPixels += active.pixelColor(x, y) == CEqGraphPainter::BannerFillColour();
    EXPECT_EQ(bannerPixels, 0) << "chinese " << chinese;
    // The band is put back so the next language starts with every band off again.
    OutBand(0, 4)->SetGainCode(200);
  }
}

TEST_F(EqGraph, OtherOutputsOfTheGroupAreDrawnOnlyWhenAsked) {
  const int partner = 3;
  // Outputs 1 and 4 get roles of one sub-group, so each is drawn behind the other.
  ASSERT_TRUE(SpkRoleAssign(0, 2));  // two roles of one sub-group
  ASSERT_TRUE(SpkRoleAssign(partner, 3));
  ASSERT_TRUE(SpkRoleIsSameGroup(0, partner));
  CFilter* band = OutBand(partner, 6);  // 2000 Hz, +10 dB on the partner only
  band->SetGainCode(300);
  // Just right of 2000 Hz at +10 dB, where only the partner's curve has a peak.
  const QPointF peak(ClientX(2000) + 2, ClientY(10.0));
  for (BOOL show : {TRUE, FALSE}) {
    g_bShowOtherCurves = show;
    ShowOutput(0);
    const QImage image = RenderWidget(&graph);
    EXPECT_EQ(ColourNear(image, peak, CEqGraphPainter::OtherCurveColour(), 30), show != FALSE) << show;
  }
}

TEST_F(EqGraph, LinkMarkShowsOnlyForALinkedOutput) {
  // The mark is filled with one distinct colour so its pixels can be told apart from everything
  // else the graph draws.
  QImage mark(26, 13, QImage::Format_ARGB32);
  mark.fill(qRgb(250, 10, 200));
  CImageStore::Instance().Register(709, mark);
  graph.SetLinkBitmap(709, 3990);
  // The registry is cleared right after SetLinkBitmap, yet the mark still draws in the shown case,
  // so the graph holds the image from the moment it is set.
  CImageStore::Instance().ClearRegistered();
  const struct {
    int linkLR;
    bool partner;
    bool shown;
  } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}};
  for (const auto& c : cases) {
    // Every output starts in its own link group; putting output 2 in group 0 makes it output 1's
    // partner.
    for (int i = 0; i < 8; ++i) g_nOutLinkGroup[i] = i;
    if (c.partner) g_nOutLinkGroup[1] = 0;
    g_bLinkLR = c.linkLR;
    ShowOutput(0);
    const QImage image = RenderWidget(&graph);
    // The mark needs both the left/right link and a partner.
    EXPECT_EQ(image.pixelColor(60, 20) == QColor(250, 10, 200), c.shown) << c.linkLR << c.partner;
  }
}

TEST_F(EqGraph, OutputsOutsideApplicationModesOneAndTwoDrawAnEmptyPlot) {
  // In application mode 0 an output draws no curve along the 0-dB row, even with a raised band.
  g_nAppMode = 0;
  ShowOutput(0);
  OutBand(0, 5)->SetGainCode(300);
  graph.Redraw(-1);
  const QImage image = RenderWidget(&graph);
  for (int x = 41; x < 629; x += 7)
    EXPECT_FALSE(ColourNear(image, QPointF(x, ClientY(0.0)), CEqGraphPainter::CurveColour(), 30));
  // The mouse does not edit either.
  const CPoint centre = OutBand(0, 5)->GetCenterHandle().CenterPoint();
  // The mouse edits nothing in this mode either: the frequency stays at 1000 Hz.
  Drag(centre, QPoint(centre.x + 60, centre.y));
  EXPECT_EQ(OutBand(0, 5)->GetFreq(), 1000);
}

// ---- Gallery -----------------------------------------------------------------------------

TEST_F(EqGraph, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_GRAPH_PNG");
  // Without the environment variable the test is skipped; with it, each language saves three
  // pictures into that folder.
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_GRAPH_PNG to a folder to save the gallery";
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    const QString lang = chinese ? "zh" : "en";
    // An output with peaks, both shelves and both cut filters, in a linked group.
    for (int i = 0; i < 8; ++i) g_nOutLinkGroup[i] = i;
    g_nOutLinkGroup[1] = 0;
    g_bLinkLR = 1;
    // Roles are set so output 2's curve shows behind output 1's.
    SpkRoleAssign(0, 2);  // output 2 shares the sub-group: its curve shows behind
    SpkRoleAssign(1, 3);
    graph.SetLinkBitmap(709, 3990);
    ShowOutput(0);
    CKTVEQ& eq = world.Data().GetOutData(0)->GetEQ();
    eq.GetAt(0)->SetTypeAndSlope(2);
    eq.GetAt(0)->SetFreq(80, FALSE);
    eq.GetAt(0)->SetGainCode(260);
    eq.GetAt(3)->SetGainCode(150);
    eq.GetAt(5)->SetGainCode(280);
    eq.GetAt(5)->SetBwCode(60);
    eq.GetAt(7)->SetGainCode(170);
    eq.GetAt(9)->SetTypeAndSlope(3);
    eq.GetAt(9)->SetFreq(9000, FALSE);
    eq.GetAt(9)->SetGainCode(240);
    eq.GetAt(31)->SetFreq(40, FALSE);
    eq.GetAt(32)->SetFreq(16000, FALSE);
    world.Data().GetOutData(1)->GetEQ().GetAt(4)->SetGainCode(300);
    graph.Redraw(5);
    RenderWidget(&graph).save(QDir(folder).filePath("eq_graph_output_" + lang + ".png"));
    // A music input with a few bands and a band under the pointer.
    ShowMusic(0);
    CKTVEQ& music = world.Data().GetMusicData(0)->GetEQ();
    music.GetAt(2)->SetGainCode(250);
    music.GetAt(6)->SetGainCode(140);
    music.GetAt(11)->SetGainCode(290);
    graph.Redraw(-1);
    // The pointer rests on music band 6 so its hover look is saved.
    SendMouseMove(&graph, Q(music.GetAt(6)->GetCenterHandle().CenterPoint()));
    RenderWidget(&graph).save(QDir(folder).filePath("eq_graph_music_" + lang + ".png"));
    // All bands off: the banner.
    ShowMusic(3);
    RenderWidget(&graph).save(QDir(folder).filePath("eq_graph_bypass_" + lang + ".png"));
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
