// The EQ graph's other draw modes, drawn from the model like the input and
// output modes: the effect block (1) and a microphone (2) in their own
// colours, with numbered handles the mouse can drag, and the outputs
// flagged for the overlay (mode 0, and behind the music curve), each in its
// own colour. Pixels are checked at points of the channels' own curves.
// The graph is 640 x 260: plot (40, 10) - (630, 240), W = 590, H = 230.
#include "support/ModelRootFrames.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"

#include "controls/CFStatic.h"
#include "controls/EqGraphPainter.h"
#include "model/Effect_Data.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/Units.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace KTV_SUITE_ID {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 260;
constexpr int W = 590;

QPoint Q(CPoint p) { return QPoint(p.x, p.y); }
int ClientX(int hz) { return FreqToX(hz, W) + 40; }

// The curve point whose x lies nearest `hz`.
QPointF CurvePointAt(const std::array<PointF, FREQ_TABLE_SIZE>& curve, int hz) {
  const auto nearest = std::min_element(curve.begin(), curve.end(), [hz](const PointF& a, const PointF& b) {
    return std::abs(a.X - ClientX(hz)) < std::abs(b.X - ClientX(hz));
  });
  return QPointF(nearest->X, nearest->Y);
}

// Every tenth point of `curve` inside the plot and clear of the band
// numbers (drawn over the curve) that is not inked in `colour`.
std::vector<int> UninkedPoints(const QImage& image, const std::array<PointF, FREQ_TABLE_SIZE>& curve,
                               const QColor& colour, const CFStatic& graph) {
  const CRect& plot = graph.Layout().Plot();
  const QRect inside(plot.left + 2, plot.top + 2, plot.Width() - 4, plot.Height() - 4);
  std::vector<int> missing;
  for (int i = 0; i < FREQ_TABLE_SIZE; i += 10) {
    const QPointF p(curve[i].X, curve[i].Y);
    bool underNumber = false;
    for (const EqGraphNumber& n : graph.Scene().numbers) {
      underNumber =
          underNumber ||
          QRect(n.rect.left, n.rect.top, n.rect.Width(), n.rect.Height()).adjusted(-6, -6, 6, 6).contains(p.toPoint());
    }
    if (!inside.contains(p.toPoint()) || underNumber) continue;
    if (!ColourNear(image, p, colour)) missing.push_back(i);
  }
  return missing;
}

std::vector<std::string> NumberTexts(const EqGraphScene& scene) {
  std::vector<std::string> texts;
  for (const EqGraphNumber& n : scene.numbers) texts.push_back(n.text);
  return texts;
}

class EqGraphModes : public QtFixture {
protected:
  void SetUp() override {
    g_nAppMode = 1;
    graph.resize(kWidth, kHeight);
    graph.SetNotifyWnd(&page);
  }
  void TearDown() override {
    for (BOOL& flag : g_abShowOutCurve) flag = FALSE;
    g_nAppMode = 1;
    g_bChinese = 0;
  }

  CKTV_Data& Data() { return world.Data(); }
  CMIC_InData& Mic(int i) { return *Data().GetMicData(i); }
  CEffect_Data& Effect() { return *Data().GetEffectData(); }
  void ShowMic(int i) {
    graph.Attach(&Data(), 2);
    graph.ShowMicChannel(i);
  }
  void ShowEffect() {
    graph.Attach(&Data(), 1);
    graph.ShowEffect();
  }
  void ShowFlagged() {
    graph.Attach(&Data(), 0);
    graph.SetDrawMode(0);
  }
  // A band of `eq` moved to `hz` and raised to `dB`.
  static CFilter* Raise(CKTVEQ& eq, int element, int hz, int dB) {
    CFilter* f = eq.GetAt(element);
    f->SetFreq(hz, FALSE);
    f->SetGainCode(200 + dB * 10);
    return f;
  }
  void Drag(CPoint from, QPoint to) {
    SendMouseMove(&graph, Q(from));
    SendMousePress(&graph, Q(from));
    SendMouseMove(&graph, to, Qt::LeftButton);
    SendMouseRelease(&graph, to);
  }

  std::optional<ManualTimers> timers{std::in_place};
  ModelRootWorld world;
  CRecordingTarget page;
  CFStatic graph;
};

// ---- Microphone -------------------------------------------------------------------

TEST_F(EqGraphModes, AMicrophoneIsDrawnInItsColourWithEveryElementNumbered) {
  Raise(Mic(0).GetEQ(), 4, 1000, 9);
  ShowMic(0);
  EXPECT_EQ(CEqGraphLayout::DRAW_MODE_MIC, graph.GetDrawMode());
  EXPECT_EQ(256, graph.GetChannelCode());
  const QImage image = RenderWidget(&graph);
  const QColor mic = CEqGraphPainter::FromArgb(g_clrMic1);
  EXPECT_EQ(std::vector<int>{}, UninkedPoints(image, Mic(0).GetCurvePointsF(), mic, graph));
  EXPECT_FALSE(ColourNear(image, CurvePointAt(Mic(0).GetCurvePointsF(), 700), CEqGraphPainter::CurveColour(), 20))
      << "not in the editing pages' green";
  // The peak really is up: the curve at 1 kHz lies well above the 0 dB line.
  EXPECT_LT(CurvePointAt(Mic(0).GetCurvePointsF(), 1000).y(), DbToY(6.0, 230) + 10);
  const std::vector<std::string> all = {"L", "H", "9", "8", "7", "6", "5", "4", "3", "2", "1"};
  EXPECT_EQ(all, NumberTexts(graph.Scene()));
  EXPECT_FALSE(graph.Scene().banner) << "one band is raised";
}

