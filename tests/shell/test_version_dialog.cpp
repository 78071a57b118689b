// The version box: the device's version as the first 11 bytes of the
// version text, trimmed; the program's version; its texts in both
// languages; Quit, Escape and the close box end it; opening it clears the
// firmware-update flag. Against the simulator, the system popup's About
// shows the version the start-up read received.
#include "controls/ControlServices.h"
#include "link/IoThreadFlags.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/QRB517View.h"
#include "shell/VersionDlg.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtContrast.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/ShellOnDevice.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace KTV_SUITE_ID {

namespace {

void SetDeviceVersion(const std::string& bytes) {
  std::memset(g_DevVersion, 0, sizeof g_DevVersion);
  std::memcpy(g_DevVersion, bytes.data(), std::min(bytes.size(), sizeof g_DevVersion));
}

void Click(CWindow& control) { SendClick(&control, QPoint(control.width() / 2, control.height() / 2)); }

class VersionBox : public QtFixture {
protected:
  void SetUp() override { InstallControlServices(); }
  void TearDown() override {
    g_bChinese = 0;
    SetDeviceVersion("");
    g_bUpdating = 0;
  }

  // Runs the box; `act` looks at it and may end it once it is shown.
  int Run(const std::function<void(CVersionDlg&)>& act) {
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& box = dynamic_cast<CVersionDlg&>(dialog);
      ASSERT_TRUE(ShowActive(&box));
      act(box);
    });
    CVersionDlg box;
    return box.DoModal();
  }
};

TEST_F(VersionBox, DeviceVersionIsTheFirstElevenBytesTrimmed) {
  struct Case {
    std::string bytes;  // the 12 bytes as received (shorter: zeros follow)
    int chinese;
    const char* shown;
  };
  const Case cases[] = {
      {"DAZU-ZE2.00", 0, "Device version DAZU-ZE2.00"},
      {"DAZU-ZE2.00", 1, "设备版本 DAZU-ZE2.00"},
      {"", 0, "Device version "},
      {"", 1, "设备版本 "},
      {"  V1.5     ", 0, "Device version V1.5"},
      // The twelfth byte is never shown, even when the device fills it.
      {"ABCDEFGHIJKL", 0, "Device version ABCDEFGHIJK"},
      {std::string("DSP\0junk", 8), 0, "Device version DSP"},
  };
  for (const Case& c : cases) {
    SetDeviceVersion(c.bytes);
    g_bChinese = c.chinese;
    EXPECT_EQ(c.shown, CVersionDlg::DeviceVersionLine()) << c.bytes;
    Run([&](CVersionDlg& box) {
      EXPECT_EQ(c.shown, box.DeviceVersion().GetWindowText()) << c.bytes;
      Click(box.QuitButton());
    });
  }
}

TEST_F(VersionBox, ShowsItsTextsInTheLanguageShown) {
  struct Texts {
    int chinese;
    const char* caption;
    const char* software;
    const char* quit;
    const char* help;
  };
  const Texts languages[] = {
      {0, "About", "Software version PPQJ-CV2.02(F)", "Quit", "Help"},
      {1, "关于", "软件版本 PPQJ-CV2.02", "退出", "帮助"},
  };
  for (const Texts& t : languages) {
    g_bChinese = t.chinese;
    Run([&](CVersionDlg& box) {
      EXPECT_EQ(t.caption, box.windowTitle().toStdString());
      EXPECT_EQ(t.software, box.SoftwareVersion().GetWindowText());
      EXPECT_EQ(t.quit, box.QuitButton().GetWindowText());
      EXPECT_EQ(t.help, box.HelpButton().GetWindowText());
      EXPECT_TRUE(box.HelpButton().isHidden());
      EXPECT_TRUE(box.Link().isHidden());
      EXPECT_FALSE(box.QuitButton().isHidden());
      EXPECT_EQ(static_cast<UINT>(IDB_VERSION_PICTURE), box.Picture().GetBitmap());
      // The two versions stand one above the other, the device's on top.
      EXPECT_LT(box.DeviceVersion().y(), box.SoftwareVersion().y());
      EXPECT_TRUE(box.rect().contains(box.QuitButton().geometry()));
      // Each line reads at 4.5:1 or better on the dialog's ground.
      PumpEvents();
      const QImage shot = RenderWidget(&box);
      for (CWindow* text :
           std::initializer_list<CWindow*>{&box.DeviceVersion(), &box.SoftwareVersion(), &box.QuitButton()}) {
        EXPECT_GE(QtTextContrast(shot, text->geometry()), 4.5) << text->GetDlgCtrlID();
      }
      Click(box.QuitButton());
    });
  }
}

TEST_F(VersionBox, QuitEscapeAndTheCloseBoxEndIt) {
  struct Case {
    const char* how;
    std::function<void(CVersionDlg&)> act;
    int ended;
  };
  const Case cases[] = {
      {"Quit", [](CVersionDlg& box) { Click(box.QuitButton()); }, IDOK},
      {"Return", [](CVersionDlg&) { ASSERT_TRUE(TypeKey(Qt::Key_Return)); }, IDOK},
      {"Escape", [](CVersionDlg& box) { SendKeyStroke(&box, Qt::Key_Escape); }, IDCANCEL},
      {"the close box", [](CVersionDlg& box) { box.close(); }, IDCANCEL},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ended, Run(c.act)) << c.how;
}

TEST_F(VersionBox, OpeningItClearsTheUpdateFlag) {
  g_bUpdating = 1;
  Run([](CVersionDlg& box) {
    EXPECT_EQ(0, g_bUpdating.load());
    Click(box.QuitButton());
  });
}

// The running program: About in the system popup opens the box over the
// main window with the version the device gave at the start-up read.
class VersionBoxOnDevice : public ShellOnDevice {
protected:
  void PrepareDevice(CDevsimState& s) override { s.version = "DAZU-ZE2.17"; }
  void TearDown() override {
    ShellOnDevice::TearDown();
    g_bChinese = 0;
  }
};

TEST_F(VersionBoxOnDevice, AboutShowsTheVersionTheDeviceGave) {
  ASSERT_TRUE(ShowActive(View().window()));
  for (int chinese : {0, 1}) {
    if (chinese) View().SetLanguage(TRUE);
    std::string shown;
    QWidget* owner = nullptr;
    CAnsweringMenuPresenter menus(static_cast<int>(ID_MENU_ABOUT));
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& box = dynamic_cast<CVersionDlg&>(dialog);
      shown = box.DeviceVersion().GetWindowText();
      owner = box.parentWidget();
      Click(box.QuitButton());
    });
    Click(*View().GetDlgItem(IDC_SYSTEM_MENU));
    ASSERT_EQ(1u, menus.shown.size());
    EXPECT_EQ((std::vector<int>{IDD_VERSION}), modal.dialogsRun);
    EXPECT_EQ(chinese ? "设备版本 DAZU-ZE2.17" : "Device version DAZU-ZE2.17", shown);
    EXPECT_EQ(View().window(), owner);
  }
}

// KTV_SAVE_DIALOG_PNG names a folder for pictures of the box in both languages.
TEST_F(VersionBox, ScreenshotsWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  QDir().mkpath(folder);
  SetDeviceVersion("DAZU-ZE2.00");
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    Run([&](CVersionDlg& box) {
      PumpEvents(20);
      EXPECT_TRUE(RenderWidget(&box).save(QString(folder) + (chinese ? "/version_zh.png" : "/version_en.png")));
      Click(box.QuitButton());
    });
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
