// What a cut transfer left, said in the program's language.
#include "link/TransferCut.h"

#include <map>
#include <utility>

#include "protocol/PresetImage.h"
#include "protocol/SendData.h"
#include "protocol/WireFrame.h"

namespace {

std::string Pick(bool chinese, const std::string& cn, const std::string& en) { return chinese ? cn : en; }

std::string Number(int n) { return std::to_string(n); }

// "1, 2, 3" or "1、2、3".
std::string ListOf(const std::vector<int>& numbers, bool chinese) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += chinese ? "、" : ", ";
    out += Number(numbers[i]);
  }
  return out;
}

// Input 1-6 or output 1-8 by its switch's index.
std::string ChannelName(int index, bool chinese) {
  if (index >= CTransferCut::kOutputSwitchBase)
    return Pick(chinese, "输出", "output ") + Number(index - CTransferCut::kOutputSwitchBase + 1);
  return Pick(chinese, "输入", "input ") + Number(index + 1);
}

std::string NamesOf(const std::vector<int>& indexes, bool chinese) {
  std::string out;
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (i > 0) out += chinese ? "、" : (i + 1 == indexes.size() ? " and " : ", ");
    out += ChannelName(indexes[i], chinese);
  }
  return out;
}

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

int PayloadLength(const std::vector<BYTE>& frame) { return static_cast<int>(frame.size()) - FRAME_OVERHEAD; }

bool IsChannelType(BYTE type) { return type == FRAME_TYPE_MUSIC || type == FRAME_TYPE_OUTPUT; }

}  // namespace

CTransferCut::CTransferCut(TransferKind kind, int preset, int channel, std::vector<TransferRecordPart> parts)
    : m_kind(kind), m_nPreset(preset), m_nChannel(channel), m_parts(std::move(parts)) {}

std::vector<TransferRecordPart> CTransferCut::PartsOf(const std::vector<const CSendData*>& records) {
  std::vector<TransferRecordPart> parts;
  int masterSwitches = 0;
  std::map<int, int> channelSwitches;
  for (const CSendData* record : records) {
    const std::vector<BYTE>& frame = record->GetFrame();
    TransferRecordPart part;
    if (static_cast<int>(frame.size()) > FRAME_POS_PAYLOAD) {
      const BYTE command = frame[FRAME_POS_COMMAND];
      const BYTE type = frame[FRAME_POS_TYPE];
      const int sub = frame[FRAME_POS_CHANNEL];
      const int preset = frame[FRAME_POS_PRESET];
      if (type == FRAME_TYPE_SYSTEM && command == CMD_WRITE && sub == SYS_SUB_BLOCK_B) {
        part = {masterSwitches++ == 0 ? TransferPart::MasterOff : TransferPart::MasterBack, 0};
      } else if (type == FRAME_TYPE_SYSTEM && command == CMD_WRITE && sub == SYS_SUB_PRESET_NAME) {
        part = {TransferPart::Name, preset};
      } else if (IsChannelType(type) && command == CMD_WRITE && PayloadLength(frame) == ITEM_PAYLOAD) {
        const int index = type == FRAME_TYPE_OUTPUT ? kOutputSwitchBase + sub : sub;
        part = {channelSwitches[index]++ == 0 ? TransferPart::SwitchOff : TransferPart::SwitchOn, index};
      } else if (IsChannelType(type)) {
        part = {TransferPart::Channels, preset};
      }
    }
    parts.push_back(part);
  }
  return parts;
}

void CTransferCut::SetCut(int left, bool onTheWire, bool readUndone) {
  m_nLeft = left;
  m_bOnTheWire = onTheWire && left > 0;
  m_bReadUndone = readUndone;
}

CTransferCut::Reach CTransferCut::ReachOf(TransferPart part, int index) const {
  Reach reach;
  const int firstLeft = static_cast<int>(m_parts.size()) - m_nLeft;
  for (int i = 0; i < static_cast<int>(m_parts.size()); ++i) {
    if (m_parts[static_cast<size_t>(i)] != TransferRecordPart{part, index}) continue;
    ++reach.records;
    if (i >= firstLeft) ++reach.left;
    if (i == firstLeft && m_bOnTheWire) reach.onTheWire = true;
  }
  return reach;
}

bool CTransferCut::MasterFramed() const { return !ReachOf(TransferPart::MasterOff, 0).None(); }

// ---- The notice of a cut --------------------------------------------------------------