// A flat microphone shows the banner, in the language shown.
TEST_F(EqGraphModes, AFlatMicrophoneShowsTheBanner) {
  ShowMic(0);
  EXPECT_TRUE(graph.Scene().banner);
  const QPoint centre(graph.Layout().BannerCentre().x, graph.Layout().BannerCentre().y);
  bool filled = false;
  const QImage image = RenderWidget(&graph);
  for (int dx = -60; dx <= 60 && !filled; ++dx)
    for (int dy = 0; dy <= 50 && !filled; ++dy)
      filled = ColourNear(image, centre + QPoint(dx, dy), CEqGraphPainter::BannerFillColour(), 8);
  EXPECT_TRUE(filled);
}

// The mouse edits a microphone band as it does an output's, and the notice
// names the microphone's channel code.
TEST_F(EqGraphModes, DraggingAMicrophoneBandEditsItAndTellsThePage) {
  CFilter* band = Raise(Mic(0).GetEQ(), 3, 500, 0);
  ShowMic(0);
  Drag(band->GetCenterHandle().CenterPoint(), QPoint(ClientX(2000), DbToY(6.0, 230) + 10));
  EXPECT_EQ(XToFreq(FreqToX(2000, W), W), band->GetFreq());
  EXPECT_GT(band->GetGainCode(), 250);
  ASSERT_TRUE(DeliverTimer(graph, CFStatic::TIMER_NOTICE));
  const auto notices = page.MessagesOf(WM_EQGRAPH_CHANGED);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(3u, notices.back().wParam);
  EXPECT_EQ(256, notices.back().lParam);
}

// A highlight beyond the microphone's eleven elements is ignored, never
// read past the EQ.
TEST_F(EqGraphModes, AHighlightBeyondTheMicrophoneEqIsIgnored) {
  ShowMic(0);
  graph.Redraw(10);
  EXPECT_EQ(10, graph.GetHighlight());
  for (int wrong : {11, 31, 32}) {
    graph.Redraw(wrong);
    EXPECT_EQ(-1, graph.GetHighlight()) << wrong;
  }
}

// ---- Effect block -------------------------------------------------------------------

TEST_F(EqGraphModes, TheEffectBlockIsDrawnInItsColourAndEdited) {
  CFilter* band = Raise(Effect().GetEQ(), 1, 2000, 8);
  ShowEffect();
  EXPECT_EQ(CEqGraphLayout::DRAW_MODE_EFFECT, graph.GetDrawMode());
  EXPECT_EQ(0, graph.GetChannelCode());
  const std::vector<std::string> all = {"L", "H", "3", "2", "1"};
  EXPECT_EQ(all, NumberTexts(graph.Scene()));
  // Its colour is a translucent red: over the black plot, a dark red.
  const QImage image = RenderWidget(&graph);
  EXPECT_EQ(std::vector<int>{}, UninkedPoints(image, Effect().GetCurvePointsF(), QColor(220, 0, 0), graph));
  EXPECT_LT(CurvePointAt(Effect().GetCurvePointsF(), 2000).y(), DbToY(6.0, 230) + 10);
  // Its cut filters stop at each other, as on the other channels.
  CFilter* hp = Effect().GetHighPass();
  Effect().GetLowPass()->SetFreq(5000, FALSE);
  hp->SetFreq(200, FALSE);
  graph.Redraw(-1);
  Drag(hp->GetCenterHandle().CenterPoint(), QPoint(ClientX(15000), hp->GetCenterHandle().CenterPoint().y));
  EXPECT_EQ(5000, hp->GetFreq());
  // A band drag reaches the model (leaving the marker drops it first).
  SendMouseMove(&graph, QPoint(ClientX(50), 30));
  Drag(band->GetCenterHandle().CenterPoint(), QPoint(ClientX(500), band->GetCenterHandle().CenterPoint().y));
  EXPECT_EQ(XToFreq(FreqToX(500, W), W), band->GetFreq());
}

// ---- Flagged outputs -------------------------------------------------------------------

