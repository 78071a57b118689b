// The word about values taken in that their fields cannot show: kept while
// the transfer display covers the windows and said once it has lifted, in
// one box that takes input, each field once; with no transfer running, said
// once the window thread is back in its event loop, never inside the
// refresh that met the value.
#include "model/IShellServices.h"
#include "model/ShellGlobals.h"
#include "platform/qt/ModalPresenter.h"
#include "shell/DeferredNotices.h"
#include "shell/DisplayDlg.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/TransferCover.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/QtTestApp.h"

#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

OutOfRangeValue RatioZero(int output) {
  const std::string channel = "CH" + std::to_string(output);
  return {
      {channel + " compressor ratio", channel + " 压缩比"}, 0, {"1:1", "1:1"}, {"20.0:1", "20.0:1"}, {"1:1", "1:1"}};
}

const OutOfRangeValue kGateAbove{{"Music input 1 noise gate", "音乐输入1 噪声门"},
                                 101,
                                 {"OFF", "关闭"},
                                 {"-20.0dB", "-20.0dB"},
                                 {"-20.0dB", "-20.0dB"}};

const char* const kTwoValuesEn =
    "Some values read lie outside what their fields can show. Each such field shows the nearest value it can; the "
    "value read is kept until you change that field.\n"
    "\n"
    "CH3 compressor ratio: the value read (code 0) lies outside 1:1 to 20.0:1; the field shows 1:1.\n"
    "Music input 1 noise gate: the value read (code 101) lies outside OFF to -20.0dB; the field shows -20.0dB.";
const char* const kOneValueCn =
    "部分读取的数值超出了输入框所能显示的范围。输入框显示最接近的可用值；在您修改该输入框之前，读取的数值保持不变。\n"
    "\n"
    "CH3 压缩比：读取的数值（代码 0）超出 1:1 至 20.0:1；输入框显示 1:1。";

class DeferredNotices : public QtFixture {
protected:
  void SetUp() override {
    g_bBusy = 0;
    g_bChinese = 0;
    g_pProgramDlg = nullptr;
    g_pAdvDlg = nullptr;
    Notices().Clear();
    display = new CDisplayDlg(&view);
    display->EndProgress();
    g_pDisplayDlg = display;
  }
  void TearDown() override {
    g_pDisplayDlg = nullptr;
    delete display;
    Notices().Clear();
    g_bBusy = 0;
    g_bChinese = 0;
  }
  static CDeferredNotices& Notices() { return CDeferredNotices::Instance(); }
  void Cover() {
    g_bBusy = 1;
    display->ShowProgress(FALSE);
  }
  // The display's tick after the transfer ended: it lifts.
  void Lift() {
    g_bBusy = 0;
    display->OnTimer(CDisplayDlg::TIMER_PROGRESS);
  }

  QWidget view;
  CDisplayDlg* display = nullptr;
};

}  // namespace

// Met under the cover (twice, as several refreshes of one read meet it):
// nothing opens while it covers; once it has lifted, one box says each
// value once, and nothing covers the box: it takes input.
TEST_F(DeferredNotices, ValuesMetUnderTheCoverAreSaidOnceInOneUsableBoxAfterItLifts) {
  CMessageBoxDialogPresenter boxes;
  CScopedPresenter installed(&boxes);
  std::vector<std::string> texts;
  std::vector<bool> usable;
  std::vector<bool> coveredAtTheBox;
  CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
    auto& box = dynamic_cast<CMessageBox&>(dialog);
    ShowModalWindow(box);
    texts.push_back(box.GetText());
    usable.push_back(box.isEnabled());
    coveredAtTheBox.push_back(display->isVisible());
    box.OnOK();
  });
  Cover();
  Notices().Add(RatioZero(3));
  Notices().Add(kGateAbove);
  Notices().Add(RatioZero(3));
  PumpEvents();
  EXPECT_TRUE(texts.empty()) << "a box opened under the cover";
  EXPECT_EQ(Notices().Pending().size(), 2u);
  Lift();
  EXPECT_TRUE(texts.empty()) << "the box opened inside the display's end";
  ASSERT_TRUE(PumpUntil([&texts] { return !texts.empty(); }, 60000));
  PumpEvents();
  EXPECT_EQ(texts, std::vector<std::string>{kTwoValuesEn});
  EXPECT_EQ(usable, std::vector<bool>{true});
  EXPECT_EQ(coveredAtTheBox, std::vector<bool>{false});
  EXPECT_TRUE(Notices().Pending().empty());
}

// With no transfer running the box follows once the caller has returned to
// the event loop, in the language of the moment; a later word about the
// same field replaces the earlier one.
TEST_F(DeferredNotices, WithNoCoverTheBoxFollowsOnceTheCallerHasReturned) {
  CRecordingMessageBoxPresenter boxes;
  CScopedPresenter installed(&boxes);
  OutOfRangeValue earlier = RatioZero(3);
  earlier.value = 250;
  Notices().Add(earlier);
  Notices().Add(RatioZero(3));
  EXPECT_TRUE(boxes.Seen().empty()) << "the box opened inside the caller";
  g_bChinese = 1;
  ASSERT_TRUE(PumpUntil([&boxes] { return !boxes.Seen().empty(); }, 60000));
  PumpEvents();
  ASSERT_EQ(boxes.Seen().size(), 1u);
  EXPECT_EQ(boxes.Seen()[0].text, kOneValueCn);
  EXPECT_EQ(boxes.Seen()[0].type, static_cast<UINT>(MB_OK));
}

// A display that lifts with nothing kept says nothing.
TEST_F(DeferredNotices, NothingKeptIsNoBox) {
  CRecordingMessageBoxPresenter boxes;
  CScopedPresenter installed(&boxes);
  Cover();
  Lift();
  PumpEvents();
  EXPECT_TRUE(boxes.Seen().empty());
}

}  // namespace KTV_SUITE_ID
