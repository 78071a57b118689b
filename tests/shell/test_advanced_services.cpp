// The advanced settings reach the view only through the view's services, as
// the pages do: built with recorded services and no view at all, each of its
// edits asks for exactly its service.
#include "controls/ControlServices.h"
#include "model/DataDefine.h"
#include "model/InputSourceTable.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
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

// The limiter is a channel record the sync pass sends: the door's
// channel-edit row refuses an edit of it (as it does while the device's
// data are read), and the output and every display of its limiter stay as
// they were; the door open, the same edit goes in.
TEST_F(AdvancedServices, ARefusedLimiterEditLeavesTheOutputAndItsDisplays) {
  g_bOnlineEdit = 1;
  const struct {
    const char* edit;
    std::function<void(CAdv_Seting&)> run;
  } cases[] = {
      {"the threshold typed", [](CAdv_Seting& d) { TypeInto(d.Edit(IDC_ADV_LIM_THRESHOLD), "-10"); }},
      {"the attack typed", [](CAdv_Seting& d) { TypeInto(d.Edit(IDC_ADV_LIM_ATTACK), "0.5"); }},
      {"the curve's dot dragged",
       [](CAdv_Seting& d) {
         CCOM_EXT_LIMStatic& curve = d.Curve();
         const CPoint dot = curve.Layout().DotRect(curve.GetLimThreshold()).CenterPoint();
         const QPoint from(dot.x, dot.y);
         SendMouseMove(&curve, from);
         SendMousePress(&curve, from);
         SendMouseMove(&curve, from + QPoint(0, -30), Qt::LeftButton);
         SendMouseRelease(&curve, from + QPoint(0, -30));
         PumpEvents();
       }},
  };
  CKTV_OutData& out = *model.GetOutData(0);
  const auto limiter = [&out] {
    short values[3] = {};
    out.GetLimiter(values);
    return std::vector<int>(values, values + 3);
  };
  Run([&](CAdv_Seting& dialog) {
    ASSERT_EQ(dialog.GetSelectedOutput(), 0);
    const auto shown = [&dialog] {
      return dialog.Edit(IDC_ADV_LIM_THRESHOLD).GetWindowText() + " " + dialog.Edit(IDC_ADV_LIM_VOLTS).GetWindowText() +
             " " + dialog.Edit(IDC_ADV_LIM_ATTACK).GetWindowText() + " " +
             std::to_string(dialog.Curve().GetLimThreshold());
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.edit);
      const std::vector<int> before = limiter();
      const std::string shownBefore = shown();
      services.doorOpen = false;
      services.Clear();
      c.run(dialog);
      EXPECT_EQ(services.calls, std::vector<std::string>{"refused channel edit"});
      EXPECT_EQ(limiter(), before);
      EXPECT_EQ(out.GetLimiterStamp(), 0);
      EXPECT_EQ(shown(), shownBefore);
      EXPECT_FALSE(dialog.Curve().IsDragging());
      services.doorOpen = true;
      c.run(dialog);
      EXPECT_NE(limiter(), before) << "the edit never reached the output";
      out.SetLimiterStamp(0);
    }
  });
}

}  // namespace

}  // namespace KTV_SUITE_ID
