// The one-button notice: the text its creator gives, "Quit" in the
// language shown, and the answer to each way of ending it.
#include "controls/ControlServices.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/WarnDlg.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtDialogEnding.h"
#include "support/QtTestApp.h"

#include <cstdlib>
#include <functional>

namespace KTV_SUITE_ID {

namespace {

class WarnDialog : public QtFixture {
protected:
  void SetUp() override { InstallControlServices(); }
  void TearDown() override { g_bChinese = 0; }

  // Runs a notice with `text` through the modal presenter; `steps` drive it
  // once it shows. Returns what the run returned.
  int Run(const std::string& text, const std::function<void(CWarnDlg&)>& steps) {
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& dlg = dynamic_cast<CWarnDlg&>(dialog);
      ASSERT_TRUE(ShowActive(&dlg));
      steps(dlg);
    });
    CWarnDlg dialog;
    dialog.SetText(text);
    return dialog.DoModal();
  }
};

TEST_F(WarnDialog, ShowsItsTextAndQuitInTheLanguageShown) {
  const struct {
    int chinese;
    const char* caption;
    const char* button;
  } cases[] = {{0, "MQ-T3 Software", "Quit"}, {1, "MQ-T3 软件", "退出"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    g_bChinese = c.chinese;
    Run("The device was not found.", [&](CWarnDlg& dlg) {
      EXPECT_EQ(c.caption, dlg.windowTitle().toStdString());
      EXPECT_EQ(c.button, dlg.QuitButton().GetWindowText());
      EXPECT_EQ("The device was not found.", dlg.TextLabel().GetWindowText());
      EXPECT_EQ(QSize(286, 110), dlg.size()) << "the template's size";
      EXPECT_TRUE(dlg.QuitButton().isVisible());
      dlg.EndDialog(IDCANCEL);
    });
  }
}

// Quit (a click, or Return, which presses it) answers IDOK; Escape and the
// close box answer IDCANCEL.
TEST_F(WarnDialog, QuitAnswersOkEverythingElseCancel) {
  for (const DialogEnding& c : kOkButtonEndings) {
    SCOPED_TRACE(DialogEndName(c.how));
    const int answer = Run("x", [&](CWarnDlg& dlg) {
      EndDialogBy(dlg, c.how, &dlg.QuitButton());
      EXPECT_TRUE(dlg.IsEnded());
    });
    EXPECT_EQ(c.answer, answer);
  }
}

// An empty text shows an empty notice, and a long one wraps inside the
// label instead of running past the dialog.
TEST_F(WarnDialog, AnEmptyOrLongTextStaysInsideTheLabel) {
  Run("", [](CWarnDlg& dlg) {
    EXPECT_EQ("", dlg.TextLabel().GetWindowText());
    dlg.EndDialog(IDOK);
  });
  const std::string longText(300, 'w');
  Run(longText, [&](CWarnDlg& dlg) {
    EXPECT_EQ(longText, dlg.TextLabel().GetWindowText());
    EXPECT_TRUE(QRect(QPoint(0, 0), dlg.size()).contains(dlg.TextLabel().geometry()));
    dlg.EndDialog(IDOK);
  });
}

TEST_F(WarnDialog, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    Run(chinese ? "没有找到设备，请检查连接。" : "No device was found. Check the cable and try again.",
        [&](CWarnDlg& dlg) {
          SaveShot(dlg, folder, chinese ? "warn_zh.png" : "warn_en.png");
          dlg.EndDialog(IDOK);
        });
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
