// The older drop-down button: its geometry (caption from x = 5 to the
// arrow, the arrow as wide as "M" near the right edge), its two fills and
// green ink by default, the popup it opens and hides, and the choices it
// passes to its parent, with or without taking the item's text.
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BitmapDraw.h"
#include "controls/ButtonMessages.h"
#include "controls/ComBoxBtn.h"
#include "controls/DropBtn.h"
#include "controls/DropListBox.h"
#include "controls/DropListWnd.h"
#include "platform/qt/FontMapping.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QScreen>

#include <cstdlib>
#include <string>

namespace KTV_SUITE_ID {

namespace {

TEST(DropBtnLayout, ArrowNearTheRightEdgeCaptionUpToIt) {
  const struct {
    QSize client;
    int m;
    std::array<QPoint, 3> arrow;
    QRect text;
  } cases[] = {
      {{120, 24}, 12, {QPoint(103, 9), QPoint(115, 9), QPoint(109, 15)}, QRect(5, 0, 94, 24)},
      {{80, 30}, 9, {QPoint(66, 13), QPoint(75, 13), QPoint(70, 17)}, QRect(5, 0, 57, 30)},
      // Too narrow for a caption: the text rectangle is empty, never negative.
      {{14, 20}, 12, {QPoint(-3, 7), QPoint(9, 7), QPoint(3, 13)}, QRect(5, 0, 0, 20)},
  };
  for (const auto& c : cases) {
    const CDropBtnLayout layout(c.client, c.m);
    EXPECT_EQ(c.arrow, layout.Arrow()) << c.client.width();
    EXPECT_EQ(c.text, layout.TextRect()) << c.client.width();
    EXPECT_EQ(c.m, layout.ArrowBounds().width() - 1) << "as wide as the letter";
  }
}

constexpr UINT kNotifyId = 1290;
const char* const kItems[] = {"Mic", "Music", "Effect", "Output"};

class DropBtn : public QtFixture {
protected:
  void SetUp() override {
    page.resize(300, 200);
    page.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(20, 20));
    button = new CDropBtn(&page, 1280);
    button->setGeometry(10, 10, 120, 24);
    DropBtnParams params;
    params.fill = RGB(20, 30, 40);
    params.hoverFill = RGB(60, 70, 80);
    params.notifyId = kNotifyId;
    ASSERT_EQ(TRUE, button->CreateDropList(params));
    for (const char* item : kItems) button->AddItem(item);
    button->SetCurSel(0);
    page.show();
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
  CDropListBox* List() const { return button->GetListBox(); }
  void Open() {
    SendClick(button, QPoint(5, 5));
    ASSERT_TRUE(button->IsDropListShown());
  }
  void ChooseRow(int row) {
    const QPoint at = List()->GetItemRect(row).center();
    SendMouseMove(List(), at);
    SendClick(List(), at);
  }
  QColor Pixel(QPoint at) { return RenderWidget(button).pixelColor(at); }