std::string CTransferCut::Text(bool chinese) const {
  std::string text = What(chinese);
  const bool nothingReached = m_nLeft == static_cast<int>(m_parts.size()) && !m_bOnTheWire;
  if (nothingReached) {
    text += Pick(chinese, "设备未收到任何数据。", " Nothing of it reached the device.");
  } else {
    text += MasterText(chinese) + ContentText(chinese);
  }
  return text + ProgramText(chinese);
}

std::string CTransferCut::What(bool chinese) const {
  const std::string preset = Number(m_nPreset);
  switch (m_kind) {
    case TransferKind::StoredPresetLoad:
      return Pick(chinese, "调用第" + preset + "组机器预置场景未完成。",
                  "Loading stored preset " + preset + " did not finish.");
    case TransferKind::PresetFileLoad:
      return Pick(chinese, "预置文件未能完整载入设备。", "The preset file was not loaded to the device whole.");
    case TransferKind::AllPresetsFileLoad:
      return Pick(chinese, "全部场景文件未能完整载入设备。",
                  "The all-presets file was not loaded to the device whole.");
    case TransferKind::PresetStore:
      return Pick(chinese, "保存第" + preset + "组机器预置场景未完成。",
                  "Saving stored preset " + preset + " on the device did not finish.");
    case TransferKind::AllPresetsRead:
      return Pick(chinese, "读取设备的机器预置场景未完成：没有保存文件。",
                  "Reading the device's stored presets for the file did not finish: no file was written.");
    case TransferKind::MusicChannelSend:
      return Pick(chinese, ChannelName(m_nChannel, true) + "未能完整发送到设备。",
                  "Sending " + ChannelName(m_nChannel, false) + " to the device did not finish.");
    case TransferKind::OutputChannelSend:
      return Pick(chinese, "输出通道未能完整发送到设备。", "Sending the outputs to the device did not finish.");
  }
  return {};
}

// The master switch went off first; it goes back on only with the last record.
std::string CTransferCut::MasterText(bool chinese) const {
  if (!MasterFramed()) return {};
  const Reach off = ReachOf(TransferPart::MasterOff, 0);
  const Reach back = ReachOf(TransferPart::MasterBack, 0);
  if (!off.Whole())
    return Pick(chinese, "设备的输出可能已被关闭。", " The device's output may have been switched off.");
  if (back.onTheWire)
    return Pick(chinese, "设备的输出可能仍处于关闭状态。", " The device's output may still be switched off.");
  return Pick(chinese, "设备的输出已关闭。", " The device's output is switched off.");
}

std::string CTransferCut::ContentText(bool chinese) const {
  const std::string preset = Number(m_nPreset);
  switch (m_kind) {
    case TransferKind::StoredPresetLoad: {
      const Reach channels = ReachOf(TransferPart::Channels, m_nPreset);
      if (channels.Untouched()) return Pick(chinese, "其通道数据未改变。", " Its channels are as they were.");
      if (!channels.Whole()) {
        return Pick(
            chinese, "其通道数据部分为第" + preset + "组场景的，部分为原来的，名称仍是原来的。",
            " Its channels are partly stored preset " + preset + "'s, partly what it held, under its old name.");
      }
      if (ReachOf(TransferPart::Name, 0).Whole())
        return Pick(chinese, "其通道数据已是第" + preset + "组场景的。",
                    " It holds stored preset " + preset + "'s channels.");
      return Pick(chinese, "其通道数据已是第" + preset + "组场景的，但名称仍是原来的。",
                  " It holds stored preset " + preset + "'s channels under its old name.");
    }
    case TransferKind::PresetFileLoad: {
      const Reach channels = ReachOf(TransferPart::Channels, 0);
      if (channels.Untouched()) return Pick(chinese, "其通道数据未改变。", " Its channels are as they were.");
      if (!channels.Whole())
        return Pick(chinese, "其通道数据部分为文件的，部分为原来的。",
                    " Its channels are partly the file's, partly what it held.");
      return Pick(chinese, "其通道数据已是文件的。", " It holds the file's channels.");
    }
    case TransferKind::AllPresetsFileLoad: {
      const Reach working = ReachOf(TransferPart::Channels, 0);
      std::string text;
      if (working.Untouched()) {
        text = Pick(chinese, "其当前场景未改变。", " Its working preset is as it was.");
      } else if (!working.Whole()) {
        text = Pick(chinese, "其当前场景部分为文件的，部分为原来的。",
                    " Its working preset is partly the file's, partly what it held.");
      } else {
        text = Pick(chinese, "其当前场景已是文件的。", " Its working preset is the file's.");
      }
      return text + StoredPresetsText(chinese);
    }
    case TransferKind::PresetStore: return StoreText(chinese);
    case TransferKind::AllPresetsRead: return Pick(chinese, "设备未改变。", " The device is as it was.");
    case TransferKind::MusicChannelSend: {
      std::string text = SwitchesText(chinese);
      if (!ReachOf(TransferPart::Channels, 0).Whole())
        text += Pick(chinese, ChannelName(m_nChannel, true) + "可能还没有新的设置。",
                     " " + Capitalised(ChannelName(m_nChannel, false)) + " may not hold its new settings.");
      return text;
    }
    case TransferKind::OutputChannelSend: {
      std::string text = SwitchesText(chinese);
      if (!ReachOf(TransferPart::Channels, 0).Whole())
        text += Pick(chinese, "并非每个输出都已有新的设置。", " Not every output holds its new settings.");
      return text;
    }
  }
  return {};
}

