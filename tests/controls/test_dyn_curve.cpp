// The limiter's dynamics curve: its layout computed without a display, and
// the control on a real model root driven by mouse events. The control is
// 200 x 150, so its plot is (20, 5) - (190, 135).
#include "support/ModelRootFrames.h"
#include "support/QtTestApp.h"

#include "controls/COM_EXT_LIMStatic.h"
#include "controls/DynCurveLayout.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "platform/qt/ColourContrast.h"

#include <QDir>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace KTV_SUITE_ID {

namespace {

CDynCurveLayout MakeLayout(int width = 200, int height = 150) {
  CDynCurveLayout layout;
  layout.RecalcLayout(CRect(0, 0, width, height));
  layout.SetScaleMode(3);
  return layout;
}

TEST(DynCurveLayout, ThresholdPointDotAndScales) {
  const CDynCurveLayout l = MakeLayout();
  EXPECT_EQ(l.Plot(), CRect(20, 5, 190, 135));
  EXPECT_DOUBLE_EQ(l.XScale(), 170.0 / 420);
  EXPECT_DOUBLE_EQ(l.YScale(), 130.0 / 420);
  const PointF p = l.LimitPoint(300);
  EXPECT_NEAR(p.X, 141.43, 0.01);
  EXPECT_NEAR(p.Y, 42.14, 0.01);
  EXPECT_EQ(l.DotRect(300), CRect(138, 39, 144, 45));
  EXPECT_DOUBLE_EQ(l.EndPoint(300).X, 190.0);
  EXPECT_DOUBLE_EQ(l.EndPoint(300).Y, p.Y);
  // The ends of the range sit on the plot's corners.
  EXPECT_EQ(l.LimitPoint(0), (PointF{20.0, 135.0}));
  EXPECT_EQ(l.LimitPoint(420), (PointF{190.0, 5.0}));
  EXPECT_EQ(l.Origin(), (PointF{20.0, 133.0}));
}

TEST(DynCurveLayout, PointerRowsGiveThresholdsWithinTheRange) {
  const CDynCurveLayout l = MakeLayout();
  const struct { int y, threshold; } cases[] = {{-15, 420}, {5, 420}, {70, 210}, {134, 3}, {135, 0}, {145, 0}};
  for (const auto& c : cases) EXPECT_EQ(l.ThresholdAt(c.y), c.threshold) << c.y;
  // A plot with no height has no scale: every row is the bottom.
  const CDynCurveLayout flat = MakeLayout(200, 20);
  EXPECT_EQ(flat.ThresholdAt(-100), 0);
}

TEST(DynCurveLayout, LabelsAndGridLines) {
  const CDynCurveLayout l = MakeLayout();
  const std::vector<CDynCurveLayout::Label> labels = l.AxisLabels();
  ASSERT_EQ(labels.size(), 9u);
  const struct {
    const char* text;
    int x, y;
  } want[] = {{" 12", 2, 0},    {"  0", 2, 35},   {"-10", 2, 66},  {"-20", 2, 97},  {"-30", 2, 128},
              {"-20", 52, 135}, {"-10", 92, 135}, {"0", 138, 135}, {"12", 183, 135}};
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].text, want[i].text) << i;
    EXPECT_EQ(labels[i].x, want[i].x) << labels[i].text;
    EXPECT_EQ(labels[i].y, want[i].y) << labels[i].text;
  }
  const std::vector<CDynCurveLayout::Line> lines = l.GridLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].from, CPoint(20, 42));
  EXPECT_EQ(lines[0].to, CPoint(189, 42));
  EXPECT_EQ(lines[2].from.y, 104);
  EXPECT_EQ(lines[3].from, CPoint(60, 134));
  EXPECT_EQ(lines[3].to, CPoint(60, 5));
  EXPECT_EQ(lines[5].from.x, 141);
}