// (Outputs 7 and 8 have no role, so no cut filter shapes their curves.)
TEST_F(EqGraphModes, ModeZeroDrawsEachFlaggedOutputInItsColour) {
  Raise(Data().GetOutData(2)->GetEQ(), 5, 300, 9);
  Raise(Data().GetOutData(6)->GetEQ(), 5, 6000, -9);
  Raise(Data().GetOutData(3)->GetEQ(), 5, 1500, 9);  // not flagged
  g_abShowOutCurve[2] = TRUE;
  g_abShowOutCurve[6] = TRUE;
  ShowFlagged();
  ASSERT_EQ(2u, graph.Scene().overlays.size());
  EXPECT_TRUE(graph.Scene().curve.empty()) << "no channel of its own";
  EXPECT_TRUE(graph.Scene().numbers.empty());
  const QImage image = RenderWidget(&graph);
  const QPointF third = CurvePointAt(Data().GetOutData(2)->GetCurvePointsF(), 300);
  const QPointF seventh = CurvePointAt(Data().GetOutData(6)->GetCurvePointsF(), 6000);
  EXPECT_TRUE(ColourNear(image, third, CEqGraphPainter::FromArgb(g_clrOut[2]), 30));
  EXPECT_TRUE(ColourNear(image, seventh, CEqGraphPainter::FromArgb(g_clrOut[6]), 30));
  const QPointF fourth = CurvePointAt(Data().GetOutData(3)->GetCurvePointsF(), 1500);
  EXPECT_FALSE(ColourNear(image, fourth, CEqGraphPainter::FromArgb(g_clrOut[3]), 30)) << "output 4 is not flagged";
  // Nothing to pick or drag.
  CFilter* band = Data().GetOutData(2)->GetEQ().GetAt(5);
  const int freq = band->GetFreq();
  Drag(band->GetCenterHandle().CenterPoint(), QPoint(ClientX(3000), 100));
  EXPECT_EQ(nullptr, graph.GetSelectedFilter());
  EXPECT_EQ(freq, band->GetFreq());
  // No flags: an empty plot.
  g_abShowOutCurve[2] = g_abShowOutCurve[6] = FALSE;
  graph.Redraw(-1);
  EXPECT_TRUE(graph.Scene().overlays.empty());
  EXPECT_FALSE(ColourNear(RenderWidget(&graph), third, CEqGraphPainter::FromArgb(g_clrOut[2]), 30));
}

// The music mode shows the flagged outputs behind its own curve.
TEST_F(EqGraphModes, TheMusicCurveHasTheFlaggedOutputsBehindIt) {
  Raise(Data().GetOutData(3)->GetEQ(), 5, 3000, 9);
  Raise(Data().GetMusicData(0)->GetEQ(), 2, 200, 6);
  graph.Attach(&Data(), 4);  // the output page's graph sizes the outputs
  graph.Attach(&Data(), 3);
  graph.ShowMusicChannel(0);
  const QPointF peak = CurvePointAt(Data().GetOutData(3)->GetCurvePointsF(), 3000);
  const QColor fourth = CEqGraphPainter::FromArgb(g_clrOut[3]);
  EXPECT_FALSE(ColourNear(RenderWidget(&graph), peak, fourth, 30)) << "not flagged yet";
  g_abShowOutCurve[3] = TRUE;
  graph.Redraw(-1);
  const QImage image = RenderWidget(&graph);
  EXPECT_TRUE(ColourNear(image, peak, fourth, 30));
  const QPointF music = CurvePointAt(Data().GetMusicData(0)->GetCurvePointsF(), 200);
  EXPECT_TRUE(ColourNear(image, music, CEqGraphPainter::CurveColour()));
  EXPECT_FALSE(graph.Scene().numbers.empty()) << "the music bands keep their numbers";
}

// ---- Gallery ------------------------------------------------------------------------

TEST_F(EqGraphModes, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_GRAPH_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_GRAPH_PNG to a folder to save the gallery";
  auto save = [&](const QString& name) { RenderWidget(&graph).save(QDir(folder).filePath(name)); };
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    const QString lang = chinese ? "zh" : "en";
    ShowMic(0);  // flat: the banner
    save("eq_graph_mic_flat_" + lang + ".png");
  }
  g_bChinese = 0;
  Raise(Mic(0).GetEQ(), 2, 150, 6);
  Raise(Mic(0).GetEQ(), 6, 3000, -5);
  ShowMic(0);
  graph.Redraw(6);
  save("eq_graph_mic.png");
  Raise(Effect().GetEQ(), 0, 100, 7);
  Raise(Effect().GetEQ(), 2, 8000, -6);
  Effect().GetHighPass()->SetFreq(60, FALSE);
  ShowEffect();
  save("eq_graph_effect.png");
  for (int out : {0, 2, 6}) g_abShowOutCurve[out] = TRUE;
  Raise(Data().GetOutData(0)->GetEQ(), 3, 120, 8);
  Raise(Data().GetOutData(2)->GetEQ(), 5, 1000, -7);
  Raise(Data().GetOutData(6)->GetEQ(), 7, 7000, 6);
  ShowFlagged();
  save("eq_graph_flagged.png");
  Raise(Data().GetMusicData(0)->GetEQ(), 4, 400, 5);
  graph.Attach(&Data(), 3);
  graph.ShowMusicChannel(0);
  save("eq_graph_music_flagged.png");
}

}  // namespace

}  // namespace KTV_SUITE_ID
