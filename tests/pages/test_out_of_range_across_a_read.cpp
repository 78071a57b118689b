// A value outside a field's range, read while the field's window is open,
// in the running program against the simulator: the System window is open
// when the device comes back holding a compressor ratio of 0 (the field
// takes 1:1 to 20.0:1). The window's refresh runs while the device's data
// are taken in, under the link's lock and the transfer display: it opens no
// box there (a box would stop the read and could not be answered under the
// cover). The read ends, the cover lifts, and then one box that takes input
// says what was out of range; the field shows 1:1, the program keeps the
// device's 0, and nothing is written to the device, a click into the field
// included.
#include "PageTestKit.h"

#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "pages/CurSYSDlg.h"
#include "pages/Pages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/ModalPresenter.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/ModalPage.h"
#include "shell/QRB517View.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellOnDevice.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using pagekit::ClickOn;

constexpr int kOutput = 2;  // CH3
constexpr int kRatioByte = 6;
// One bound for the whole test: a box stuck under the cover, which stops
// the read for good, fails the test rather than hanging it.
constexpr int kBoundMs = 60000;

const char* const kSaid =
    "Some values read lie outside what their fields can show. Each such field shows the nearest value it can; the "
    "value read is kept until you change that field.\n"
    "\n"
    "CH3 compressor ratio: the value read (code 0) lies outside 1:1 to 20.0:1; the field shows 1:1.";

void PutCompressorRatio(CDevsimState& s, int output, BYTE ratio) {
  s.current[static_cast<size_t>(OutItemOffset(output, OUT_ITEM_COMPRESSOR) + kRatioByte)] = ratio;
}

// A box as a person meets it: what it says, whether the cover stood when
// it showed, and whether it took input within the bound.
struct MetBox {
  std::string text;
  bool coveredWhenShown;
  bool tookInput;
};

class OutOfRangeAcrossARead : public ShellOnDevice {
protected:
  void UsePages() override { RegisterPages(); }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    g_bChinese = 0;
    ASSERT_TRUE(ShowActive(View().window()));
    m_bound.start();
  }
  void TearDown() override {
    SetMessageBoxPresenter(nullptr);
    ShellOnDevice::TearDown();
    SetSystemPageFactory(nullptr);
  }
  int Remaining() const { return std::max(0, kBoundMs - static_cast<int>(m_bound.elapsed())); }
  // A person answers a box once it takes input.
  void Meet(CMessageBox& box) {
    ShowModalWindow(box);
    MetBox met{box.GetText(), Covered(), false};
    met.tookInput = PumpUntil([&box] { return box.isEnabled(); }, Remaining());
    m_met.push_back(met);
    ClickOn(*box.FirstButton());
  }

  std::vector<MetBox> m_met;

private:
  QElapsedTimer m_bound;
};

TEST_F(OutOfRangeAcrossARead, ARatioOfZeroShowsClampedAndIsSaidInAUsableBoxOnceTheCoverHasLifted) {
  CMessageBoxDialogPresenter realBoxes;
  bool opened = false;
  CAnsweringModalPresenter modal([&](CDialogWindow& running) {
    if (auto* box = dynamic_cast<CMessageBox*>(&running)) return Meet(*box);
    auto& dlg = dynamic_cast<CCurSYSDlg&>(running);
    ASSERT_TRUE(ShowActive(&dlg));
    opened = true;
    // The link's failure as the device goes is only recorded.
    SetMessageBoxPresenter(&rig->presenter);
    const size_t reconnect = sim->Requests().size();
    ASSERT_TRUE(RereadHeldAt(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME),
                             [](CDevsimState& s) { PutCompressorRatio(s, kOutput, 0); }));
    EXPECT_TRUE(Covered());
    EXPECT_FALSE(dlg.isEnabled()) << "the System window is not covered during the read";
    SetMessageBoxPresenter(&realBoxes);
    sim->ReleaseHeldReplies();
    ASSERT_TRUE(PumpUntil([this] { return Online(); }, Remaining())) << "the read never ended";
    ASSERT_TRUE(PumpUntil([this] { return !m_met.empty(); }, Remaining())) << "nothing was said";
    ASSERT_TRUE(WaitUntilQuiet());
    ASSERT_EQ(m_met.size(), 1u);
    EXPECT_EQ(m_met[0].text, kSaid);
    EXPECT_FALSE(m_met[0].coveredWhenShown) << "the box showed under the cover";
    EXPECT_TRUE(m_met[0].tookInput) << "the box took no input";
    CNumEdit& ratio = dlg.Edit(CCurSYSDlg::COMP_RATIO, kOutput);
    EXPECT_EQ(ratio.GetWindowText(), "1:1");
    ClickOn(ratio);
    ClickOn(dlg.Edit(CCurSYSDlg::LIM_ATTACK, kOutput));
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(View().GetKTVData()->GetOutData(kOutput)->GetCompRatio(), 0);
    EXPECT_EQ(WriteFramesSince(reconnect), std::vector<std::string>{}) << "a write the user did not cause";
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  });
  View().OnSystemDlg();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