class DynCurve : public QtFixture {
protected:
  void SetUp() override {
    curve.resize(200, 150);
    curve.SetKTVData(&world.Data());
    curve.RecalcLayout();
    curve.SetScaleMode(3);
  }
  CKTV_OutData& Out(int i) { return *world.Data().GetOutData(i); }
  QPoint Dot() const {
    const CPoint c = curve.Layout().DotRect(curve.GetLimThreshold()).CenterPoint();
    return QPoint(c.x, c.y);
  }

  ModelRootWorld world;
  CCOM_EXT_LIMStatic curve;
};

TEST_F(DynCurve, DrawsTheThresholdDotAndTheFlatLineInTheOutputsColour) {
  Out(2).SetLimThreshold(300);
  curve.SelectChannel(2);
  const QImage image = RenderWidget(&curve);
  EXPECT_EQ(image.pixelColor(141, 42), QColor(255, 255, 0));
  EXPECT_EQ(image.pixelColor(180, 42), QColor(128, 128, 192));
  EXPECT_EQ(image.pixelColor(60, 100), QColor(21, 100, 21)) << "grid";
  EXPECT_EQ(image.pixelColor(20, 70), QColor(0, 180, 0)) << "plot frame";
  Out(7).SetLimThreshold(300);
  curve.SelectChannel(7);
  const QColor blue = curve.GetCurveColour();
  EXPECT_EQ(RenderWidget(&curve).pixelColor(180, 42), blue);
  // A new value reaches the drawing through Refresh.
  Out(7).SetLimThreshold(100);
  curve.Refresh();
  EXPECT_EQ(curve.GetLimThreshold(), 100);
  const QImage after = RenderWidget(&curve);
  EXPECT_NE(after.pixelColor(141, 42), QColor(255, 255, 0));
  EXPECT_EQ(after.pixelColor(180, static_cast<int>(135 - 100 * 130.0 / 420)), blue);
}

// Every output's curve stands out from the black plot by a line's 3:1; a
// colour that already does is drawn as it is, a darker one (output 8's pure
// blue) is lightened in its own hue.
TEST_F(DynCurve, EveryOutputsCurveStandsOutFromThePlot) {
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    curve.SelectChannel(i);
    const QColor own = QColor::fromRgba(g_clrOut[i]);
    const QColor drawn = curve.GetCurveColour();
    EXPECT_GE(ContrastRatio(drawn, Qt::black), CCOM_EXT_LIMStatic::kCurveContrast) << i;
    if (ContrastRatio(own, Qt::black) >= CCOM_EXT_LIMStatic::kCurveContrast) {
      EXPECT_EQ(drawn.rgb(), own.rgb()) << i;
    } else {
      EXPECT_NEAR(drawn.hue(), own.hue(), 2) << i;
    }
  }
  curve.SelectChannel(7);
  EXPECT_NE(curve.GetCurveColour().rgb(), QColor(0, 0, 255).rgb()) << "output 8's blue is lightened";
}

TEST_F(DynCurve, OutsideScaleModeThreeItPaintsNothingAndDragsNothing) {
  curve.SetScaleMode(0);
  Out(0).SetLimThreshold(300);
  curve.SelectChannel(0);
  QImage image(curve.size(), QImage::Format_ARGB32);
  image.fill(qRgb(1, 2, 3));
  curve.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(image.pixelColor(141, 42), QColor(1, 2, 3));
  EXPECT_EQ(image.pixelColor(100, 100), QColor(1, 2, 3));
  SendMouseMove(&curve, QPoint(141, 42));
  SendMousePress(&curve, QPoint(141, 42));
  EXPECT_FALSE(curve.IsDragging());
}