// Each stored preset of an all-presets file: its name and its channels.
std::string CTransferCut::StoredPresetsText(bool chinese) const {
  std::vector<int> whole;
  std::vector<int> partly;
  std::vector<int> untouched;
  for (int preset = 1; preset <= STORED_PRESET_COUNT; ++preset) {
    const Reach name = ReachOf(TransferPart::Name, preset);
    const Reach channels = ReachOf(TransferPart::Channels, preset);
    if (name.Whole() && channels.Whole()) {
      whole.push_back(preset);
    } else if (name.Untouched() && channels.Untouched()) {
      untouched.push_back(preset);
    } else {
      partly.push_back(preset);
    }
  }
  std::vector<std::string> groups;
  if (!whole.empty()) groups.push_back(ListOf(whole, chinese) + Pick(chinese, "已是文件的", " the file's"));
  if (!partly.empty()) groups.push_back(ListOf(partly, chinese) + Pick(chinese, "部分为文件的", " partly the file's"));
  if (!untouched.empty()) groups.push_back(ListOf(untouched, chinese) + Pick(chinese, "未改变", " as they were"));
  std::string text = Pick(chinese, "其机器预置场景：", " Its stored presets: ");
  for (size_t i = 0; i < groups.size(); ++i) text += (i > 0 ? Pick(chinese, "；", "; ") : "") + groups[i];
  return text + Pick(chinese, "。", ".");
}

// A store writes the stored preset's name first, then its channels; the
// master switch stays as it is.
std::string CTransferCut::StoreText(bool chinese) const {
  const std::string preset = Number(m_nPreset);
  const Reach name = ReachOf(TransferPart::Name, m_nPreset);
  const Reach channels = ReachOf(TransferPart::Channels, m_nPreset);
  std::string text;
  if (name.Whole()) {
    text = Pick(chinese, "第" + preset + "组场景已改为新名称", " Stored preset " + preset + " has its new name");
  } else if (name.Untouched()) {
    text = Pick(chinese, "第" + preset + "组场景仍为原来的名称", " Stored preset " + preset + " keeps its old name");
  } else {
    text =
        Pick(chinese, "第" + preset + "组场景可能已改为新名称", " Stored preset " + preset + " may have its new name");
  }
  if (channels.Untouched()) return text + Pick(chinese, "，通道数据未改变。", " and its old channels.");
  if (!channels.Whole())
    return text + Pick(chinese, "，通道数据部分为当前场景的，部分为原来的。",
                       " and is partly the working preset, partly what it held.");
  return text + Pick(chinese, "，通道数据已是当前场景的。", " and holds the working preset.");
}

// The channels whose own switch went off and not back on: surely, or
// maybe (its off or its on again was on the wire).
CTransferCut::SwitchesLeft CTransferCut::SwitchesLeftOff() const {
  SwitchesLeft left;
  for (int index = 0; index < kOutputSwitchBase + OUT_CHANNEL_COUNT; ++index) {
    const Reach down = ReachOf(TransferPart::SwitchOff, index);
    const Reach up = ReachOf(TransferPart::SwitchOn, index);
    if (down.None() || down.Untouched() || up.Whole()) continue;
    (down.Whole() && !up.onTheWire ? left.off : left.maybeOff).push_back(index);
  }
  return left;
}

std::string CTransferCut::SwitchesText(bool chinese) const {
  const auto [off, maybeOff] = SwitchesLeftOff();
  std::string text;
  if (!off.empty()) {
    const bool one = off.size() == 1;
    text += Pick(chinese, "设备上的" + NamesOf(off, true) + "已关闭。",
                 " On the device, " + NamesOf(off, false) + (one ? " is" : " are") + " switched off.");
  }
  if (!maybeOff.empty()) {
    text += Pick(chinese, "设备上的" + NamesOf(maybeOff, true) + "可能已关闭。",
                 " On the device, " + NamesOf(maybeOff, false) + " may be switched off.");
  }
  return text;
}