  CRecordingWindow page;
  CDropBtn* button = nullptr;
};

TEST_F(DropBtn, DefaultsAreGreenInkArial15AndAHiddenPopup) {
  CDropBtn plain;
  ASSERT_EQ(TRUE, plain.CreateDropList(DropBtnParams{}));
  EXPECT_EQ(RGB(0, 255, 0), plain.Params().textColour);
  EXPECT_EQ(MakeFont("Arial", 15, 400), plain.CaptionFont());
  EXPECT_TRUE(plain.Params().autoText);
  ASSERT_NE(nullptr, plain.GetDropList());
  EXPECT_FALSE(plain.IsDropListShown()) << "made hidden, so it never takes the focus unopened";
  // A font given in the parameters replaces it.
  const QFont big = MakeFont("Arial", 20, 700);
  DropBtnParams withFont;
  withFont.font = &big;
  plain.CreateDropList(withFont);
  EXPECT_EQ(big, plain.CaptionFont());
}

// The face is the fill, the arrow and the caption the ink; the hover fill
// shows while the pointer is over the button.
TEST_F(DropBtn, FaceArrowAndHoverFill) {
  const CDropBtnLayout layout = button->Layout();
  const QPoint arrowInside((layout.Arrow()[0].x() + layout.Arrow()[1].x()) / 2, layout.Arrow()[0].y() + 2);
  const QPoint ground(button->width() - 2, 2);
  EXPECT_EQ(QColor(20, 30, 40), Pixel(ground));
  EXPECT_EQ(QColor(0, 255, 0), Pixel(arrowInside));
  SendMouseMove(button, QPoint(30, 10));
  EXPECT_TRUE(button->IsHovered());
  EXPECT_EQ(QColor(60, 70, 80), Pixel(ground));
  EXPECT_EQ(QColor(0, 255, 0), Pixel(arrowInside));
  SendLeave(button);
  EXPECT_FALSE(button->IsHovered());
  EXPECT_EQ(QColor(20, 30, 40), Pixel(ground));
}

// A long caption ends in an ellipsis before the arrow: nothing of it lies
// between the text rectangle and the arrow.
TEST_F(DropBtn, ALongCaptionStopsBeforeTheArrow) {
  button->SetWindowText(std::string(60, 'W'));
  const QImage face = RenderWidget(button);
  const CDropBtnLayout layout = button->Layout();
  for (int x = layout.TextRect().right() + 1; x < layout.Arrow()[0].x(); ++x) {
    for (int y = 0; y < button->height(); ++y) EXPECT_EQ(QColor(20, 30, 40), face.pixelColor(x, y)) << x << "," << y;
  }
  bool inked = false;
  for (int x = layout.TextRect().left(); x <= layout.TextRect().right(); ++x) {
    inked = inked || face.pixelColor(x, button->height() / 2).green() > 120;
  }
  EXPECT_TRUE(inked) << "the caption shows";
}

TEST_F(DropBtn, PressOpensTheListUnderTheButtonWithTheFocus) {
  Open();
  const QRect b(button->mapToGlobal(QPoint(0, 0)), button->size());
  const QRect popup = button->GetDropList()->geometry();
  EXPECT_EQ(b.bottom(), popup.top());
  EXPECT_EQ(b.left(), popup.left());
  EXPECT_EQ(b.width(), popup.width());
  EXPECT_EQ(4 * List()->GetItemHeight() + 1, popup.height());
  // The button taking the focus while the list is open gives it on to the list.
  button->SetFocus();
  EXPECT_TRUE(PumpUntil([&] { return List()->hasFocus(); }));
}

// A choice: the caption takes the item's text, then the parent hears of it
// (posted) with the notify id and the index.
TEST_F(DropBtn, AChoiceIsPostedAfterTheCaptionChanged) {
  Open();
  ChooseRow(2);
  EXPECT_FALSE(button->IsDropListShown());
  EXPECT_EQ("Effect", button->GetWindowText());
  EXPECT_EQ(0u, page.Count(WM_DROPLIST_SELECT)) << "posted, not sent";
  ASSERT_TRUE(PumpUntil([&] { return page.Count(WM_DROPLIST_SELECT) == 1; }));
  const CRecordingWindow::Message notice = page.Of(WM_DROPLIST_SELECT)[0];
  EXPECT_EQ(kNotifyId, notice.wParam);
  EXPECT_EQ(2, notice.lParam);
  EXPECT_EQ(2, List()->GetRemembered());
}

TEST_F(DropBtn, WithoutAutoTextTheCaptionStaysButTheChoiceIsPassedOn) {
  DropBtnParams params = button->Params();
  params.autoText = false;
  button->CreateDropList(params);
  button->SetWindowText("Source");
  Open();
  ChooseRow(3);
  ASSERT_TRUE(PumpUntil([&] { return page.Count(WM_DROPLIST_SELECT) == 1; }));
  EXPECT_EQ(3, page.Of(WM_DROPLIST_SELECT)[0].lParam);
  EXPECT_EQ("Source", button->GetWindowText());
}

TEST_F(DropBtn, EscapeClosesWithoutAChoice) {
  Open();
  SendKey(List(), Qt::Key_Down);
  SendKey(List(), Qt::Key_Escape);
  EXPECT_FALSE(button->IsDropListShown());
  PumpEvents();  // a choice would be posted as the popup closed
  EXPECT_EQ(0u, page.Count(WM_DROPLIST_SELECT));
  EXPECT_EQ(0, button->GetCurSel()) << "the item last chosen returns";
  EXPECT_EQ("Mic", button->GetWindowText());
}

TEST_F(DropBtn, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_BUTTON_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_BUTTON_PNG to a folder to save the screenshots";
  RenderWidget(button).save(QDir(folder).filePath("drop_btn_normal.png"));
  SendMouseMove(button, QPoint(30, 10));
  RenderWidget(button).save(QDir(folder).filePath("drop_btn_hover.png"));
  Open();
  SendMouseMove(List(), List()->GetItemRect(1).center());
  RenderWidget(button->GetDropList()).save(QDir(folder).filePath("drop_btn_list.png"));
}

}  // namespace

}  // namespace KTV_SUITE_ID
