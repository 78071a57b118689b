// The whole program with its pages, connected to the simulator, switched to
// Chinese by the view's language command and back: every page and the
// System window show their Chinese set while the switch holds, and the
// English set again after it; pictures of each when KTV_SAVE_PAGE_PNG names
// a folder.
#include "controls/BitButton.h"
#include "controls/XPButton.h"
#include "model/ShellGlobals.h"
#include "pages/CurSYSDlg.h"
#include "pages/Pages.h"
#include "shell/ModalPage.h"
#include "shell/QRB517App.h"
#include "shell/MainFrame.h"
#include "shell/QRB517View.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellOnDevice.h"

#include <QDir>

#include <cstdlib>
#include <string>

namespace KTV_SUITE_ID {

namespace {

class ViewLanguage : public ShellOnDevice {
protected:
  void UsePages() override { RegisterPages(); }
  void TearDown() override {
    ShellOnDevice::TearDown();
    SetSystemPageFactory(nullptr);
    g_bChinese = 0;
  }
  // The main window as shown, after its paints ran.
  QImage Shot() {
    PumpEvents(30);
    return RenderWidget(View().window());
  }
  // The System window's caption while it runs.
  std::string SystemWindowCaption() {
    std::string caption;
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      caption = dialog.windowTitle().toStdString();
      if (const char* folder = std::getenv("KTV_SAVE_PAGE_PNG")) {
        PumpEvents(20);
        RenderWidget(&dialog).save(
            QDir(folder).filePath(g_bChinese ? "program_system_zh.png" : "program_system_en.png"));
      }
      dialog.EndDialog(IDCANCEL);
    });
    SendClick(View().GetDlgItem(IDC_SYSTEM_DLG), QPoint(10, 10));
    return caption;
  }
};

// The top bar's words: title, page, input and popup buttons (AUX reads
// the same in both languages).
const int kWordControls[] = {IDC_TITLE,        IDC_PAGE_OUTPUT, IDC_PAGE_INPUT,  IDC_PAGE_LEVEL, IDC_SOURCE_HILEVEL,
                             IDC_SOURCE_PHONE, IDC_PRESET_MENU, IDC_SYSTEM_MENU, IDC_SYSTEM_DLG};

// The top bar's words are drawn in the language shown and come back as they
// were; each page is drawn again in Chinese, the System window too.
TEST_F(ViewLanguage, TheWholeProgramSwitchesToChineseAndBack) {
  ASSERT_TRUE(ShowActive(View().window()));
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  if (folder) QDir().mkpath(folder);
  const auto words = [&](const QImage& shot) {
    std::vector<QImage> parts;
    for (int id : kWordControls) {
      const QWidget* control = View().GetDlgItem(id);
      parts.push_back(shot.copy(QRect(control->mapTo(View().window(), QPoint(0, 0)), control->size())));
    }
    return parts;
  };
  const int pages[] = {PAGE_INPUT, PAGE_OUTPUT, PAGE_LEVEL};
  const char* names[] = {"input", "output", "level"};
  std::vector<QImage> english;
  for (int page : pages) {
    View().ShowPage(page, TRUE);
    english.push_back(Shot());
    if (folder) english.back().save(QDir(folder).filePath(QString("program_%1_en.png").arg(names[page])));
  }
  const std::vector<QImage> englishWords = words(english.back());
  EXPECT_EQ("System", SystemWindowCaption());

  View().SetLanguage(TRUE);
  ASSERT_EQ(1, g_bChinese);
  for (int page : pages) {
    View().ShowPage(page, TRUE);
    const QImage chinese = Shot();
    EXPECT_NE(english[static_cast<std::size_t>(page)], chinese) << names[page];
    if (folder) chinese.save(QDir(folder).filePath(QString("program_%1_zh.png").arg(names[page])));
  }
  const std::vector<QImage> chineseWords = words(Shot());
  for (std::size_t i = 0; i < chineseWords.size(); ++i) {
    EXPECT_NE(englishWords[i], chineseWords[i]) << "control " << kWordControls[i];
  }
  EXPECT_EQ("系统", SystemWindowCaption());

  View().SetLanguage(TRUE);
  ASSERT_EQ(0, g_bChinese);
  View().ShowPage(pages[std::size(pages) - 1], TRUE);
  const std::vector<QImage> again = words(Shot());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(englishWords[i], again[i]) << "control " << kWordControls[i] << " as it was in English";
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