bool CTransferCut::LeavesSwitchesOff() const {
  if (MasterFramed() && !ReachOf(TransferPart::MasterOff, 0).Untouched()) return true;
  const SwitchesLeft left = SwitchesLeftOff();
  return !left.off.empty() || !left.maybeOff.empty();
}

std::string CTransferCut::ProgramText(bool chinese) const {
  std::string text;
  switch (m_kind) {
    case TransferKind::StoredPresetLoad:
      text = m_bReadUndone ? Pick(chinese, "软件显示的仍是原来的数据。", " The program shows what it showed before.")
                           : Pick(chinese, "软件显示的是第" + Number(m_nPreset) + "组场景。",
                                  " The program shows stored preset " + Number(m_nPreset) + ".");
      break;
    case TransferKind::PresetFileLoad:
    case TransferKind::AllPresetsFileLoad:
      text = Pick(chinese, "设备重新连接后，软件将显示设备中的数据：届时请重新载入该文件。",
                  " Once the device is connected again, the program shows what it holds: load the file again then.");
      break;
    case TransferKind::PresetStore:
      text = Pick(chinese, "设备重新连接后，请重新保存该场景。",
                  " Once the device is connected again, save the preset again.");
      break;
    case TransferKind::AllPresetsRead:
      text = Pick(chinese, "设备重新连接后，请重新保存场景文件。",
                  " Once the device is connected again, save the presets to a file again.");
      break;
    case TransferKind::MusicChannelSend:
    case TransferKind::OutputChannelSend:
      text = Pick(chinese, "设备重新连接后，软件将显示设备中的数据。",
                  " Once the device is connected again, the program shows what it holds.");
      break;
  }
  if (!LeavesSwitchesOff()) return text;
  if (!MasterFramed())
    return text + Pick(chinese, "软件不会自动重新打开。", " The program switches nothing back on by itself.");
  return text + Pick(chinese, "软件不会自动重新打开：待设备中的数据正确后，请在输出页面用总开关打开输出。",
                     " The program switches nothing back on by itself: switch the output on with the master switch "
                     "of the output page once the device holds what you want.");
}

// ---- Leaving in the middle of a transfer ------------------------------------------------

std::string CTransferCut::LeavingText(bool chinese) const {
  const std::string preset = Number(m_nPreset);
  std::string what;
  std::string leaves;
  const std::string partOff = Pick(chinese, "：设备的输出将保持关闭，设备中只有部分数据",
                                   ": the device's output stays switched off and the device keeps only part of what "
                                   "was being sent");
  switch (m_kind) {
    case TransferKind::StoredPresetLoad:
      what = Pick(chinese, "正在调用第" + preset + "组机器预置场景", "loading stored preset " + preset);
      leaves = partOff;
      break;
    case TransferKind::PresetFileLoad:
      what = Pick(chinese, "正在将预置文件载入设备", "loading a preset file to the device");
      leaves = partOff;
      break;
    case TransferKind::AllPresetsFileLoad:
      what = Pick(chinese, "正在将全部场景文件载入设备", "loading an all-presets file to the device");
      leaves = partOff;
      break;
    case TransferKind::PresetStore:
      what =
          Pick(chinese, "正在保存第" + preset + "组机器预置场景", "saving stored preset " + preset + " on the device");
      leaves = Pick(chinese, "：第" + preset + "组场景中只有部分数据",
                    ": stored preset " + preset + " keeps only part of the working preset");
      break;
    case TransferKind::AllPresetsRead:
      what = Pick(chinese, "正在读取设备的机器预置场景以保存文件", "reading the device's stored presets for a file");
      leaves = Pick(chinese, "：不会保存文件，设备保持不变", ": no file is written; the device stays as it is");
      break;
    case TransferKind::MusicChannelSend:
      what = Pick(chinese, "正在发送" + ChannelName(m_nChannel, true), "sending " + ChannelName(m_nChannel, false));
      leaves = partOff;
      break;
    case TransferKind::OutputChannelSend:
      what = Pick(chinese, "正在发送输出通道", "sending outputs");
      leaves = Pick(chinese, "：某些输出可能保持关闭", ": an output may stay switched off");
      break;
  }
  return Pick(chinese, "正在与设备传输数据（" + what + "）。如果现在退出，传输将中止" + leaves + "。是否仍然退出?",
              "A transfer with the device is under way (" + what + "). If you leave now, it stops where it is" +
                  leaves + ". Leave all the same?");
}
