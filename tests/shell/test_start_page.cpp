// The main frame's document commands: 32774 replaces the editor with the
// start page, whose buttons (1781, 1837) reopen the editor in application
// mode 1 or 2 through commands 8000 and 8001, always in English, from the
// application's one document template with the view's first display run.
#include "controls/ControlServices.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "shell/CaptionView.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/ShellArt.h"
#include "shell/StartupTrace.h"
#include "support/QtDialogEnding.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cstdlib>

namespace KTV_SUITE_ID {

namespace {

class StartPage : public QtFixture {
protected:
  void TearDown() override {
    g_nAppMode = 1;
    g_bChinese = 0;
  }
  // Starts the program and waits until its first connection attempt ran,
  // so nothing of the first view is still on its way.
  void Start() {
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(PumpUntil([] {
      const auto steps = CStartupTrace::Steps();
      return std::count(steps.begin(), steps.end(), "first-connect") > 0;
    }));
  }
  CMainFrame& Frame() { return *rig.App().GetMainFrame(); }
  // Sends a command to the main window as a menu or accelerator would.
  LRESULT Command(UINT id) { return Frame().Send(WM_COMMAND, id, 0); }
  CCaptionView* OpenStartPage() {
    EXPECT_EQ(1, Command(ID_OPEN_START_PAGE));
    return rig.App().GetStartPage();
  }
  static void Click(QWidget& w) { SendClick(&w, QPoint(w.width() / 2, w.height() / 2)); }

  CShellTestRig rig;
};

// The start page replaces the editor: the view shuts its link down and goes
// with its frame; the page fills the window under the device name.
TEST_F(StartPage, ReplacesTheEditorAndFillsTheWindow) {
  Start();
  QPointer<CQRB517View> editor(rig.App().GetView());
  CCaptionView* page = OpenStartPage();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(nullptr, rig.App().GetView());
  EXPECT_TRUE(editor.isNull() || editor->HasShutDownLink());
  // Deleted once the event loop comes round (the test runs no loop of its own).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor.isNull()) << "the old view is deleted";
  EXPECT_TRUE(page->isVisible());
  EXPECT_EQ(Frame().size(), page->size());
  EXPECT_EQ(QPoint(0, 0), page->mapTo(&Frame(), QPoint(0, 0)));
  EXPECT_EQ("MQ-T3", Frame().windowTitle().toStdString());
  EXPECT_TRUE(page->Mode1Button().isVisible());
  EXPECT_TRUE(page->Mode2Button().isVisible());
  EXPECT_EQ(static_cast<UINT>(IDB_TITLE_EN), page->TitleImage().GetBitmap());
  // The background is its bitmap at (0, 0).
  const QImage shown = RenderWidget(page);
  const QImage background = CImageStore::Instance().Bitmap(IDB_START_BACKGROUND).toImage();
  EXPECT_EQ(background.pixelColor(600, 600), shown.pixelColor(600, 600));
  EXPECT_EQ(background.pixelColor(5, 300), shown.pixelColor(5, 300));
}

// Each button opens the editor in its mode, in English, with the view's
// first display run; the start page goes.
TEST_F(StartPage, ButtonsOpenTheEditorInTheirMode) {
  Start();
  const struct {
    bool second;
    int mode;
  } cases[] = {{false, 1}, {true, 2}, {false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CCaptionView* page = OpenStartPage();
    ASSERT_NE(nullptr, page);
    g_bChinese = 1;
    g_nAppMode = 0;
    Click(c.second ? page->Mode2Button() : page->Mode1Button());
    EXPECT_NE(nullptr, rig.App().GetStartPage()) << "posted: the page outlives its own click";
    ASSERT_TRUE(PumpUntil([&] { return rig.App().GetView() != nullptr; }));
    EXPECT_EQ(nullptr, rig.App().GetStartPage());
    EXPECT_EQ(c.mode, g_nAppMode);
    EXPECT_EQ(0, g_bChinese);
    CQRB517View& view = *rig.App().GetView();
    EXPECT_NE(nullptr, view.GetPageHost()) << "the first display ran";
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ("MQ-T3", Frame().windowTitle().toStdString());
  }
}

// The mode commands work from the editor too: the view is replaced by a
// new one on a new document.
TEST_F(StartPage, ModeCommandsReopenTheEditor) {
  Start();
  CQRB517View* first = rig.App().GetView();
  CQRB517Doc* document = rig.App().GetDocument();
  EXPECT_EQ(1, Command(ID_OPEN_MODE2));
  CQRB517View* second = rig.App().GetView();
  ASSERT_NE(nullptr, second);
  EXPECT_NE(first, second);
  EXPECT_NE(document, rig.App().GetDocument());
  EXPECT_EQ(2, g_nAppMode);
  EXPECT_EQ(1, Command(ID_OPEN_MODE1));
  EXPECT_EQ(1, g_nAppMode);
  ASSERT_NE(nullptr, rig.App().GetView());
  EXPECT_NE(nullptr, rig.App().GetView()->GetPageHost());
}

// The page opens in the language shown (only the mode commands switch to
// English): the Chinese title and button faces.
TEST_F(StartPage, InChineseTheTitleAndFacesAreChinese) {
  Start();
  const QImage english = RenderWidget(&OpenStartPage()->Mode1Button());
  g_bChinese = 1;
  CCaptionView* page = OpenStartPage();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(static_cast<UINT>(IDB_TITLE_CN), page->TitleImage().GetBitmap());
  EXPECT_NE(english, RenderWidget(&page->Mode1Button()));
}

TEST_F(StartPage, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_SHELL_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_SHELL_PNG to a folder to save the screenshots";
  Start();
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    CCaptionView* page = OpenStartPage();
    ASSERT_NE(nullptr, page);
    SendMouseMove(&page->Mode2Button(), QPoint(10, 10));
    PumpEvents();
    SaveShot(Frame(), folder, chinese ? "start_page_zh.png" : "start_page_en.png");
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
