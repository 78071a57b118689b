// What the program says of the whole-preset transfers the link's close cut
// short, by how far they got: a preset file's load closed after each of its
// records (the one on the wire then, or none), every other kind at a point,
// the record on the wire at the points where what it carries decides, and
// transfers queued behind one another with the first one cut. Said once,
// after the close, in the program's box, as one notice; a transfer that went
// through says nothing. What leaving the program now would leave is said
// from the same records.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "link/LinkGlobals.h"
#include "link/TransferCut.h"
#include "link/TransferCutNotice.h"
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
           "\n\nOnce the device is connected again, the program shows what it holds: save the preset again then. The "
           "program switches nothing back on by itself: switch the output on with the master switch of the output "
           "page once the device holds what you want."},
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
    EXPECT_EQ(view.Transfers().LeavingNow().LeavingText(false), p.says);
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
  EXPECT_EQ(view.Transfers().LeavingNow().LeavingText(false),
            "Transfers with the device are under way (sending input 3, saving stored preset 2 on the device). If you "
            "leave now, they stop where they are. The device's output is switched off. On the device, input 3 is "
            "switched off. Input 3 keeps its old settings. Nothing of saving stored preset 2 on the device has "
            "reached the device yet." +
                off + leave);
  EXPECT_EQ(
      view.Transfers().LeavingNow().LeavingText(true),
      "正在与设备传输数据（发送输入3、保存第2组机器预置场景）。如果现在退出，传输将中止。设备的输出已关闭。设备上的"
      "输入3已关闭。输入3仍为原来的设置。设备尚未收到保存第2组机器预置场景的任何数据。软件退出后不会重新打开任何开关"
      "。是否仍然退出?");
}

// ---- Each sentence of what a cut left, in both languages -------------------------------

using Parts = std::vector<TransferRecordPart>;

Parts Times(int count, TransferRecordPart part) { return Parts(static_cast<size_t>(count), part); }

Parts Joined(std::initializer_list<Parts> pieces) {
  Parts out;
  for (const Parts& piece : pieces) out.insert(out.end(), piece.begin(), piece.end());
  return out;
}

const TransferRecordPart kMasterOff{TransferPart::MasterOff, 0};
const TransferRecordPart kMasterBack{TransferPart::MasterBack, 0};
TransferRecordPart ChannelsOf(int preset) { return {TransferPart::Channels, preset}; }
TransferRecordPart NameOf(int preset) { return {TransferPart::Name, preset}; }
TransferRecordPart SwitchOff(int index) { return {TransferPart::SwitchOff, index}; }
TransferRecordPart SwitchOn(int index) { return {TransferPart::SwitchOn, index}; }

// The working preset's channels, then every stored preset: its name (when
// `named`) and its channels.
Parts AllPresets(int workingRecords, bool named) {
  Parts parts = Joined({{kMasterOff}, Times(workingRecords, ChannelsOf(0))});
  for (int preset = 1; preset <= 6; ++preset) {
    if (named) parts.push_back(NameOf(preset));
    parts.push_back(ChannelsOf(preset));
  }
  parts.push_back(kMasterBack);
  return parts;
}

// Records of each kind of transfer, a few of each where the full ones hold
// many: what is said depends on which of them the device acknowledged and
// whether the first one left was on the wire, not on how many there are.
const Parts kFileLoad = Joined({{kMasterOff}, Times(2, ChannelsOf(0)), {kMasterBack}});
const Parts kFileLoadOfOneRecord = {kMasterOff, ChannelsOf(0), kMasterBack};
const Parts kStoredPreset3Load = Joined({{kMasterOff}, Times(2, ChannelsOf(3)), {NameOf(0), kMasterBack}});
const Parts kStore4 = Joined({{NameOf(4)}, Times(2, ChannelsOf(4))});
const Parts kStore4NameSecond = Joined({{{TransferPart::Other, 0}, NameOf(4)}, Times(2, ChannelsOf(4))});
const Parts kInput2Send = {kMasterOff, SwitchOff(1), ChannelsOf(0), SwitchOn(1), kMasterBack};
constexpr int kOutput3 = CTransferCut::kOutputSwitchBase + 2;
constexpr int kOutput6 = CTransferCut::kOutputSwitchBase + 5;
const Parts kOutputs3And6Send = {SwitchOff(kOutput3), ChannelsOf(0), SwitchOn(kOutput3),
                                 SwitchOff(kOutput6), ChannelsOf(0), SwitchOn(kOutput6)};
