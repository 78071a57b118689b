// What the program says of a whole-preset transfer the link's close cut
// short, by how far it got: a preset file's load closed after each of its
// records (the one on the wire then, or none), and every other kind at one
// point. Said once, after the close, in the program's box; a transfer that
// went through says nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/LinkGlobals.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "support/ConnectRig.h"

namespace KTV_SUITE_ID {

namespace {

const std::string kFile = "The preset file was not loaded to the device whole.";
const std::string kAgain =
    " Once the device is connected again, the program shows what it holds: load the file again then.";
const std::string kSwitchOn =
    " The program switches nothing back on by itself: switch the output on with the master switch of the output "
    "page once the device holds what you want.";

class TransferCutTest : public ::testing::Test {
protected:
  void SetUp() override {
    view.SetModelRoot(&doc.GetKTVData());
    g_nLinkMode = LINK_MODE_NET;
  }
  void TearDown() override { g_nLinkMode = LINK_MODE_NONE; }

  // A transfer queued online; the device acknowledged its first `acked`
  // records, the next one is on the wire or not; then the link closes.
  // The boxes shown after the close.
  std::vector<std::string> CutAfter(const std::function<void()>& transfer, int acked, bool onTheWire) {
    view.SetConnected(1);
    transfer();
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      for (int i = 0; i < acked; ++i) view.Command().RemoveHead();
      if (CSendData* head = view.Command().GetHeadSendData(); head && onTheWire) head->SetRetry(1);
    }
    underWay = view.Transfers().TransferUnderWay() != 0;
    view.ClearRecords();
    view.CloseSerial();
    view.Pump();
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      view.Command().ClearSendQueue();
    }
    return view.MsgTexts();
  }
  std::function<void()> FileLoad() {
    return [this] { view.WritePresetToDevice(0, FALSE); };
  }

  CConnectGlobalsScope scope;
  CQRB517Doc doc;
  CHeadlessLinkView view;
  bool underWay = false;
};

// A single preset's load: the master switch off, the working name, 14
// channel records, the switch back. Each point says what is sure and what
// the record on the wire may have done.
TEST_F(TransferCutTest, AFileLoadIsToldByHowFarItGot) {
  const std::string asWere = " Its channels are as they were.";
  const std::string part = " Its channels are partly the file's, partly what it held.";
  const std::string whole = " It holds the file's channels.";
  const std::string off = " The device's output is switched off.";
  const struct {
    int acked;
    bool onTheWire;
    std::string says;
  } points[] = {
      {0, false, kFile + " Nothing of it reached the device." + kAgain},
      {0, true, kFile + " The device's output may have been switched off." + asWere + kAgain + kSwitchOn},
      {1, false, kFile + off + asWere + kAgain + kSwitchOn},
      {2, false, kFile + off + asWere + kAgain + kSwitchOn},
      {2, true, kFile + off + part + kAgain + kSwitchOn},
      {9, false, kFile + off + part + kAgain + kSwitchOn},
      {15, true, kFile + off + part + kAgain + kSwitchOn},
      {16, false, kFile + off + whole + kAgain + kSwitchOn},
      {16, true, kFile + " The device's output may still be switched off." + whole + kAgain + kSwitchOn},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(std::to_string(p.acked) + (p.onTheWire ? " acknowledged, the next on the wire" : " acknowledged"));
    EXPECT_EQ(CutAfter(FileLoad(), p.acked, p.onTheWire), std::vector<std::string>{p.says});
    EXPECT_TRUE(underWay);
  }
  EXPECT_EQ(CutAfter(FileLoad(), 17, false), std::vector<std::string>{}) << "a transfer that went through";
  EXPECT_FALSE(underWay);
}

// Each other kind, cut with part of it through, in both languages.
TEST_F(TransferCutTest, EveryKindSaysWhatTheDeviceHolds) {
  const struct {
    const char* name;
    std::function<void()> transfer;
    int acked;
    int chinese;
    std::string says;
  } cases[] = {
      {"a store", [this] { view.WritePresetToDevice(4, TRUE); }, 5, 0,
       "Saving stored preset 4 on the device did not finish. Stored preset 4 has its new name and is partly the "
       "working preset, partly what it held. Once the device is connected again, save the preset again."},
      {"a store", [this] { view.WritePresetToDevice(4, TRUE); }, 5, 1,
       "保存第4组机器预置场景未完成。第4组场景已改为新名称，通道数据部分为当前场景的，部分为原来的。设备重新连接后，请"
       "重新保"
       "存该场景。"},
      {"an all-presets file", [this] { view.DownloadAllPresets(); }, 16 + 15 + 3, 0,
       "The all-presets file was not loaded to the device whole. The device's output is switched off. Its working "
       "preset is the file's. Its stored presets: 1 the file's; 2 partly the file's; 3, 4, 5, 6 as they were." +
           kAgain + kSwitchOn},
      {"outputs sent whole",
       [this] {
         view.SendOutputChannels({2, 5});
       },
       4, 0,
       "Sending the outputs to the device did not finish. On the device, output 6 is switched off. Not every "
       "output holds its new settings. Once the device is connected again, the program shows what it holds. The "
       "program switches nothing back on by itself."},
      {"an input sent whole", [this] { view.SendMusicChannel(1); }, 2, 1,
       "输入2未能完整发送到设备。设备的输出已关闭。设备上的输入2已关闭。输入2可能还没有新的设置。设备重新连接后，软件将"
       "显示设"
       "备中的数据。软件不会自动重新打开：待设备中的数据正确后，请在输出页面用总开关打开输出。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_bChinese = c.chinese;
    EXPECT_EQ(CutAfter(c.transfer, c.acked, false), std::vector<std::string>{c.says});
  }
  g_bChinese = 0;
}

}  // namespace

}  // namespace KTV_SUITE_ID
