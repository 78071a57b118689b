// One path for every message box: a box raised by the grid's file report,
// the parameter table's export and the file dialog's replace question goes
// through the one-box-at-a-time queue like the application's own boxes. A
// notice raised behind an open box waits for its answer; a question shows at
// once but holds the queue in turn, so a notice raised behind it waits too.
#include "controls/ControlServices.h"
#include "grid/GridCtrl.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/MessageBoxQueue.h"
#include "platform/qt/QtFileDialogPresenter.h"
#include "shell/DataViewDlg.h"
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QDialog>
#include <QFileDialog>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace KTV_SUITE_ID {

namespace {

class MessageBoxPath : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    InitDeviceData();
    g_bChinese = 0;
    g_nAppMode = 1;
  }
  void TearDown() override { g_nAppMode = 1; }

  // Shows the question "Exit?" through the queue and raises `place`'s box
  // while it is open; the place's box must wait for the question's answer.
  void RaiseBehindAnOpenQuestion(const std::function<void()>& place) {
    m_boxes.whileOpen = [&](const MessageBoxRequest& shown) {
      if (shown.text != "Exit?") return;
      place();
      m_waitingWhileOpen = CMessageBoxQueue::Instance().Waiting();
    };
    ShowMessageBox("Exit?", "", MB_YESNO);
    m_boxes.whileOpen = nullptr;
  }

  CRecordingMessageBoxPresenter m_boxes;
  CScopedPresenter m_installed{&m_boxes};
  std::size_t m_waitingWhileOpen = 0;
  CPlatformTempDir m_dir;
};

// The notice of each place: raised while the question is open, shown after it.
TEST_F(MessageBoxPath, ANoticeFromEachPlaceWaitsBehindAnOpenBox) {
  auto data = std::make_unique<CKTV_Data>();
  const std::string missingCsv = m_dir.File("missing.csv");
  const std::string missingFolder = m_dir.File("missing/report.xlsx");
  const struct {
    const char* place;
    std::function<void()> raise;
    const char* textStart;
  } cases[] = {
      {"grid file report",
       [&] {
         CGridCtrl grid(2, 2);
         EXPECT_FALSE(grid.Load(missingCsv));
       },
       "An error occurred with the file"},
      {"parameter table export",
       [&] {
         CAnsweringFilePresenter files({missingFolder});
         CAnsweringModalPresenter modal([](CDialogWindow& dialog) {
           auto& table = dynamic_cast<CDataViewDlg&>(dialog);
           SendClick(&table.ExportButton(), QPoint(4, 4));
           table.EndDialog(IDOK);
         });
         RunDataViewDlg(data.get(), nullptr);
       },
       "Export Excel error!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    m_boxes.Clear();
    RaiseBehindAnOpenQuestion(c.raise);
    EXPECT_EQ(1u, m_waitingWhileOpen) << "the notice waited for the question";
    ASSERT_EQ(2u, m_boxes.Texts().size());
    EXPECT_EQ("Exit?", m_boxes.Texts()[0]);
    EXPECT_EQ(0u, m_boxes.Texts()[1].rfind(c.textStart, 0)) << m_boxes.Texts()[1];
    EXPECT_EQ(1, m_boxes.DeepestNesting()) << "never two boxes at once";
    EXPECT_EQ(0u, CMessageBoxQueue::Instance().Waiting());
  }
}

// The file dialog as a person ends it: the name of a file that exists,
// accepted (the replace question is asked then); left open (the replace
// was declined), cancelled.
class CAcceptingFilePresenter : public CQtFileDialogPresenter {
public:
  explicit CAcceptingFilePresenter(std::string path) : m_path(std::move(path)) {}

protected:
  int Run(QFileDialog& dialog) override {
    dialog.selectFile(QString::fromStdString(m_path));
    static_cast<QDialog&>(dialog).accept();  // as its Return does
    return dialog.result();
  }

private:
  std::string m_path;
};

// The replace question shows at once (its caller needs the answer), and the
// notice raised while it is open waits until it is answered.
TEST_F(MessageBoxPath, TheFileDialogsReplaceQuestionHoldsTheQueueWhileOpen) {
  const std::string existing = m_dir.File("Live.qjas");
  std::ofstream(existing) << "preset";
  m_boxes.Answer(IDYES);
  m_boxes.whileOpen = [&](const MessageBoxRequest& shown) {
    if (shown.type != (MB_YESNO | MB_ICONWARNING)) return;
    CMessageBoxQueue::Instance().Show({"Connection failure!", "", MB_OK, 0, nullptr});
    m_waitingWhileOpen = CMessageBoxQueue::Instance().Waiting();
  };
  CAcceptingFilePresenter dialogs(existing);
  FileDialogRequest request;
  request.open = false;
  request.folder = m_dir.Path();
  const std::optional<std::string> chosen = dialogs.Choose(request);
  m_boxes.whileOpen = nullptr;
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(existing, *chosen);
  EXPECT_EQ(1u, m_waitingWhileOpen) << "the notice waited for the question";
  ASSERT_EQ(2u, m_boxes.Texts().size());
  EXPECT_EQ("Live.qjas already exists.\nDo you want to replace it?", m_boxes.Texts()[0]);
  EXPECT_EQ("Connection failure!", m_boxes.Texts()[1]);
  EXPECT_EQ(1, m_boxes.DeepestNesting());
}

}  // namespace

}  // namespace KTV_SUITE_ID
