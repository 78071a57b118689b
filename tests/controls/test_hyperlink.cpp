/*
 * Checks which link texts become openable addresses, how the link control reacts to the mouse, how
 * static styles map to text flags, and how the transparent label repaints and lays out its text.
 * Link tests run in a fixture that sends every open to a recording opener, so a click shows up as
 * an entry in a list. Table tests print the failing input beside each expectation. Rendering tests
 * paint widgets into images and read pixels.
 */
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"

#include "controls/ControlStyle.h"
#include "controls/HyLink.h"
#include "controls/StaticText.h"
#include "controls/TransparentStatic.h"
#include "platform/qt/UrlOpener.h"
#include "platform/qt/WindowStyles.h"

#include <QFontMetrics>

#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Records every address it is asked to open and reports success, so tests can count and compare
// opens without starting a browser or mail client.
class CRecordingOpener : public CUrlOpener {
public:
  std::vector<std::string> opened;
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

class Hyperlink : public QtFixture {
protected:
  // The opener is installed before each test and cleared after it, so no registered pointer
  // outlives the fixture that owns the opener.
  void SetUp() override { SetUrlOpener(&opener); }
  void TearDown() override { SetUrlOpener(nullptr); }
  CRecordingOpener opener;
};

TEST(LinkAddress, OnlyWebAndMailAddressesOpen) {
  const struct {
    const char* text;
    const char* opened;  // null: refused
  } cases[] = {
      {"https://www.example.com/dsp", "https://www.example.com/dsp"},
      {"HTTP://example.com", "http://example.com"},
      {"www.example.com", "http://www.example.com"},
      {"  www.example.com  ", "http://www.example.com"},
      {"mailto:service@example.com", "mailto:service@example.com"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"/usr/bin/xterm", nullptr},
      {"C:\\Windows\\system32\\cmd.exe", nullptr},
      {"ftp://example.com", nullptr},
      {"http://", nullptr},
      {"mailto:", nullptr},
      {"", nullptr},
      {"example.com", nullptr},
  };
  for (const auto& c : cases) {
    const auto address = LinkAddressOf(c.text);
    if (c.opened) {
      ASSERT_TRUE(address.has_value()) << c.text;
      EXPECT_EQ(*address, c.opened);
    } else {
      EXPECT_FALSE(address.has_value()) << c.text;
    }
  }
}

TEST_F(Hyperlink, TurnsRedUnderTheMouseAndBlackWhenItLeaves) {
  CHyLink link;
  link.resize(120, 16);
  link.SetWindowText("www.example.com");
  EXPECT_EQ(link.CurrentTextColor(), RGB(0, 0, 0));
  SendMouseMove(&link, QPoint(5, 5));
  EXPECT_TRUE(link.IsHovered());
  EXPECT_EQ(link.CurrentTextColor(), RGB(255, 0, 0));
  // Dragging off the 120-pixel-wide link with the button held still ends the hover, and x 500 is
  // well outside it.
  SendMouseMove(&link, QPoint(500, 5), Qt::LeftButton);
  EXPECT_FALSE(link.IsHovered()) << "moved off while held";
  SendMouseMove(&link, QPoint(5, 5));
  SendLeave(&link);
  EXPECT_FALSE(link.IsHovered());
  const QImage image = RenderWidget(&link);
  EXPECT_EQ(image.pixel(119, 15), qRgb(229, 229, 229)) << "its own light field";
  EXPECT_EQ(link.cursor().shape(), Qt::BitmapCursor);
}

TEST_F(Hyperlink, ClickOpensTheAddressOnce) {
  CHyLink link;
  link.resize(120, 16);
  link.SetWindowText("https://www.example.com");
  SendMousePress(&link, QPoint(5, 5));
  SendMouseRelease(&link, QPoint(5, 5));
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0], "https://www.example.com");
  SendMousePress(&link, QPoint(5, 5));
  // A press inside followed by a release at x 500, outside the 120-pixel width, must not open
  // anything, so the count stays at one.
  SendMouseRelease(&link, QPoint(500, 5));
  EXPECT_EQ(opener.opened.size(), 1u) << "a release elsewhere is no click";
}

