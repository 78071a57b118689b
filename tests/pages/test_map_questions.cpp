// The output map's two questions: the reset question's answers (Emptied 1
// and Default 2 end it as OK, Cancel, Escape and the close box 0) and the
// L/R link question's direction, each in both languages.
#include "controls/ControlServices.h"
#include "model/ShellGlobals.h"
#include "pages/All_Link_Dlg.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/ReMap_Dlg.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtDialogEnding.h"
#include "support/QtTestApp.h"

#include <cstdlib>
#include <functional>

namespace KTV_SUITE_ID {

namespace {

// Test fixture for the two map questions. Before each test it installs the control services; after
// each test it sets the language back to English, since two of the tests switch it to Chinese.
class MapQuestions : public QtFixture {
protected:
  void SetUp() override { InstallControlServices(); }
  // Without this reset, a test that ends while Chinese is in force would leave Chinese in force
  // for the next test in the binary.
  void TearDown() override { g_bChinese = 0; }

  // Runs a dialog modally. The dialog is handed to steps while it shows, and steps must end it, or
  // DoModal never returns. The value returned is DoModal's end code. A shown window of another
  // type makes the reference dynamic_cast throw std::bad_cast. A failed ShowActive returns from
  // the callback without running the steps.
  template <class Dialog>
  static int Run(Dialog& dialog, const std::function<void(Dialog&)>& steps) {
    CAnsweringModalPresenter modal([&](CDialogWindow& shown) {
      auto& dlg = dynamic_cast<Dialog&>(shown);
      ASSERT_TRUE(ShowActive(&dlg));
      steps(dlg);
    });
    return dialog.DoModal();
  }
};

TEST_F(MapQuestions, TheResetQuestionAnswersByItsButtonAndCancelIsNothing) {
  // The enumerators are 0, 1 and 2, and the trace prints them as numbers: "Click 1" is the Default
  // row.
  enum Button { EMPTY, DEFAULT, CANCEL };
  const struct {
    Button button;
    DialogEnd how;
    // ended is what DoModal returns; result is GetResult read after the dialog has closed.
    int ended;
    int result;
  } cases[] = {
      {EMPTY, DialogEnd::Click, IDOK, CReMap_Dlg::RESULT_EMPTY},
      {DEFAULT, DialogEnd::Click, IDOK, CReMap_Dlg::RESULT_DEFAULT},
      {CANCEL, DialogEnd::Click, IDCANCEL, CReMap_Dlg::RESULT_NONE},
      {EMPTY, DialogEnd::Return, IDOK, CReMap_Dlg::RESULT_EMPTY},
      {EMPTY, DialogEnd::Escape, IDCANCEL, CReMap_Dlg::RESULT_NONE},
      {EMPTY, DialogEnd::CloseBox, IDCANCEL, CReMap_Dlg::RESULT_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(DialogEndName(c.how)) + " " + std::to_string(c.button));
    CReMap_Dlg dialog;
    const int ended = Run<CReMap_Dlg>(dialog, [&](CReMap_Dlg& dlg) {
      // The result already reads Emptied before any answer. So the Cancel, Escape and close-box
      // rows each prove that ending that way resets the result to none, rather than leaving it
      // unchanged.
      EXPECT_EQ(dlg.GetResult(), CReMap_Dlg::RESULT_EMPTY) << "1 before an answer";
      // The Return, Escape and close-box rows all pass the Emptied button. Return still answers
      // Emptied with IDOK, while the other two answer IDCANCEL, so for those rows the way the
      // dialog ends decides the answer, not the button.
      QWidget* button = c.button == EMPTY     ? static_cast<QWidget*>(&dlg.EmptyButton())
                        : c.button == DEFAULT ? static_cast<QWidget*>(&dlg.DefaultButton())
                                              : static_cast<QWidget*>(&dlg.CancelButton());
      EndDialogBy(dlg, c.how, button);
    });
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(dialog.GetResult(), c.result);
  }
}

// Each pass sets the language before it constructs both dialogs, then cancels each one once its
// texts have been checked.
TEST_F(MapQuestions, BothQuestionsSpeakTheLanguageInForce) {
  const struct {
    int chinese;
    const char* caption;
    const char* text;
    const char* empty;
    const char* byDefault;
    const char* cancel;
  } texts[] = {
      {0, "Prompting", "The output map emptied or restore default", "Emptied", "Default", "Cancel"},
      {1, "提示", "输出配置清空或恢复默认", "清空", "默认", "取消"},
  };
  for (const auto& t : texts) {
    g_bChinese = t.chinese;
    CReMap_Dlg reset;
    Run<CReMap_Dlg>(reset, [&](CReMap_Dlg& dlg) {
      EXPECT_EQ(dlg.GetWindowText(), t.caption);
      EXPECT_EQ(dlg.Question().GetWindowText(), t.text);
      EXPECT_EQ(dlg.EmptyButton().GetWindowText(), t.empty);
      EXPECT_EQ(dlg.DefaultButton().GetWindowText(), t.byDefault);
      EXPECT_EQ(dlg.CancelButton().GetWindowText(), t.cancel);
      dlg.EndDialog(IDCANCEL);
    });
    CAll_Link_Dlg link;
    Run<CAll_Link_Dlg>(link, [&](CAll_Link_Dlg& dlg) {
      EXPECT_EQ(dlg.GetWindowText(), t.caption);
      EXPECT_EQ(dlg.FirstRadio().GetWindowText(), t.chinese ? "从左复制到右" : "Copy from left to right");
      // The English label for right-to-left ends with a space, and the comparison is exact, so
      // trimming that space fails this test.
      EXPECT_EQ(dlg.SecondRadio().GetWindowText(), t.chinese ? "从右复制到左" : "Copy from right to left ");
      EXPECT_EQ(dlg.OkButton().GetWindowText(), t.chinese ? "确定" : "OK");
      EXPECT_EQ(dlg.Question().GetWindowText(),
                t.chinese ? "联调前需要同步左右通道的数据,\n请选择同步方式"
                          : "Need to synchronize the data transfer, \nplease select sync mode");
      dlg.EndDialog(IDCANCEL);
    });
  }
}

// The direction is the radio chosen, taken at the click; only OK answers IDOK.
TEST_F(MapQuestions, TheLinkQuestionGivesTheDirectionChosen) {
  // right clicks the second radio before the dialog ends. cancel ends on the Cancel button instead
  // of OK. radio is GetRadioIndex read after the dialog has closed.
  const struct {
    bool right;
    DialogEnd how;
    bool cancel;
    int ended;
    int radio;
  } cases[] = {
      {false, DialogEnd::Click, false, IDOK, 0},      {true, DialogEnd::Click, false, IDOK, 1},
      {true, DialogEnd::Return, false, IDOK, 1},      {true, DialogEnd::Click, true, IDCANCEL, 1},
      {false, DialogEnd::Escape, false, IDCANCEL, 0}, {true, DialogEnd::CloseBox, false, IDCANCEL, 1},
  };
  // The fourth row chooses right and then cancels, yet still expects index 1. The index therefore
  // follows the click, and only the way the dialog ends decides IDOK or IDCANCEL.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(DialogEndName(c.how)) + (c.right ? " right" : " left") + (c.cancel ? " cancel" : ""));
    CAll_Link_Dlg dialog;
    const int ended = Run<CAll_Link_Dlg>(dialog, [&](CAll_Link_Dlg& dlg) {
      EXPECT_TRUE(dlg.FirstRadio().GetCheck()) << "left to right at first";
      if (c.right) SendClick(&dlg.SecondRadio(), QPoint(5, 5));
      EndDialogBy(dlg, c.how, c.cancel ? static_cast<QWidget*>(&dlg.CancelButton()) : &dlg.OkButton());
    });
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(dialog.GetRadioIndex(), c.radio);
  }
}

// Skipped unless the environment variable names a folder. When it does, the test saves remap_en,
// remap_zh, all_link_en and all_link_zh PNG files there.
TEST_F(MapQuestions, GalleryWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    const std::string lang = chinese ? "zh" : "en";
    CReMap_Dlg reset;
    Run<CReMap_Dlg>(reset, [&](CReMap_Dlg& dlg) {
      SaveShot(dlg, folder, "remap_" + lang + ".png");
      dlg.EndDialog(IDCANCEL);
    });
    CAll_Link_Dlg link;
    Run<CAll_Link_Dlg>(link, [&](CAll_Link_Dlg& dlg) {
      SaveShot(dlg, folder, "all_link_" + lang + ".png");
      dlg.EndDialog(IDCANCEL);
    });
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