// Without buddies (the limiter page) the dot is not taken: the output and the
// drawing keep the threshold the output holds.
TEST_F(DynCurve, WithoutBuddiesTheDotStays) {
  Out(1).SetLimThreshold(300);
  Out(1).SetLimiterStamp(0);
  curve.SelectChannel(1);
  SendMouseMove(&curve, Dot());
  EXPECT_FALSE(curve.IsOverDot());
  EXPECT_EQ(curve.cursor().shape(), Qt::ArrowCursor);
  SendMousePress(&curve, Dot());
  SendMouseMove(&curve, QPoint(Dot().x(), 70), Qt::LeftButton);
  SendMouseRelease(&curve, QPoint(Dot().x(), 70));
  EXPECT_EQ(curve.GetLimThreshold(), 300);
  EXPECT_EQ(Out(1).GetLimThreshold(), 300);
  EXPECT_EQ(Out(1).GetLimiterStamp(), 0);
}

// With buddies (the advanced settings) the dot drags the threshold into the
// output through its setter, and both spin and edit pairs show it.
TEST_F(DynCurve, WithBuddiesTheDotDragsTheThresholdIntoTheOutput) {
  CNumEdit edit1, edit2;
  CNumSpin spin1, spin2;
  for (auto [spin, edit] : {std::pair{&spin1, &edit1}, std::pair{&spin2, &edit2}}) {
    spin->SetBuddy(edit);
    spin->SetRange(0, 420);
  }
  curve.SetLimitBuddies(&spin1, &edit1);
  curve.SetLimitBuddies2(&spin2, &edit2);
  g_nOutLinkGroup[2] = g_nOutLinkGroup[1];  // output 3 follows output 2
  g_bOnlineEdit = 1;
  Out(1).SetLimThreshold(300);
  curve.SelectChannel(1);
  Out(1).SetLimiterStamp(0);

  SendMouseMove(&curve, Dot());
  EXPECT_TRUE(curve.IsOverDot());
  EXPECT_EQ(curve.cursor().shape(), Qt::SizeBDiagCursor);
  SendMousePress(&curve, Dot());
  const struct { int y, threshold; } steps[] = {{70, 210}, {-15, 420}, {145, 0}, {70, 210}};
  for (const auto& step : steps) {
    SendMouseMove(&curve, QPoint(Dot().x() + 40, step.y), Qt::LeftButton);
    EXPECT_EQ(curve.GetLimThreshold(), step.threshold) << step.y;
    EXPECT_EQ(Out(1).GetLimThreshold(), step.threshold) << step.y;
    EXPECT_EQ(Out(2).GetLimThreshold(), step.threshold) << step.y;
    EXPECT_EQ(spin1.GetPos(), step.threshold) << step.y;
    EXPECT_EQ(spin2.GetPos(), step.threshold) << step.y;
  }
  EXPECT_TRUE(edit1.IsActive());
  EXPECT_TRUE(edit2.IsActive());
  EXPECT_EQ(Out(1).GetLimiterStamp(), 1);
  // A move that gives the same code calls no setter.
  Out(1).SetLimiterStamp(0);
  SendMouseMove(&curve, QPoint(30, 70), Qt::LeftButton);
  EXPECT_EQ(Out(1).GetLimiterStamp(), 0);
  SendMouseRelease(&curve, QPoint(30, 70));
  EXPECT_FALSE(curve.IsDragging());
  // The dot is drawn where the new threshold is.
  const CRect dot = curve.Layout().DotRect(210);
  EXPECT_EQ(RenderWidget(&curve).pixelColor(dot.CenterPoint().x, dot.CenterPoint().y), QColor(255, 255, 0));
  g_bOnlineEdit = 0;
}

TEST_F(DynCurve, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_GRAPH_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_GRAPH_PNG to a folder to save the gallery";
  curve.resize(320, 240);
  curve.RecalcLayout();
  curve.SetScaleMode(3);
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    Out(4).SetLimThreshold(330);
    curve.SelectChannel(4);
    RenderWidget(&curve).save(QDir(folder).filePath(chinese ? "dyn_curve_zh.png" : "dyn_curve_en.png"));
  }
  g_bChinese = 0;
}

}  // namespace

}  // namespace KTV_SUITE_ID
