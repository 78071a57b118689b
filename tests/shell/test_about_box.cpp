// The about box: opened by command 57664 through the main window, its
// icon, version line and title in both languages, and its answers.
#include "controls/ControlServices.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/AboutDlg.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "shell/ShellArt.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtDialogEnding.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <cstdlib>
#include <functional>

namespace KTV_SUITE_ID {

namespace {

class AboutBox : public QtFixture {
protected:
  // Control services are installed before each test. TearDown sets g_bChinese back to 0, so a
  // Chinese case never carries into the next test.
  void SetUp() override { InstallControlServices(); }
  void TearDown() override { g_bChinese = 0; }

  // The presenter lives only for this call and runs steps on the shown box. The result is whatever
  // DoModal returns after steps end the dialog. The dynamic_cast to a reference throws if another
  // dialog type arrives.
  static int Run(const std::function<void(CAboutDlg&)>& steps) {
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& dlg = dynamic_cast<CAboutDlg&>(dialog);
      ASSERT_TRUE(ShowActive(&dlg));
      steps(dlg);
    });
    CAboutDlg about;
    return about.DoModal();
  }
};

// Command 57664 reaches the application through the main window, which
// shows the box modally over itself.
TEST_F(AboutBox, CommandOpensItOverTheMainWindow) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  std::vector<std::string> seen;
  CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
    auto* about = dynamic_cast<CAboutDlg*>(&dialog);
    ASSERT_NE(nullptr, about);
    seen.push_back(about->VersionLine().GetWindowText());
    EXPECT_EQ(rig.App().GetMainFrame(), about->parentWidget());
    EndDialogBy(*about, DialogEnd::Click, &about->OkButton());
  });
  // Send returns 1 when the main window handles the about command, and 0 for 57665. Only one
  // dialog runs in all.
  EXPECT_EQ(1, rig.App().GetMainFrame()->Send(WM_COMMAND, ID_APP_ABOUT, 0));
  EXPECT_EQ(std::vector<std::string>{"LV-250 Version 1.0"}, seen);
  EXPECT_EQ(0, rig.App().GetMainFrame()->Send(WM_COMMAND, 57665, 0)) << "other commands are not the box's";
  EXPECT_EQ(1u, modal.dialogsRun.size());
}

TEST_F(AboutBox, TitleVersionAndIconInBothLanguages) {
  const struct {
    int chinese;
    const char* title;
    const char* line;
    const char* ok;
  } cases[] = {{0, "About", "Editor and remote control of the DSP", "OK"}, {1, "关于", "DSP 编辑与遥控软件", "确定"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    g_bChinese = c.chinese;
    Run([&](CAboutDlg& dlg) {
      EXPECT_EQ(c.title, dlg.windowTitle().toStdString());
      EXPECT_EQ(CAboutDlg::kVersionText, dlg.VersionLine().GetWindowText());
      EXPECT_EQ(c.line, dlg.SecondLine().GetWindowText());
      EXPECT_EQ(c.ok, dlg.OkButton().GetWindowText());
      // The icon control holds the IDI_ABOUT bitmap, and the stored pixmap is IDI_ABOUT_SIZE
      // square.
      EXPECT_EQ(static_cast<UINT>(IDI_ABOUT), dlg.Icon().GetBitmap());
      // The icon is drawn at the size of its place, so it is never cut.
      const QPixmap icon = CImageStore::Instance().Bitmap(IDI_ABOUT);
      EXPECT_EQ(QSize(IDI_ABOUT_SIZE, IDI_ABOUT_SIZE), icon.size());
      EXPECT_EQ(icon.size(), dlg.Icon().size());
      dlg.EndDialog(IDOK);
    });
  }
}

TEST_F(AboutBox, OkAndReturnAnswerOkEscapeAndCloseBoxCancel) {
  // kOkButtonEndings pairs each way of ending the box with its expected answer: by the test's
  // name, the OK button and Return give OK, while Escape and the close box give Cancel.
  for (const DialogEnding& c : kOkButtonEndings) {
    SCOPED_TRACE(DialogEndName(c.how));
    EXPECT_EQ(c.answer, Run([&](CAboutDlg& dlg) { EndDialogBy(dlg, c.how, &dlg.OkButton()); }));
  }
}

TEST_F(AboutBox, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG");
  // Screenshots are taken only when the variable names a folder; otherwise the test is skipped.
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    Run([&](CAboutDlg& dlg) {
      SaveShot(dlg, folder, chinese ? "about_zh.png" : "about_en.png");
      dlg.EndDialog(IDOK);
    });
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
