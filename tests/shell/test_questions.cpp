// The exit question driven by real input: each button, Return, Escape and
// the close box give their answer in the result member and their end of the
// modal run; its texts and caption in both languages; and its look.
#include "controls/ControlServices.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/SaveData_Dlg.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtContrast.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"

#include <QDir>

#include <cstdlib>
#include <functional>
#include <string>

namespace KTV_SUITE_ID {

namespace {

class SaveDataQuestion : public QtFixture {
protected:
  void SetUp() override { InstallControlServices(); }
  void TearDown() override { g_bChinese = 0; }

  // Runs the question; `answer` acts on it once it is shown and active.
  // Returns what the modal run returned; `dialogAnswer` gets the result member.
  int Ask(const std::function<void(CSaveData_Dlg&)>& answer, int& dialogAnswer) {
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& question = dynamic_cast<CSaveData_Dlg&>(dialog);
      EXPECT_EQ(1, question.GetAnswer()) << "no answer before the user gives one";
      ASSERT_TRUE(ShowActive(&question));
      answer(question);
    });
    CSaveData_Dlg question;
    const int ended = question.DoModal();
    dialogAnswer = question.GetAnswer();
    return ended;
  }
};

void Click(CWindow& control) { SendClick(&control, QPoint(control.width() / 2, control.height() / 2)); }

struct AnswerCase {
  const char* how;
  std::function<void(CSaveData_Dlg&)> act;
  int answer;  // the result member
  int ended;   // what the modal run returns
};

TEST_F(SaveDataQuestion, EachWayOfAnsweringGivesItsResult) {
  const AnswerCase cases[] = {
      {"YES", [](CSaveData_Dlg& q) { Click(q.YesButton()); }, SAVE_DATA_YES, IDOK},
      {"NO", [](CSaveData_Dlg& q) { Click(q.NoButton()); }, SAVE_DATA_NO, IDCANCEL},
      {"Cancel", [](CSaveData_Dlg& q) { Click(q.CancelButton()); }, SAVE_DATA_STAY, IDCANCEL},
      {"Escape", [](CSaveData_Dlg& q) { SendKeyStroke(&q, Qt::Key_Escape); }, SAVE_DATA_STAY, IDCANCEL},
      {"the close box", [](CSaveData_Dlg& q) { q.close(); }, SAVE_DATA_STAY, IDCANCEL},
      {"Return on NO",
       [](CSaveData_Dlg& q) {
         ASSERT_TRUE(GiveFocus(&q.NoButton()));
         ASSERT_TRUE(TypeKey(Qt::Key_Return));
       },
       SAVE_DATA_NO, IDCANCEL},
      {"Return with YES, the default, focused", [](CSaveData_Dlg&) { ASSERT_TRUE(TypeKey(Qt::Key_Return)); },
       SAVE_DATA_YES, IDOK},
      // A run the presenter gives up on closes as the close box does.
      {"no answer", [](CSaveData_Dlg&) {}, SAVE_DATA_STAY, IDCANCEL},
  };
  for (const AnswerCase& c : cases) {
    int answer = 0;
    EXPECT_EQ(c.ended, Ask(c.act, answer)) << c.how;
    EXPECT_EQ(c.answer, answer) << c.how;
  }
}

TEST_F(SaveDataQuestion, ShowsItsTextsInTheLanguageShown) {
  struct Texts {
    int chinese;
    const char* caption;
    const char* question;
    const char* yes;
    const char* no;
    const char* cancel;
  };
  const Texts languages[] = {
      {0, "Prompting", "Whether to save the current Presets file?", "YES", "NO", "Cancel"},
      {1, "提示", "是否保存当前场景文件?", "是", "否", "取消"},
  };
  for (const Texts& t : languages) {
    g_bChinese = t.chinese;
    int answer = 0;
    Ask(
        [&](CSaveData_Dlg& q) {
          EXPECT_EQ(t.caption, q.windowTitle().toStdString());
          EXPECT_EQ(t.question, q.QuestionText().GetWindowText());
          EXPECT_EQ(t.yes, q.YesButton().GetWindowText());
          EXPECT_EQ(t.no, q.NoButton().GetWindowText());
          EXPECT_EQ(t.cancel, q.CancelButton().GetWindowText());
          // The three buttons stand in one row, left to right, inside the box.
          EXPECT_EQ(q.YesButton().y(), q.NoButton().y());
          EXPECT_LT(q.YesButton().geometry().right(), q.NoButton().x());
          EXPECT_LT(q.NoButton().geometry().right(), q.CancelButton().x());
          EXPECT_TRUE(q.rect().contains(q.CancelButton().geometry()));
          EXPECT_TRUE(q.rect().contains(q.QuestionText().geometry()));
          Click(q.CancelButton());
        },
        answer);
  }
}

// The question and the buttons' captions read at 4.5:1 or better on what
// they are drawn on, in both languages; KTV_SAVE_DIALOG_PNG names a folder to
// keep the pictures in.
TEST_F(SaveDataQuestion, TheQuestionReadsInBothLanguages) {
  const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG");
  if (folder) QDir().mkpath(folder);
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    int answer = 0;
    Ask(
        [&](CSaveData_Dlg& q) {
          PumpEvents();
          const QImage shot = RenderWidget(&q);
          for (CWindow* text :
               std::initializer_list<CWindow*>{&q.QuestionText(), &q.YesButton(), &q.NoButton(), &q.CancelButton()}) {
            EXPECT_GE(QtTextContrast(shot, text->geometry()), 4.5) << text->GetDlgCtrlID() << " chinese " << chinese;
          }
          if (folder) shot.save(QString(folder) + (chinese ? "/exit_question_zh.png" : "/exit_question_en.png"));
          Click(q.CancelButton());
        },
        answer);
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