const Parts kOutputs3And6Together = {SwitchOff(kOutput3), SwitchOff(kOutput6), ChannelsOf(0),
                                     ChannelsOf(0),       SwitchOn(kOutput3),  SwitchOn(kOutput6)};

// What the device holds of a transfer by how far its records got, every
// sentence in both languages: sure only of what the records prove, "may"
// (可能) for what the record on the wire carries.
TEST(TransferCutSentences, EachArrivalIsSaidInBothLanguages) {
  const struct {
    const char* name;
    TransferKind kind;
    int preset;
    int channel;
    Parts parts;
    int left;  // records not acknowledged, from the end
    bool onTheWire;
    const char* en;
    const char* zh;
  } rows[] = {
      // A preset file: the master switch, then the channels.
      {"the switch off on the wire", TransferKind::PresetFileLoad, 0, 0, kFileLoad, 4, true,
       " The device's output may have been switched off. Its channels are as they were.",
       "设备的输出可能已被关闭。其通道数据未改变。"},
      {"channels untouched", TransferKind::PresetFileLoad, 0, 0, kFileLoad, 3, false,
       " The device's output is switched off. Its channels are as they were.", "设备的输出已关闭。其通道数据未改变。"},
      {"the first channel record on the wire", TransferKind::PresetFileLoad, 0, 0, kFileLoad, 3, true,
       " The device's output is switched off. Its channels may be partly the file's.",
       "设备的输出已关闭。其通道数据可能部分为文件的。"},
      {"channels partly", TransferKind::PresetFileLoad, 0, 0, kFileLoad, 2, false,
       " The device's output is switched off. Its channels are partly the file's, partly what it held.",
       "设备的输出已关闭。其通道数据部分为文件的，部分为原来的。"},
      {"the last channel record on the wire", TransferKind::PresetFileLoad, 0, 0, kFileLoad, 2, true,
       " The device's output is switched off. Its channels are partly or wholly the file's.",
       "设备的输出已关闭。其通道数据部分或全部为文件的。"},
      {"channels whole", TransferKind::PresetFileLoad, 0, 0, kFileLoad, 1, false,
       " The device's output is switched off. Its channels are the file's.",
       "设备的输出已关闭。其通道数据已是文件的。"},
      {"the switch back on the wire", TransferKind::PresetFileLoad, 0, 0, kFileLoad, 1, true,
       " The device's output may still be switched off. Its channels are the file's.",
       "设备的输出可能仍处于关闭状态。其通道数据已是文件的。"},
      {"the only channel record on the wire", TransferKind::PresetFileLoad, 0, 0, kFileLoadOfOneRecord, 2, true,
       " The device's output is switched off. Its channels may be the file's.",
       "设备的输出已关闭。其通道数据可能已是文件的。"},
      // An all-presets file: the working preset, then each stored preset.
      {"the working preset untouched", TransferKind::AllPresetsFileLoad, 0, 0, AllPresets(2, true), 15, false,
       " The device's output is switched off. Its working preset is as it was. Its stored presets: 1, 2, 3, 4, 5, 6 as "
       "they were.",
       "设备的输出已关闭。其当前场景未改变。其机器预置场景：1、2、3、4、5、6未改变。"},
      {"the working preset's first record on the wire", TransferKind::AllPresetsFileLoad, 0, 0, AllPresets(2, true), 15,
       true,
       " The device's output is switched off. Its working preset may be partly the file's. Its stored presets: 1, 2, "
       "3, 4, 5, 6 as they were.",
       "设备的输出已关闭。其当前场景可能部分为文件的。其机器预置场景：1、2、3、4、5、6未改变。"},
      {"the working preset's only record on the wire", TransferKind::AllPresetsFileLoad, 0, 0, AllPresets(1, false), 8,
       true,
       " The device's output is switched off. Its working preset may be the file's. Its stored presets: 1, 2, 3, 4, "
       "5, 6 as they were.",
       "设备的输出已关闭。其当前场景可能已是文件的。其机器预置场景：1、2、3、4、5、6未改变。"},
      {"stored preset 2's name on the wire", TransferKind::AllPresetsFileLoad, 0, 0, AllPresets(2, true), 11, true,
       " The device's output is switched off. Its working preset is the file's. Its stored presets: 1 the file's; 2 "
       "maybe partly the file's; 3, 4, 5, 6 as they were.",
       "设备的输出已关闭。其当前场景已是文件的。其机器预置场景：1已是文件的；2可能部分为文件的；3、4、5、6未改变。"},
      {"stored preset 2 partly", TransferKind::AllPresetsFileLoad, 0, 0, AllPresets(2, true), 10, false,
       " The device's output is switched off. Its working preset is the file's. Its stored presets: 1 the file's; 2 "
       "partly the file's; 3, 4, 5, 6 as they were.",
       "设备的输出已关闭。其当前场景已是文件的。其机器预置场景：1已是文件的；2部分为文件的；3、4、5、6未改变。"},
      {"stored preset 2's last record on the wire", TransferKind::AllPresetsFileLoad, 0, 0, AllPresets(2, true), 10,
       true,
       " The device's output is switched off. Its working preset is the file's. Its stored presets: 1 the file's; 2 "
       "partly or wholly the file's; 3, 4, 5, 6 as they were.",
       "设备的输出已关闭。其当前场景已是文件的。其机器预置场景：1已是文件的；2部分或全部为文件的；3、4、5、6未改变。"},
      {"stored preset 1's only record on the wire", TransferKind::AllPresetsFileLoad, 0, 0, AllPresets(1, false), 7,
       true,
       " The device's output is switched off. Its working preset is the file's. Its stored presets: 1 maybe the "
       "file's; 2, 3, 4, 5, 6 as they were.",
       "设备的输出已关闭。其当前场景已是文件的。其机器预置场景：1可能已是文件的；2、3、4、5、6未改变。"},
      // A stored preset read into the working one, which then takes its name.
      {"a stored preset's channels untouched", TransferKind::StoredPresetLoad, 3, 0, kStoredPreset3Load, 4, false,
       " The device's output is switched off. Its channels are as they were.", "设备的输出已关闭。其通道数据未改变。"},
      {"a stored preset's last read on the wire", TransferKind::StoredPresetLoad, 3, 0, kStoredPreset3Load, 3, true,
       " The device's output is switched off. Its channels are partly or wholly stored preset 3's, under its old name.",
       "设备的输出已关闭。其通道数据部分或全部为第3组场景的，名称仍是原来的。"},
      {"a stored preset's name unsent", TransferKind::StoredPresetLoad, 3, 0, kStoredPreset3Load, 2, false,
       " The device's output is switched off. Its channels are stored preset 3's, under its old name.",
       "设备的输出已关闭。其通道数据已是第3组场景的，名称仍是原来的。"},
      {"a stored preset's name on the wire", TransferKind::StoredPresetLoad, 3, 0, kStoredPreset3Load, 2, true,
       " The device's output is switched off. Its channels are stored preset 3's, maybe still under its old name.",
       "设备的输出已关闭。其通道数据已是第3组场景的，名称可能仍是原来的。"},
      // A store: the stored preset's name, then its channels.
      {"a store's name on the wire", TransferKind::PresetStore, 4, 0, kStore4, 3, true,
       " Stored preset 4 may have its new name. Its channels are as they were.",
       "第4组场景可能已改为新名称。其通道数据未改变。"},
      {"a store's name unsent", TransferKind::PresetStore, 4, 0, kStore4NameSecond, 3, false,
       " Stored preset 4 keeps its old name. Its channels are as they were.",
       "第4组场景仍为原来的名称。其通道数据未改变。"},
      {"a store's last channel record on the wire", TransferKind::PresetStore, 4, 0, kStore4, 1, true,
       " Stored preset 4 has its new name. Its channels are partly or wholly the working preset's.",
       "第4组场景已改为新名称。其通道数据部分或全部为当前场景的。"},
      // An input sent whole: switched off, its block, on again.
      {"an input's switch off on the wire", TransferKind::MusicChannelSend, 0, 1, kInput2Send, 4, true,
       " The device's output is switched off. On the device, input 2 may be switched off. Input 2 keeps its old "
       "settings.",
       "设备的输出已关闭。设备上的输入2可能已关闭。输入2仍为原来的设置。"},
      {"an input's block unsent", TransferKind::MusicChannelSend, 0, 1, kInput2Send, 3, false,
       " The device's output is switched off. On the device, input 2 is switched off. Input 2 keeps its old settings.",
       "设备的输出已关闭。设备上的输入2已关闭。输入2仍为原来的设置。"},
      {"an input's block on the wire", TransferKind::MusicChannelSend, 0, 1, kInput2Send, 3, true,
       " The device's output is switched off. On the device, input 2 is switched off. Input 2 may not hold its new "
       "settings.",
       "设备的输出已关闭。设备上的输入2已关闭。输入2可能还没有新的设置。"},
      {"an input's switch back on the wire", TransferKind::MusicChannelSend, 0, 1, kInput2Send, 2, true,
       " The device's output is switched off. On the device, input 2 may be switched off.",
       "设备的输出已关闭。设备上的输入2可能已关闭。"},
      // Outputs sent whole, each switched off, sent and on again.
      {"the outputs' blocks unsent", TransferKind::OutputChannelSend, 0, 0, kOutputs3And6Send, 5, false,
       " On the device, output 3 is switched off. The outputs keep their old settings.",
       "设备上的输出3已关闭。这些输出仍为原来的设置。"},
      {"two outputs off", TransferKind::OutputChannelSend, 0, 0, kOutputs3And6Together, 4, false,
       " On the device, output 3 and output 6 are switched off. The outputs keep their old settings.",
       "设备上的输出3、输出6已关闭。这些输出仍为原来的设置。"},
      {"the second output's block unsent", TransferKind::OutputChannelSend, 0, 0, kOutputs3And6Send, 2, false,
       " On the device, output 6 is switched off. Not every output holds its new settings.",
       "设备上的输出6已关闭。并非每个输出都已有新的设置。"},
      {"the last output's block on the wire", TransferKind::OutputChannelSend, 0, 0, kOutputs3And6Send, 2, true,
       " On the device, output 6 is switched off. An output may not hold its new settings.",
       "设备上的输出6已关闭。某个输出可能还没有新的设置。"},
      // The stored presets read for a file change nothing on the device.
      {"a read for a file", TransferKind::AllPresetsRead, 0, 0, Times(2, ChannelsOf(1)), 1, false,
       " The device is as it was.", "设备未改变。"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CTransferCut cut(row.kind, row.preset, row.channel, row.parts);
    cut.SetCut(row.left, row.onTheWire, false);
    EXPECT_EQ(cut.StateText(false), row.en);
    EXPECT_EQ(cut.StateText(true), row.zh);
  }
}

// However many transfers a cut leaves to do again once the device is back,
// "Once the device is connected again" is said once, with all there is to
// do then, in both languages.
TEST(TransferCutSentences, OnceTheDeviceIsBackIsSaidOnce) {
  const auto cutAt = [](TransferKind kind, const Parts& parts, int left) {
    CTransferCut cut(kind, 2, 2, parts);
    cut.SetCut(left, false, false);
    return cut;
  };
  const CTransferCut input = cutAt(TransferKind::MusicChannelSend, kInput2Send, 5);
  const CTransferCut file = cutAt(TransferKind::PresetFileLoad, kFileLoad, 4);
  const CTransferCut store = cutAt(TransferKind::PresetStore, kStore4, 3);
  const CTransferCut read = cutAt(TransferKind::AllPresetsRead, Times(2, ChannelsOf(1)), 2);
  const std::string inputNothing = "Sending input 3 to the device did not finish. Nothing of it reached the device.";
  const std::string fileNothing =
      "The preset file was not loaded to the device whole. Nothing of it reached the device.";
  const std::string storeNothing =
      "Saving stored preset 2 on the device did not finish. Nothing of it reached the device.";
  const std::string readNothing =
      "Reading the device's stored presets for the file did not finish: no file was written. Nothing of it reached "
      "the device.";
  const struct {
    const char* name;
    std::vector<CTransferCut> cuts;
    std::string en;
    std::string zh;
  } cases[] = {
      {"an input and a store",
       {input, store},
       inputNothing + "\n\n" + storeNothing +
           "\n\nOnce the device is connected again, the program shows what it holds: save the preset again then.",
       "输入3未能完整发送到设备。设备未收到任何数据。\n\n保存第2组机器预置场景未完成。设备未收到任何数据。\n\n设备重新"
       "连"
       "接后，软件将显示设备中的数据：届时请重新保存该场景。"},
      {"a store and a read",
       {store, read},
       storeNothing + "\n\n" + readNothing +
           "\n\nOnce the device is connected again, save the preset again and save the presets to a file again.",
       "保存第2组机器预置场景未完成。设备未收到任何数据。\n\n读取设备的机器预置场景未完成：没有保存文件。设备未收到任何"
       "数"
       "据。\n\n设备重新连接后，请重新保存该场景，并重新保存场景文件。"},
      {"a file, an input and a store",
       {file, input, store},
       fileNothing + "\n\n" + inputNothing + "\n\n" + storeNothing +
           "\n\nOnce the device is connected again, the program shows what it holds: load the file again and save the "
           "preset again then.",
       "预置文件未能完整载入设备。设备未收到任何数据。\n\n输入3未能完整发送到设备。设备未收到任何数据。\n\n保存第2组机"
       "器"
       "预置场景未完成。设备未收到任何数据。\n\n设备重新连接后，软件将显示设备中的数据：届时请重新载入该文件，并重新保"
       "存"
       "该场景。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CTransferCutNotice notice(c.cuts);
    EXPECT_EQ(notice.Text(false), c.en);
    EXPECT_EQ(notice.Text(true), c.zh);
  }
}

// What leaving now would leave, in kind: a transfer's progress (one more
// record, one more stored preset) leaves it as it was; the transfer
// reaching the device, or one of several ending, changes it.
TEST_F(TransferCutTest, WhatLeavingLeavesChangesInKindOnlyAsTheTransfersReachTheDeviceOrEnd) {
  using Kind = CTransferCutNotice::LeavingKind;
  view.SetConnected(1);
  view.DownloadAllPresets();
  std::vector<Kind> kinds;
  const auto now = [&](int acked, bool onTheWire) {
    GoTo(acked, onTheWire);
    kinds.push_back(view.Transfers().LeavingNow().KindOfLeaving());
  };
  now(0, false);
  EXPECT_EQ(kinds.back(), (Kind{1, false, false})) << "nothing reached yet";
  now(0, true);
  EXPECT_EQ(kinds.back(), (Kind{1, true, true})) << "the master switch's off on the wire";
  for (int record = 1; record < 40; ++record) now(1, record % 2 == 0);
  EXPECT_EQ(std::count(kinds.begin() + 1, kinds.end(), kinds[1]), static_cast<long>(kinds.size() - 1))
      << "the transfer's progress alone changed what leaving leaves";
  view.SendMusicChannel(2);
  now(0, false);
  EXPECT_EQ(kinds.back(), (Kind{2, true, true})) << "another transfer queued behind";
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    while (view.Transfers().TransferUnderWay() != 0 && view.Transfers().LeavingNow().KindOfLeaving().transfers == 2)
      view.Command().RemoveHead();
  }
  EXPECT_EQ(view.Transfers().LeavingNow().KindOfLeaving().transfers, 1u) << "the first transfer ended";
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    view.Command().ClearSendQueue();
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
