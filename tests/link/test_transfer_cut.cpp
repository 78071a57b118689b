// What the program says of the whole-preset transfers the link's close cut
// short, by how far they got: a preset file's load closed after each of its
// records (the one on the wire then, or none), every other kind at a point,
// the record on the wire at the points where what it carries decides, and
// transfers queued behind one another with the first one cut. Said once,
// after the close, in the program's box, as one notice; a transfer that went
// through says nothing. What leaving the program now would leave is said
// from the same records.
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
const std::string kStoredAgain = " Once the device is connected again, save the preset again.";
const std::string kShowsWhatItHolds = " Once the device is connected again, the program shows what it holds.";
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
    GoTo(acked, onTheWire);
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
  // The device acknowledged `acked` more records; the next is on the wire or not.
  void GoTo(int acked, bool onTheWire) {
    CCriticalSectionGuard guard(g_csSendQueue);
    for (int i = 0; i < acked; ++i) view.Command().RemoveHead();
    if (CSendData* head = view.Command().GetHeadSendData(); head && onTheWire) head->SetRetry(1);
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
  const std::string whole = " Its channels are the file's.";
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
      {2, true, kFile + off + " Its channels may be partly the file's." + kAgain + kSwitchOn},
      {9, false, kFile + off + part + kAgain + kSwitchOn},
      {9, true, kFile + off + part + kAgain + kSwitchOn},
      {15, false, kFile + off + part + kAgain + kSwitchOn},
      {15, true, kFile + off + " Its channels are partly or wholly the file's." + kAgain + kSwitchOn},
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
       "Saving stored preset 4 on the device did not finish. Stored preset 4 has its new name. Its channels are "
       "partly the working preset's, partly what it held." +
           kStoredAgain},
      {"a store", [this] { view.WritePresetToDevice(4, TRUE); }, 5, 1,
       "保存第4组机器预置场景未完成。第4组场景已改为新名称。其通道数据部分为当前场景的，部分为原来的。设备重新连接后，"
       "请重新保存该场景。"},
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
       "output holds its new settings." +
           kShowsWhatItHolds + " The program switches nothing back on by itself."},
      {"an input sent whole", [this] { view.SendMusicChannel(1); }, 2, 1,
       "输入2未能完整发送到设备。设备的输出已关闭。设备上的输入2已关闭。输入2仍为原来的设置。设备重新连接后，软件将显示"
       "设备中的数据。软件不会自动重新打开：待设备中的数据正确后，请在输出页面用总开关打开输出。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_bChinese = c.chinese;
    EXPECT_EQ(CutAfter(c.transfer, c.acked, false), std::vector<std::string>{c.says});
  }
  g_bChinese = 0;
}

// A record on the wire when the link went may have reached the device, its
// answer lost: what it carries is said as "may", never as a fact either way.
TEST_F(TransferCutTest, WhatTheRecordOnTheWireCarriesIsSaidAsMay) {
  const std::string load = "Loading stored preset 3 did not finish. The device's output is switched off.";
  const std::string shows = " The program shows what it showed before.";
  const std::string store = "Saving stored preset 4 on the device did not finish.";
  const struct {
    const char* name;
    std::function<void()> transfer;
    int acked;
    std::string says;
  } cases[] = {
      // Master off, 14 channel reads, the working name, master back.
      {"a stored preset's load at its last read", [this] { view.LoadMachinePreset(3); }, 14,
       load + " Its channels are partly or wholly stored preset 3's, under its old name." + shows + kSwitchOn},
      {"a stored preset's load at its working name", [this] { view.LoadMachinePreset(3); }, 15,
       load + " Its channels are stored preset 3's, maybe still under its old name." + shows + kSwitchOn},
      {"a stored preset's load at its first read", [this] { view.LoadMachinePreset(3); }, 1,
       load + " Its channels may be partly stored preset 3's, under its old name." + shows + kSwitchOn},
      // The stored preset's name, the working name, the number, 14 channels.
      {"a store at its name", [this] { view.WritePresetToDevice(4, TRUE); }, 0,
       store + " Stored preset 4 may have its new name. Its channels are as they were." + kStoredAgain},
      {"a store at its last channel", [this] { view.WritePresetToDevice(4, TRUE); }, 16,
       store + " Stored preset 4 has its new name. Its channels are partly or wholly the working preset's." +
           kStoredAgain},
      // Master off, input 2 off, its block, input 2 back, master back.
      {"an input's block", [this] { view.SendMusicChannel(1); }, 2,
       "Sending input 2 to the device did not finish. The device's output is switched off. On the device, input 2 "
       "is switched off. Input 2 may not hold its new settings." +
           kShowsWhatItHolds + kSwitchOn},
      {"an input's switch back", [this] { view.SendMusicChannel(1); }, 3,
       "Sending input 2 to the device did not finish. The device's output is switched off. On the device, input 2 "
       "may be switched off." +
           kShowsWhatItHolds + kSwitchOn},
      // Output 3 off, its block, on; output 6 the same.
      {"the last output's block",
       [this] {
         view.SendOutputChannels({2, 5});
       },
       4,
       "Sending the outputs to the device did not finish. On the device, output 6 is switched off. An output may "
       "not hold its new settings." +
           kShowsWhatItHolds + " The program switches nothing back on by itself."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CutAfter(c.transfer, c.acked, true), std::vector<std::string>{c.says});
  }
}

