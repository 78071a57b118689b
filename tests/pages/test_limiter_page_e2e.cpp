// The limiter/compressor page inside the running program, opened by the main
// view's System button and connected to the simulator: each edit made
// through the window's own widgets reaches the device as its exact frame
// while the window is open, a linked pair sends both outputs, clicks and the
// Return and Escape keys send nothing and close nothing, and a preset read
// from the device while the window is open shows in its fields.
#include "PageTestKit.h"

#include "controls/XPButton.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "pages/CurSYSDlg.h"
#include "pages/Pages.h"
#include "protocol/PresetImage.h"
#include "protocol/WireFrame.h"
#include "shell/ModalPage.h"
#include "shell/QRB517View.h"
#include "support/LinkViewTestAccess.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellOnDevice.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using pagekit::ClickSpinArrow;
using pagekit::TypeInto;
using Field = CCurSYSDlg::Field;
using Bytes = std::vector<BYTE>;

// A channel item write as the device must receive it, whole.
struct ExpectedWrite {
  BYTE type;
  BYTE channel;
  BYTE item;
  Bytes data;
};

std::string Hex(const Bytes& bytes) { return DevsimHex(bytes); }

std::string FrameOf(const ExpectedWrite& w) {
  DevsimHeader header;
  header.command = kDevsimWrite;
  header.type = w.type;
  header.sub = w.channel;
  header.flag = w.item;
  return Hex(DevsimEncodeFrame(header, w.data));
}

class LimiterPageEndToEnd : public ShellOnDevice {
protected:
  void UsePages() override { RegisterPages(); }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ShowActive(View().window()));
    PumpEvents();
  }
  void TearDown() override {
    ShellOnDevice::TearDown();
    SetSystemPageFactory(nullptr);
  }
  CKTV_OutData& Out(int i) { return *View().GetKTVData()->GetOutData(i); }
  // Every output's limiter at +12.0 dBu, 50 ms, 150 ms and compressor at
  // 0.0 dBu, 50 ms, 150 ms, 1:1; but output 3's limiter sits at +3.0 dBu and
  // output 4's ratio at 2.0:1.
  void PrepareDevice(CDevsimState& s) override {
    const Bytes limiter = {0xA4, 0x01, 0x38, 0, 0x64, 0, 0, 0};
    const Bytes compressor = {0x2C, 0x01, 0x38, 0, 0x64, 0, 1, 0};
    for (int out = 0; out < CCurSYSDlg::OUTPUTS; ++out) {
      std::copy(limiter.begin(), limiter.end(), s.current.begin() + OutItemOffset(out, OUT_ITEM_LIMITER));
      std::copy(compressor.begin(), compressor.end(), s.current.begin() + OutItemOffset(out, OUT_ITEM_COMPRESSOR));
    }
    s.current[static_cast<size_t>(OutItemOffset(2, OUT_ITEM_LIMITER))] = 0x4A;  // 330
    s.current[static_cast<size_t>(OutItemOffset(3, OUT_ITEM_COMPRESSOR) + 6)] = 11;
  }
  // Presses the System button and runs `steps` in the window it opens, shown
  // and active; the window is closed and gone when this returns.
  void WithSystemWindow(const std::function<void(CCurSYSDlg&)>& steps) {
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      auto& dlg = dynamic_cast<CCurSYSDlg&>(running);
      ASSERT_TRUE(ShowActive(&dlg));
      EXPECT_EQ(View().GetSystemDialog(), &dlg);
      steps(dlg);
    });
    CXPButton* button = nullptr;
    for (QWidget* w : View().findChildren<QWidget*>()) {
      auto* b = dynamic_cast<CXPButton*>(w);
      if (b && b->GetDlgCtrlID() == IDC_SYSTEM_DLG) button = b;
    }
    ASSERT_NE(button, nullptr);
    SendClick(button, QPoint(button->width() / 2, button->height() / 2));
    PumpEvents();
    EXPECT_EQ(modal.dialogsRun, std::vector<int>{CCurSYSDlg::IDD});
    EXPECT_EQ(View().GetSystemDialog(), nullptr);
  }

  // The whole frames of every music and output item write after frame `from`.
  std::vector<std::string> ChannelWritesSince(size_t from) const {
    std::vector<std::string> writes;
    const auto frames = sim->Requests();
    for (size_t i = from; i < frames.size(); ++i) {
      const DevsimFrame& f = frames[i];
      if (DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT).Matches(f) || DevsimMatch::ItemWrite(FRAME_TYPE_MUSIC).Matches(f))
        writes.push_back(Hex(f.bytes));
    }
    return writes;
  }
  // Does `edit` and checks that the device then receives exactly `expected`.
  void ExpectWrites(const std::function<void()>& edit, const std::vector<ExpectedWrite>& expected) {
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    edit();
    PumpEvents();
    ASSERT_TRUE(WaitUntilQuiet());
    std::vector<std::string> frames;
    for (const ExpectedWrite& w : expected) frames.push_back(FrameOf(w));
    EXPECT_EQ(ChannelWritesSince(mark), frames);
  }
  static void Key(CNumEdit& edit, int key) { SendKey(edit.LineEdit(), key); }
};