TEST_F(Hyperlink, FileAndScriptAddressesAreRefused) {
  for (const char* text : {"file:///home", "javascript:void(0)", "/bin/sh -c reboot"}) {
    CHyLink link;
    link.resize(120, 16);
    link.SetWindowText(text);
    SendMousePress(&link, QPoint(5, 5));
    SendMouseRelease(&link, QPoint(5, 5));
    EXPECT_FALSE(link.OpenTarget()) << text;
  }
  EXPECT_TRUE(opener.opened.empty());
}

// Each row pairs a static style with the text flags it should give. Centre-image replaces word
// wrap with one vertically centred line, each ellipsis style adds word ellipsis, and SS_NOTIFY
// changes nothing.
TEST(StaticStyle, TextFlagsFromTheWindowStyle) {
  const struct {
    UINT style;
    UINT flags;
  } cases[] = {
      {SS_LEFT, DT_WORDBREAK},
      {SS_CENTER, DT_CENTER | DT_WORDBREAK},
      {SS_RIGHT | SS_NOPREFIX, DT_RIGHT | DT_NOPREFIX | DT_WORDBREAK},
      {SS_CENTER | SS_CENTERIMAGE, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {SS_ENDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS},
      {SS_PATHELLIPSIS, DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS},
      {SS_WORDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS},
      {0xC, 0},  // left without word wrap
      {SS_NOTIFY, DT_WORDBREAK},
  };
  for (const auto& c : cases) EXPECT_EQ(StaticTextFlags(c.style), c.flags) << std::hex << c.style;
}

// Rows of the image that hold pixels of the text colour.
std::vector<int> InkRows(const QImage& image, QRgb ink) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (QColor(image.pixel(x, y)).red() > 128 && qRed(ink) > 128) {
        rows.push_back(y);
        break;
      }
  return rows;
}

class TransparentLabel : public QtFixture {};

TEST_F(TransparentLabel, SameTextTwiceRepaintsTheParentOnce) {
  QWidget dialog;
  auto* label = new CTransparentStatic(&dialog, 2753);
  label->SetText("Device version DAZU-ZE2.00");
  // The first text repaints the parent once. Repeating it exactly adds nothing, while a change of
  // case alone counts as a new text.
  EXPECT_EQ(label->ParentRepaints(), 1);
  label->SetText("Device version DAZU-ZE2.00");
  EXPECT_EQ(label->ParentRepaints(), 1);
  label->SetText("device version DAZU-ZE2.00");
  EXPECT_EQ(label->ParentRepaints(), 2) << "the comparison minds case";
  EXPECT_EQ(label->GetWindowText(), "device version DAZU-ZE2.00");
}

TEST_F(TransparentLabel, CentredImageStyleDrawsOneCentredLineAndPlainStyleWraps) {
  const std::string words = "one two three four five six seven eight nine ten";
  // Each call builds a fresh black dialog holding a 90x80 label with red text in the given style,
  // and returns the dialog's image, so every call starts from the same state.
  auto render = [&](UINT style) {
    QWidget dialog;
    FillBackground(&dialog, QColor(0, 0, 0));
    auto* label = new CTransparentStatic(&dialog, 1);
    label->SetStyle(style);
    label->setGeometry(0, 0, 90, 80);
    label->SetTextColor(RGB(255, 0, 0));
    label->SetText(words);
    dialog.resize(90, 80);
    return RenderWidget(&dialog);
  };
  const std::vector<int> centred = InkRows(render(SS_CENTER | SS_CENTERIMAGE), qRgb(255, 0, 0));
  ASSERT_FALSE(centred.empty());
  const int lineHeight = QFontMetrics(QFont()).height();
  EXPECT_LE(centred.back() - centred.front(), lineHeight) << "one line";
  // A single centred line should have its middle near row 40, half of the 80-pixel height, within
  // 4 pixels.
  EXPECT_NEAR((centred.front() + centred.back()) / 2, 40, 4) << "in the middle";
  const std::vector<int> wrapped = InkRows(render(SS_LEFT), qRgb(255, 0, 0));
  ASSERT_FALSE(wrapped.empty());
  EXPECT_GT(wrapped.back() - wrapped.front(), lineHeight) << "several lines";
  EXPECT_LT(wrapped.front(), 6) << "from the top";
  const QImage plain = render(SS_LEFT);
  EXPECT_EQ(plain.pixel(89, 79), qRgb(0, 0, 0)) << "no background of its own";
}

}  // namespace

}  // namespace KTV_SUITE_ID
