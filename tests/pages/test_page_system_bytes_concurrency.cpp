// The Signal Input and Volume pages change the system bytes on the window
// thread while the I/O thread packs them into the system blocks it sends:
// every such change holds the send-queue lock, so no block is packed from
// bytes half written (ThreadSanitizer watches this suite) and the link stays
// up throughout.
#include "PageTestKit.h"

#include "model/DataDefine.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/Pages.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517View.h"
#include "support/ShellOnDevice.h"

#include <atomic>
#include <utility>

namespace KTV_SUITE_ID {

namespace {

class PageSystemBytesConcurrency : public ShellOnDevice {
protected:
  void UsePages() override { ::RegisterPages(); }
  // The I/O thread asks the change source under the send-queue lock.
  void UseChangeSource(CLinkView::ChangeSource source) {
    CCriticalSectionGuard guard(g_csSendQueue);
    View().SetChangeSource(std::move(source));
  }
};

TEST_F(PageSystemBytesConcurrency, InputAndVolumeChoicesWhileTheSyncPassPacksTheSystemBlocks) {
  auto* input = dynamic_cast<CInPutDlg*>(ShowHostedPage(PAGE_INPUT));
  ASSERT_NE(input, nullptr);
  auto* volume = dynamic_cast<CLevel_Delay_Dlg*>(ShowHostedPage(PAGE_LEVEL));
  ASSERT_NE(volume, nullptr);
  // The sync pass packs both blocks the pages change, one on every pass.
  std::atomic<unsigned> passes{0};
  UseChangeSource(
      [&passes] { return BuildSystemWriteFrame(passes.fetch_add(1) % 2 == 0 ? SYS_SUB_BLOCK_A : SYS_SUB_BLOCK_B, 0); });
  ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_B), 2));

  for (int i = 0; i < 120; ++i) {
    input->OnInputButton(i % CInPutDlg::INPUT_COUNT);
    input->SelectInputMode(i % CInPutDlg::MODE_COUNT);
    input->SelectSource(i % (INPUT_SOURCE_NONE + 1));
    if (i % 2 == 0) {
      input->OnHiLevel1Way();
    } else {
      input->OnHiLevel2Way();
    }
    volume->OnMusicChannel((i + 3) % CLevel_Delay_Dlg::INPUT_COUNT);
    CBitButton& masterOn = volume->MasterOnButton();
    SendClick(&masterOn, masterOn.rect().center());
    PumpEvents();
  }
  const unsigned packed = passes.load();
  ASSERT_TRUE(PumpUntil([&] { return passes.load() >= packed + 4; })) << "the sync pass stopped";
  EXPECT_TRUE(View().IsConnected());
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
  UseChangeSource(View().GetKTVData()->MakeChangeSource());
}

}  // namespace

}  // namespace KTV_SUITE_ID