// Transfers queued behind one another: the link cut in the first one tells
// every one of them, what the first left on the device (the master switch
// it turned off included) and that nothing of the others reached it; a
// transfer that had gone through before is not told.
TEST_F(TransferCutTest, EveryTransferTheCutLeftUnfinishedIsTold) {
  const std::string input3 = "Sending input 3 to the device did not finish.";
  const std::string input4Nothing = "Sending input 4 to the device did not finish. Nothing of it reached the device.";
  const std::string storeNothing =
      "Saving stored preset 2 on the device did not finish. Nothing of it reached the device.";
  const std::string closing =
      "Once the device is connected again, the program shows what it holds. The program switches nothing back on "
      "by itself: switch the output on with the master switch of the output page once the device holds what you "
      "want.";
  const struct {
    const char* name;
    std::function<void()> transfers;
    int acked;
    bool onTheWire;
    std::string says;
  } cases[] = {
      {"two inputs, the first cut at its block", [this] { view.SendMusicChannel(2), view.SendMusicChannel(3); }, 2,
       true,
       input3 +
           " The device's output is switched off. On the device, input 3 is switched off. Input 3 may not hold its "
           "new settings.\n\n" +
           input4Nothing + "\n\n" + closing},
      {"two inputs, the first cut at its master switch back",
       [this] { view.SendMusicChannel(2), view.SendMusicChannel(3); }, 4, false,
       input3 + " The device's output is switched off.\n\n" + input4Nothing + "\n\n" + closing},
      {"an input, then a store, the first cut at its block",
       [this] { view.SendMusicChannel(2), view.WritePresetToDevice(2, TRUE); }, 2, false,
       input3 +
           " The device's output is switched off. On the device, input 3 is switched off. Input 3 keeps its old "
           "settings.\n\n" +
           storeNothing +
           "\n\nOnce the device is connected again, the program shows what it holds. Once the device is connected "
           "again, save the preset again. The program switches nothing back on by itself: switch the output on "
           "with the master switch of the output page once the device holds what you want."},
      {"an input through, then another cut before it began",
       [this] { view.SendMusicChannel(2), view.SendMusicChannel(3); }, 5, false,
       "Sending input 4 to the device did not finish. Nothing of it reached the device." + kShowsWhatItHolds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CutAfter(c.transfers, c.acked, c.onTheWire), std::vector<std::string>{c.says});
  }
}

// The exit's question in the middle of a transfer says what leaving at this
// moment would leave, from the records as they are: nothing yet, the output
// off with part of the file, or, once the switch is back on, not that it
// stays off.
TEST_F(TransferCutTest, LeavingNowIsToldFromTheRecordsAsTheyAre) {
  const std::string asked =
      "A transfer with the device is under way (loading a preset file to the device). If you leave now, it stops "
      "where it is.";
  const std::string off = " Once the program has left, nothing is switched back on.";
  const std::string leave = " Leave all the same?";
  const struct {
    int acked;
    bool onTheWire;
    std::string says;
  } points[] = {
      {0, false, asked + " Nothing of it has reached the device yet." + leave},
      {0, true,
       asked + " The device's output may have been switched off. Its channels are as they were." + off + leave},
      {1, false, asked + " The device's output is switched off. Its channels are as they were." + off + leave},
      {9, false,
       asked + " The device's output is switched off. Its channels are partly the file's, partly what it held." + off +
           leave},
      {16, false, asked + " The device's output is switched off. Its channels are the file's." + off + leave},
      {16, true, asked + " The device's output may still be switched off. Its channels are the file's." + off + leave},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(std::to_string(p.acked) + (p.onTheWire ? " acknowledged, the next on the wire" : " acknowledged"));
    view.SetConnected(1);
    FileLoad()();
    GoTo(p.acked, p.onTheWire);
    EXPECT_EQ(view.Transfers().LeavingText(false), p.says);
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      view.Command().ClearSendQueue();
    }
  }
  // Two transfers, the first halfway: what it left and that the second has
  // not begun; in Chinese too.
  view.SetConnected(1);
  view.SendMusicChannel(2);
  view.WritePresetToDevice(2, TRUE);
  GoTo(2, false);
  EXPECT_EQ(view.Transfers().LeavingText(false),
            "Transfers with the device are under way (sending input 3, saving stored preset 2 on the device). If you "
            "leave now, they stop where they are. The device's output is switched off. On the device, input 3 is "
            "switched off. Input 3 keeps its old settings. Nothing of saving stored preset 2 on the device has "
            "reached the device yet." +
                off + leave);
  EXPECT_EQ(
      view.Transfers().LeavingText(true),
      "正在与设备传输数据（发送输入3、保存第2组机器预置场景）。如果现在退出，传输将中止。设备的输出已关闭。设备上的"
      "输入3已关闭。输入3仍为原来的设置。设备尚未收到保存第2组机器预置场景的任何数据。软件退出后不会重新打开任何开关"
      "。是否仍然退出?");
}

}  // namespace

}  // namespace KTV_SUITE_ID