// One row: an edit through the window's widgets and the frames it must give.
struct EditCase {
  const char* name;
  std::function<void(CCurSYSDlg&)> edit;
  std::vector<ExpectedWrite> frames;
};

constexpr BYTE kOut = FRAME_TYPE_OUTPUT;
constexpr BYTE kComp = OUT_ITEM_COMPRESSOR;
constexpr BYTE kLim = OUT_ITEM_LIMITER;

TEST_F(LimiterPageEndToEnd, EachEditReachesTheDeviceAsItsExactFrame) {
  // The noise gate item keeps the rest of music input 1's bytes as the device holds them.
  Bytes gate(8);
  sim->Device().ModifyState([&](CDevsimState& s) {
    const BYTE* item = s.current.data() + MusicItemOffset(0, 33);
    gate.assign(item, item + 8);
  });
  gate[0] = 60;
  const auto type = [](Field f, int out, const char* text) {
    return [=](CCurSYSDlg& d) { TypeInto(d.Edit(f, out), text); };
  };
  const EditCase cases[] = {
      // Output 1 from the device's factory values: limiter 420/56/100, compressor 300/56/100, 1:1.
      {"limiter threshold",
       type(CCurSYSDlg::LIM_THRESHOLD, 0, "6"),
       {{kOut, 0, kLim, {0x68, 0x01, 0x38, 0, 0x64, 0, 0, 0}}}},
      {"limiter attack",
       type(CCurSYSDlg::LIM_ATTACK, 0, "10"),
       {{kOut, 0, kLim, {0x68, 0x01, 0x10, 0, 0x64, 0, 0, 0}}}},
      {"limiter release at 50 ms",
       type(CCurSYSDlg::LIM_RELEASE, 0, "50"),
       {{kOut, 0, kLim, {0x68, 0x01, 0x10, 0, 0, 0, 0, 0}}}},
      {"limiter release at 5000 ms",
       type(CCurSYSDlg::LIM_RELEASE, 0, "5000"),
       {{kOut, 0, kLim, {0x68, 0x01, 0x10, 0, 0x56, 0x13, 0, 0}}}},
      {"compressor threshold",
       type(CCurSYSDlg::COMP_THRESHOLD, 0, "-6"),
       {{kOut, 0, kComp, {0xF0, 0, 0x38, 0, 0x64, 0, 1, 0}}}},
      {"ratio up by its arrow",
       [](CCurSYSDlg& d) { ClickSpinArrow(d.Spin(CCurSYSDlg::COMP_RATIO, 0), +1); },
       {{kOut, 0, kComp, {0xF0, 0, 0x38, 0, 0x64, 0, 2, 0}}}},
      {"compressor attack",
       type(CCurSYSDlg::COMP_ATTACK, 0, "0.5"),
       {{kOut, 0, kComp, {0xF0, 0, 2, 0, 0x64, 0, 2, 0}}}},
      {"compressor release",
       type(CCurSYSDlg::COMP_RELEASE, 0, "250"),
       {{kOut, 0, kComp, {0xF0, 0, 2, 0, 0xC8, 0, 2, 0}}}},
      {"compressor release above 5000 ms",
       type(CCurSYSDlg::COMP_RELEASE, 0, "7000"),
       {{kOut, 0, kComp, {0xF0, 0, 2, 0, 0x56, 0x13, 2, 0}}}},
      {"a typed value the field shows already", type(CCurSYSDlg::COMP_RELEASE, 0, "5000"), {}},
      // The thresholds never cross: each snaps to the other.
      {"limiter below the compressor",
       type(CCurSYSDlg::LIM_THRESHOLD, 1, "-10"),
       {{kOut, 1, kLim, {0x2C, 0x01, 0x38, 0, 0x64, 0, 0, 0}}}},
      {"compressor above the limiter",
       type(CCurSYSDlg::COMP_THRESHOLD, 2, "5"),
       {{kOut, 2, kComp, {0x4A, 0x01, 0x38, 0, 0x64, 0, 1, 0}}}},
      // Output 4's ratio from 2.0:1: half steps above it, tenths below.
      {"ratio up from 2.0:1",
       [](CCurSYSDlg& d) { Key(d.Edit(CCurSYSDlg::COMP_RATIO, 3), Qt::Key_Up); },
       {{kOut, 3, kComp, {0x2C, 0x01, 0x38, 0, 0x64, 0, 16, 0}}}},
      {"ratio down from 2.5:1",
       [](CCurSYSDlg& d) { Key(d.Edit(CCurSYSDlg::COMP_RATIO, 3), Qt::Key_Down); },
       {{kOut, 3, kComp, {0x2C, 0x01, 0x38, 0, 0x64, 0, 11, 0}}}},
      {"ratio down from 2.0:1",
       [](CCurSYSDlg& d) { ClickSpinArrow(d.Spin(CCurSYSDlg::COMP_RATIO, 3), -1); },
       {{kOut, 3, kComp, {0x2C, 0x01, 0x38, 0, 0x64, 0, 6, 0}}}},
      {"ratio down from 1:1", [](CCurSYSDlg& d) { ClickSpinArrow(d.Spin(CCurSYSDlg::COMP_RATIO, 5), -1); }, {}},
      {"noise gate of music input 1",
       [](CCurSYSDlg& d) { TypeInto(d.NoiseGateEdit(), "-60"); },
       {{FRAME_TYPE_MUSIC, 0, 33, gate}}},
  };
  WithSystemWindow([&](CCurSYSDlg& d) {
    for (const EditCase& c : cases) {
      SCOPED_TRACE(c.name);
      ExpectWrites([&] { c.edit(d); }, c.frames);
    }
    EXPECT_EQ(d.Edit(CCurSYSDlg::LIM_THRESHOLD, 1).GetWindowText(), "0.0dBu");
    EXPECT_EQ(d.Edit(CCurSYSDlg::COMP_THRESHOLD, 2).GetWindowText(), "3.0dBu");
    EXPECT_EQ(d.Edit(CCurSYSDlg::COMP_RATIO, 3).GetWindowText(), "1.5:1");
    EXPECT_EQ(d.NoiseGateEdit().GetWindowText(), "-60.0dB");
  });
  EXPECT_TRUE(rig->presenter.Texts().empty()) << "no \"Set Pos Error!\" for the device's values";
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

TEST_F(LimiterPageEndToEnd, ALinkedPairSendsBothOutputsAndTheColumnsFollow) {
  g_nOutLinkGroup[5] = g_nOutLinkGroup[4];
  WithSystemWindow([&](CCurSYSDlg& d) {
    const Bytes comp = {0x2C, 0x01, 0x38, 0, 0x64, 0, 2, 0};
    ExpectWrites([&] { ClickSpinArrow(d.Spin(CCurSYSDlg::COMP_RATIO, 4), +1); },
                 {{kOut, 4, kComp, comp}, {kOut, 5, kComp, comp}});
    EXPECT_EQ(d.Edit(CCurSYSDlg::COMP_RATIO, 5).GetWindowText(), "1.1:1");
    const Bytes lim = {0x4A, 0x01, 0x38, 0, 0x64, 0, 0, 0};
    ExpectWrites([&] { TypeInto(d.Edit(CCurSYSDlg::LIM_THRESHOLD, 5), "3"); },
                 {{kOut, 4, kLim, lim}, {kOut, 5, kLim, lim}});
    EXPECT_EQ(d.Edit(CCurSYSDlg::LIM_THRESHOLD, 4).GetWindowText(), "3.0dBu");
    EXPECT_EQ(d.Curve(4).GetLimThreshold(), 330);
    // Output 7 is in a group of its own.
    EXPECT_EQ(d.Edit(CCurSYSDlg::COMP_RATIO, 6).GetWindowText(), "1:1");
    EXPECT_EQ(d.Edit(CCurSYSDlg::LIM_THRESHOLD, 6).GetWindowText(), "12.0dBu");
  });
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

TEST_F(LimiterPageEndToEnd, ClicksReturnAndEscapeSendNothingAndOnlyTheCloseBoxEndsTheWindow) {
  bool endedByBox = false;
  WithSystemWindow([&](CCurSYSDlg& d) {
    ExpectWrites(
        [&] {
          for (int i = 0; i < CCurSYSDlg::OUTPUTS; ++i) {
            for (int f = 0; f < CCurSYSDlg::FIELD_COUNT; ++f) {
              SendClick(&d.Edit(Field(f), i), QPoint(5, 5));
              PumpEvents();
            }
          }
          SendClick(&d.NoiseGateEdit(), QPoint(5, 5));
          SendKeyStroke(d.NoiseGateEdit().LineEdit(), Qt::Key_Return);
          SendClick(&d.Edit(CCurSYSDlg::LIM_RELEASE, 3), QPoint(5, 5));
          SendKeyStroke(d.Edit(CCurSYSDlg::LIM_RELEASE, 3).LineEdit(), Qt::Key_Escape);
          SendKeyStroke(&d, Qt::Key_Escape);
          SendKeyStroke(&d, Qt::Key_Return);
        },
        {});
    EXPECT_FALSE(d.IsEnded());
    EXPECT_TRUE(d.isVisible());
    d.close();
    endedByBox = d.IsEnded();
  });
  EXPECT_TRUE(endedByBox);
}

TEST_F(LimiterPageEndToEnd, APresetReadFromTheDeviceWhileOpenShowsInTheFields) {
  WithSystemWindow([&](CCurSYSDlg& d) {
    ASSERT_EQ(d.Edit(CCurSYSDlg::COMP_RATIO, 6).GetWindowText(), "1:1");
    sim->Device().ModifyState([](CDevsimState& s) {
      s.current[static_cast<size_t>(OutItemOffset(6, OUT_ITEM_COMPRESSOR) + 6)] = 21;  // 3.0:1
      BYTE* limiter = s.current.data() + OutItemOffset(6, OUT_ITEM_LIMITER);
      limiter[4] = 0xF4;  // release 500: 550 ms
      limiter[5] = 0x01;
    });
    CLinkViewTestAccess::ReadWorkingPreset(View());
    ASSERT_TRUE(PumpUntil([&] { return d.Edit(CCurSYSDlg::COMP_RATIO, 6).GetWindowText() == "3.0:1"; }));
    EXPECT_EQ(d.Edit(CCurSYSDlg::LIM_RELEASE, 6).GetWindowText(), "550ms");
    EXPECT_EQ(Out(6).GetLimRelease(), 500);
    ASSERT_TRUE(PumpUntil([&] { return Online(); }));
    // A click into the reloaded field sends nothing.
    ExpectWrites([&] { SendClick(&d.Edit(CCurSYSDlg::COMP_RATIO, 6), QPoint(5, 5)); }, {});
  });
}

// ---- The window as a person sees it ----------------------------------------------------

class LimiterPageDemo : public LimiterPageEndToEnd {
protected:
  bool OverTcp() const override { return true; }
};

// The window over the main window after edits through its widgets, in
// English and in Chinese; KTV_SAVE_PAGE_PNG names the folder.
TEST_F(LimiterPageDemo, ScreenshotsInBothLanguagesWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_PAGE_PNG to a folder to save the screenshots";
  QDir().mkpath(folder);
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  for (int chinese : {0, 1}) {
    if (chinese) View().SetLanguage(TRUE);
    WithSystemWindow([&](CCurSYSDlg& d) {
      if (!chinese) {
        TypeInto(d.Edit(CCurSYSDlg::COMP_THRESHOLD, 0), "-12");
        TypeInto(d.Edit(CCurSYSDlg::LIM_THRESHOLD, 0), "-3");
        TypeInto(d.Edit(CCurSYSDlg::LIM_THRESHOLD, 4), "6");
        TypeInto(d.Edit(CCurSYSDlg::LIM_THRESHOLD, 6), "-8");
        TypeInto(d.Edit(CCurSYSDlg::LIM_RELEASE, 2), "800");
        TypeInto(d.NoiseGateEdit(), "-70");
        for (int k = 0; k < 4; ++k) Key(d.Edit(CCurSYSDlg::COMP_RATIO, 0), Qt::Key_Up);
        PumpEvents();
      }
      d.setFocus();
      PumpEvents();
      const QImage shot = RenderWidget(&d);
      EXPECT_TRUE(shot.save(QDir(folder).filePath(chinese ? "limiter_page_demo_zh.png" : "limiter_page_demo_en.png")));
    });
  }
  g_bChinese = 0;
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
