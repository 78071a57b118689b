// The advanced settings reach the view only through the view's services, as
// the pages do: built with recorded services and no view at all, each of its
// edits asks for exactly its service.
#include "controls/ControlServices.h"
#include "model/DataDefine.h"
#include "model/InputSourceTable.h"
#include "model/KTV_Data.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "protocol/WireFrame.h"
#include "shell/Adv_Seting.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/ShellRecordingServices.h"

#include <QApplication>

#include <functional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

class AdvancedServices : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    InitDeviceData();
    g_bChinese = 0;
    g_SysData[5] = 80;   // level A
    g_SysData[10] = 20;  // time B
  }
  void TearDown() override {
    g_bOnlineEdit = 0;
    g_bShowOtherCurves = m_otherCurves;
    g_InputSourceTable.SetCurrentSource(m_source);
  }

  // Opens the dialog over the recorded services and runs `steps` with it shown.
  void Run(const std::function<void(CAdv_Seting&)>& steps) {
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& advanced = dynamic_cast<CAdv_Seting&>(dialog);
      ASSERT_TRUE(ShowActive(&advanced));
      steps(advanced);
      if (!advanced.IsEnded()) advanced.EndDialog(IDCANCEL);
    });
    CAdv_Seting dialog;
    dialog.SetViewServices(&services);
    dialog.SetKTVData(&model);
    dialog.DoModal();
  }

  static void TypeInto(CEdit& field, const std::string& text) {
    ASSERT_TRUE(ShowActive(field.window()));
    RetypeText(field, text);
    SendKeyStroke(QApplication::focusWidget(), Qt::Key_Return);
    PumpEvents();
  }
  static void Click(QWidget& button) { SendClick(&button, QPoint(button.width() / 2, button.height() / 2)); }

  CKTV_Data model;
  CShellRecordingServices services;

private:
  const BOOL m_otherCurves = g_bShowOtherCurves;
  const int m_source = g_InputSourceTable.GetCurrentSource();
};

TEST_F(AdvancedServices, EachEditAsksTheViewsServicesForItsWork) {
  g_bOnlineEdit = 1;  // the Wi-Fi reset needs a device
  const int current = g_InputSourceTable.GetCurrentSource();
  int other = -1;
  for (int s = 0; s < 6 && other < 0; ++s) {
    if (s != current && g_InputSourceTable.IsAvailable(s)) other = s;
  }
  ASSERT_GE(other, 0);
  const struct {
    const char* edit;
    std::function<void(CAdv_Seting&)> run;
    std::vector<std::string> calls;
  } cases[] = {
      {"a field of system item 2",
       [](CAdv_Seting& d) { TypeInto(d.Edit(IDC_ADV_LEVEL_A), "-20"); },
       {"SetModePending 1"}},
      {"a field of system item 5",
       [](CAdv_Seting& d) { TypeInto(d.Edit(IDC_ADV_TIME_B), "0.35"); },
       {"SetMasterPending 1"}},
      {"the other-curves switch", [](CAdv_Seting& d) { Click(d.OtherCurvesButton()); }, {"SaveLineSetting"}},
      {"the Wi-Fi reset",
       [](CAdv_Seting& d) { Click(d.FactoryResetButton()); },
       {"SendSystemItem " + std::to_string(SYS_SUB_WIFI_RESET)}},
      {"another source",
       [other](CAdv_Seting& d) { d.SelectSource(other); },
       {"SendSystemItem " + std::to_string(SYS_SUB_BLOCK_A), "RefreshInputSource"}},
  };
  Run([&](CAdv_Seting& dialog) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.edit);
      services.Clear();
      c.run(dialog);
      EXPECT_EQ(c.calls, services.calls);
    }
  });
}

}  // namespace

}  // namespace KTV_SUITE_ID
