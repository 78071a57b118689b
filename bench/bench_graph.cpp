// How fast the EQ graph draws, side by side in one run, offscreen, at the
// size the pages give it: a full repaint of an output with all its curves
// (warm: the frame, labels and other outputs' curves cached; cold: nothing
// cached), the floor those are measured against (the same polylines alone
// on a blank image of the same size), and one drag step (pointer move ->
// model edit -> recomputed curves -> repaint of the plot).
#include "QtBenchMain.h"
#include <benchmark/benchmark.h>

#include "controls/CFStatic.h"
#include "controls/EqGraphPainter.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The graph as the input and output pages show it.
constexpr int kGraphWidth = 880;
constexpr int kGraphHeight = 270;
constexpr int kGroupSize = 5;  // outputs 1-5 share sub-group 1 (roles 1-5)

class CCountingGraph : public CFStatic {
public:
  int paints = 0;

protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    CFStatic::paintEvent(event);
  }
};

// A model root with five outputs in one speaker group, each with its own
// curve, and a graph showing output 1.
struct GraphRig {
  GraphRig() {
    InitDeviceData();
    g_nAppMode = 1;
    g_bShowOtherCurves = TRUE;
    data = std::make_unique<CKTV_Data>();
    for (int out = 0; out < kGroupSize; ++out) {
      SpkRoleAssign(out, out + 1);
      CKTVEQ& eq = data->GetOutData(out)->GetEQ();
      for (int b = 0; b < 10; ++b) eq.GetAt(b)->SetGainCode(200 + ((b + out) % 5 - 2) * 25);
      eq.GetHighPass()->SetSlope(3, FALSE);
      eq.GetHighPass()->SetFreq(40 + 10 * out, FALSE);
      eq.GetLowPass()->SetSlope(3, FALSE);
      eq.GetLowPass()->SetFreq(16000 - 500 * out, FALSE);
    }
    graph.resize(kGraphWidth, kGraphHeight);
    graph.Attach(data.get(), 4);
    graph.ShowOutputChannel(0);
    graph.SetDrawMode(4);
    graph.show();
    QCoreApplication::processEvents();
    graph.repaint();
    if (graph.paints == 0) throw std::runtime_error("the graph does not paint");
  }

  std::unique_ptr<CKTV_Data> data;
  CCountingGraph graph;
};

// Built in main, after the application and before the benchmarks run, and
// gone before the application is.
GraphRig* g_pRig = nullptr;
GraphRig& Rig() { return *g_pRig; }

void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

void BM_PolylinesAloneOnABlankImage(benchmark::State& state) {
  GraphRig& rig = Rig();
  const EqGraphScene& scene = rig.graph.Scene();
  const QRect plot(40, 10, kGraphWidth - 50, kGraphHeight - 30);
  QImage image(kGraphWidth, kGraphHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::black);
    QPainter p(&image);
    p.setClipRect(plot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(CEqGraphPainter::OtherCurveColour(), 3));
    for (const auto& curve : scene.others) p.drawPolyline(curve.data(), static_cast<int>(curve.size()));
    p.setPen(QPen(CEqGraphPainter::CurveColour(), 2));
    p.drawPolyline(scene.curve.data(), static_cast<int>(scene.curve.size()));
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["curves"] = static_cast<double>(scene.others.size() + 1);
}

void BM_FullRepaint(benchmark::State& state) {
  GraphRig& rig = Rig();
  rig.graph.Redraw(5);
  for (auto _ : state) rig.graph.repaint();
  state.counters["curves"] = static_cast<double>(rig.graph.Scene().others.size() + 1);
}

void BM_FullRepaintNothingCached(benchmark::State& state) {
  GraphRig& rig = Rig();
  rig.graph.Redraw(5);
  for (auto _ : state) {
    rig.graph.DropPaintCaches();
    rig.graph.repaint();
  }
}

// A band dragged up and down by one row per step: every step edits the
// model, recomputes the curves and repaints the plot.
void BM_DragStep(benchmark::State& state) {
  GraphRig& rig = Rig();
  CFilter* band = rig.data->GetOutData(0)->GetEQ().GetAt(5);
  rig.graph.Redraw(-1);
  const CPoint c = band->GetCenterHandle().CenterPoint();
  const QPoint centre(c.x, c.y);
  SendMouse(&rig.graph, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
  SendMouse(&rig.graph, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
  const int before = rig.graph.paints;
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 40;
    const QPoint to(centre.x() + step * 3, centre.y() - step);
    SendMouse(&rig.graph, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  }
  SendMouse(&rig.graph, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
  state.counters["paints_per_step"] =
      static_cast<double>(rig.graph.paints - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_PolylinesAloneOnABlankImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaintNothingCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, [] {
    auto rig = std::make_unique<GraphRig>();
    g_pRig = rig.get();
    return rig;
  });
}
