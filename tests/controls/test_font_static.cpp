// The label's paint flag: SetBlinkOn sets it and the label shows it at once
// (its text moves to the left edge, whatever alignment the label had, and
// back when cleared); SetAlignLeft stores the same flag for the next paint.
#include "support/QtTestApp.h"

#include "controls/FontStatic.h"
#include "controls/ControlStyle.h"

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace KTV_SUITE_ID {

namespace {

constexpr QRgb kLabelGround = 0xff302010;  // RGB(0x30, 0x20, 0x10)

// Counts the paints a widget gets.
class CPaintCounter : public QObject {
public:
  explicit CPaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int paints = 0;

protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The middle column of the label's ink; -1 when nothing is drawn.
int InkCentre(QWidget& label) {
  const QImage image = RenderWidget(&label);
  int left = -1, right = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) == kLabelGround) continue;
      if (left < 0) left = x;
      right = x;
      break;
    }
  }
  return left < 0 ? -1 : (left + right) / 2;
}

class FontStaticFlag : public QtFixture {
protected:
  void SetUp() override {
    dialog.resize(220, 44);
    label.setGeometry(10, 10, 200, 24);
    label.SetText("MM");
    label.SetBackColor(RGB(0x30, 0x20, 0x10));
    ASSERT_TRUE(ShowActive(&dialog));
    // Painted on screen once, so a repaint paints at once.
    ASSERT_TRUE(PumpUntil([this] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }));
    PumpEvents();
  }
  QWidget dialog;
  CFontStatic label{&dialog};
};

TEST_F(FontStaticFlag, SetBlinkOnDrawsTheTextFromTheLeftEdgeAtOnceAndBackWhenCleared) {
  const struct {
    UINT flags;
    int centreWithoutFlag;  // of the ink, in the 200-pixel label
  } cases[] = {{FONT_STATIC_CENTER, 100}, {FONT_STATIC_RIGHT, 190}, {0, 100}};
  COLORREF colour = RGB(250, 250, 250);
  for (const auto& c : cases) {
    label.SetTextParams("", 16, --colour, c.flags);
    label.SetBlinkOn(FALSE);
    ASSERT_NEAR(InkCentre(label), c.centreWithoutFlag, 12) << std::hex << c.flags;
    CPaintCounter counter(label);
    label.SetBlinkOn(TRUE);
    EXPECT_GE(counter.paints, 1) << "the label repaints within the call";
    EXPECT_EQ(label.AlignmentFlags(), static_cast<UINT>(DT_LEFT));
    EXPECT_NEAR(InkCentre(label), 10, 12) << std::hex << c.flags;
    const int paintsWithFlag = counter.paints;
    label.SetBlinkOn(FALSE);
    EXPECT_GT(counter.paints, paintsWithFlag);
    EXPECT_NEAR(InkCentre(label), c.centreWithoutFlag, 12) << std::hex << c.flags;
  }
}

TEST_F(FontStaticFlag, SetAlignLeftStoresTheSameFlagWithoutARepaint) {
  label.SetTextParams("", 16, RGB(240, 240, 240), FONT_STATIC_RIGHT);
  CPaintCounter counter(label);
  label.SetAlignLeft(TRUE);
  EXPECT_EQ(counter.paints, 0);
  EXPECT_EQ(label.AlignmentFlags(), static_cast<UINT>(DT_LEFT));
  EXPECT_NEAR(InkCentre(label), 10, 12) << "the next paint shows it";
}

}  // namespace

}  // namespace KTV_SUITE_ID
