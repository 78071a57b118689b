// What one cut transfer left, said in the program's language.
#include "link/TransferCut.h"

#include <map>
#include <utility>

#include "model/LangText.h"
#include "protocol/PresetImage.h"
#include "protocol/SendData.h"
#include "protocol/WireFrame.h"

namespace {

// How much of what some records carry reached the device, as far as the
// records prove it.
enum class Arrival {
  Untouched,      // none of them went out
  Whole,          // every one acknowledged
  Partly,         // some acknowledged, some never sent
  PartlyOrWhole,  // all but the last acknowledged, the last on the wire
  MaybePartly,    // the first on the wire, the rest never sent
  MaybeWhole,     // the only one, on the wire
};

// Decimal digits of `n`, e.g. 12 gives "12".
std::string Number(int n) { return std::to_string(n); }

// "1, 2, 3" or "1、2、3".
std::string ListOf(const std::vector<int>& numbers, bool chinese) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += LangText(chinese, Zh("、"), En(", "));
    out += Number(numbers[i]);
  }
  return out;
}

// Input 1-6 or output 1-8 by its switch's index.
std::string ChannelName(int index, bool chinese) {
  // Indexes from kOutputSwitchBase up are outputs counted from 1: kOutputSwitchBase + 2 gives
  // "output 3"; lower indexes are inputs, so 0 gives "input 1".
  if (index >= CTransferCut::kOutputSwitchBase)
    return LangText(chinese, Zh("输出"), En("output ")) + Number(index - CTransferCut::kOutputSwitchBase + 1);
  return LangText(chinese, Zh("输入"), En("input ")) + Number(index + 1);
}

std::string NamesOf(const std::vector<int>& indexes, bool chinese) {
  std::string out;
  for (size_t i = 0; i < indexes.size(); ++i) {
    // English joins the last pair with " and ": three channels read "input 1, input 2 and output
    // 1"; Chinese uses "、" throughout.
    if (i > 0) out += LangText(chinese, Zh("、"), En(i + 1 == indexes.size() ? " and " : ", "));
    out += ChannelName(indexes[i], chinese);
  }
  return out;
}

std::string Capitalised(std::string text) {
  // Only an ASCII lower-case first letter changes: "input 2" becomes "Input 2".
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// Negative for a frame shorter than the overhead; PartsOf only calls it on frames longer than
// FRAME_POS_PAYLOAD.
int PayloadLength(const std::vector<BYTE>& frame) { return static_cast<int>(frame.size()) - FRAME_OVERHEAD; }

bool IsChannelType(BYTE type) { return type == FRAME_TYPE_MUSIC || type == FRAME_TYPE_OUTPUT; }

// What holds what some records carried: "Its channels" (plural) of "the
// file's", and so on.
struct Holder {
  // The English holder with a leading space, as each sentence is appended to the text before it.
  const char* en;
  bool plural;
  const char* cn;
};

const Holder kItsChannels{" Its channels", true, "其通道数据"};
const Holder kItsWorkingPreset{" Its working preset", false, "其当前场景"};

// What `holder` is, by how much of `owner`'s records arrived, without the
// sentence's end: only what the records prove is said as a fact.
std::string HoldsClause(const Holder& holder, Arrival arrived, const std::string& ownerEn, const std::string& ownerCn,
                        bool chinese) {
  // "May be" clauses carry their own verb, so `be` is only used by the other cases.
  const std::string be = holder.plural ? " are " : " is ";
  const std::string cn = holder.cn;
  const std::string en = holder.en;
  switch (arrived) {
    case Arrival::Untouched:
      return LangText(chinese, Zh(cn + "未改变"), En(en + be + (holder.plural ? "as they were" : "as it was")));
    case Arrival::Whole: return LangText(chinese, Zh(cn + "已是" + ownerCn), En(en + be + ownerEn));
    case Arrival::Partly:
      return LangText(chinese, Zh(cn + "部分为" + ownerCn + "，部分为原来的"),
                      En(en + be + "partly " + ownerEn + ", partly what it held"));
    case Arrival::PartlyOrWhole:
      return LangText(chinese, Zh(cn + "部分或全部为" + ownerCn), En(en + be + "partly or wholly " + ownerEn));
    case Arrival::MaybePartly:
      return LangText(chinese, Zh(cn + "可能部分为" + ownerCn), En(en + " may be partly " + ownerEn));
    case Arrival::MaybeWhole: return LangText(chinese, Zh(cn + "可能已是" + ownerCn), En(en + " may be " + ownerEn));
  }
  return {};
}

std::string HoldsSentence(const Holder& holder, Arrival arrived, const std::string& ownerEn, const std::string& ownerCn,
                          bool chinese) {
  return HoldsClause(holder, arrived, ownerEn, ownerCn, chinese) + LangText(chinese, Zh("。"), En("."));
}

// A stored preset of an all-presets file, by how much of it arrived.
std::string FileShare(Arrival arrived, bool chinese) {
  // Unlike HoldsClause, the text has no subject: it follows the list of preset numbers it
  // describes.
  switch (arrived) {
    case Arrival::Untouched: return LangText(chinese, Zh("未改变"), En(" as they were"));
    case Arrival::Whole: return LangText(chinese, Zh("已是文件的"), En(" the file's"));
    case Arrival::Partly: return LangText(chinese, Zh("部分为文件的"), En(" partly the file's"));
    case Arrival::PartlyOrWhole: return LangText(chinese, Zh("部分或全部为文件的"), En(" partly or wholly the file's"));
    case Arrival::MaybePartly: return LangText(chinese, Zh("可能部分为文件的"), En(" maybe partly the file's"));
    case Arrival::MaybeWhole: return LangText(chinese, Zh("可能已是文件的"), En(" maybe the file's"));
  }
  return {};
}

}  // namespace

// Counts, among the transfer's records that carry given parts, how many were acknowledged and
// whether the one on the wire is among them. A reach with no records counts as Whole, so callers
// test None first where that matters.
struct CTransferCut::Reach {
  int records = 0;
  int acked = 0;
  bool onTheWire = false;  // the first record not acknowledged is one of them
  bool None() const { return records == 0; }
  // E.g. 5 records, 2 acknowledged and one on the wire leave 2 never sent.
  int Unsent() const { return records - acked - (onTheWire ? 1 : 0); }
  bool Untouched() const { return records > 0 && acked == 0 && !onTheWire; }
  bool Whole() const { return acked == records; }
  Arrival Arrived() const;
};

CTransferCut::CTransferCut(TransferKind kind, int preset, int channel, std::vector<TransferRecordPart> parts)
    : m_kind(kind), m_nPreset(preset), m_nChannel(channel), m_parts(std::move(parts)) {}

// Builds one part per record, in order, so part indexes line up with record positions that
// SetCut's count refers to; a frame too short or of another kind keeps a default-built part.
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
        // The first block-B write of the transfer switches the master off, every later one is
        // taken as switching it back.
        part = {masterSwitches++ == 0 ? TransferPart::MasterOff : TransferPart::MasterBack, 0};
      } else if (type == FRAME_TYPE_SYSTEM && command == CMD_WRITE && sub == SYS_SUB_PRESET_NAME) {
        part = {TransferPart::Name, preset};
      } else if (IsChannelType(type) && command == CMD_WRITE && PayloadLength(frame) == ITEM_PAYLOAD) {
        const int index = type == FRAME_TYPE_OUTPUT ? kOutputSwitchBase + sub : sub;
        // Counted per switch: each switch's first item-sized write is its off, later ones its on
        // again. Output switches are offset by kOutputSwitchBase so they cannot share an index
        // with inputs.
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
  // `left` counts records not acknowledged, from the end; with none left there is nothing on the
  // wire, whatever `onTheWire` says.
  m_bOnTheWire = onTheWire && left > 0;
  m_bReadUndone = readUndone;
}

Arrival CTransferCut::Reach::Arrived() const {
  // Acknowledged all, e.g. 3 of 3, is Whole; 1 of 3 acknowledged is Partly when one still was
  // never sent, PartlyOrWhole when the only unacknowledged one is on the wire; none acknowledged
  // but the first on the wire is MaybeWhole for a single record and MaybePartly otherwise.
  if (Whole()) return Arrival::Whole;
  if (acked == 0 && !onTheWire) return Arrival::Untouched;
  if (acked > 0) return Unsent() > 0 ? Arrival::Partly : Arrival::PartlyOrWhole;
  return Unsent() > 0 ? Arrival::MaybePartly : Arrival::MaybeWhole;
}

CTransferCut::Reach CTransferCut::ReachOf(const std::vector<TransferRecordPart>& parts) const {
  Reach reach;
  // With 6 parts and 2 left, records 0 to 3 were acknowledged, record 4 is on the wire when
  // m_bOnTheWire is set, and record 5 was never sent.
  const int firstLeft = static_cast<int>(m_parts.size()) - m_nLeft;
  for (int i = 0; i < static_cast<int>(m_parts.size()); ++i) {
    bool carried = false;
    // A record counts once even when it matches several of the given parts.
    for (const TransferRecordPart& part : parts) carried = carried || m_parts[static_cast<size_t>(i)] == part;
    if (!carried) continue;
    ++reach.records;
    if (i < firstLeft) ++reach.acked;
    if (i == firstLeft && m_bOnTheWire) reach.onTheWire = true;
  }
  return reach;
}

CTransferCut::Reach CTransferCut::ReachOf(TransferPart part, int index) const { return ReachOf({{part, index}}); }

bool CTransferCut::MasterFramed() const { return !ReachOf(TransferPart::MasterOff, 0).None(); }

// Nothing acknowledged and nothing on the wire: the device is as before and StateText says
// nothing.
bool CTransferCut::ReachedNothing() const { return m_nLeft == static_cast<int>(m_parts.size()) && !m_bOnTheWire; }

// ---- What the device holds ---------------------------------------------------------------

std::string CTransferCut::StateText(bool chinese) const {
  if (ReachedNothing()) return {};
  return MasterText(chinese) + ContentText(chinese);
}

// The master switch went off first; it goes back as it was only with the
// transfer's last block B.
std::string CTransferCut::MasterText(bool chinese) const {
  if (!MasterFramed()) return {};
  const Reach off = ReachOf(TransferPart::MasterOff, 0);
  const Reach back = ReachOf(TransferPart::MasterBack, 0);
  // Nothing to say when the off never reached the device or the switch back was acknowledged.
  if (off.Untouched() || back.Whole()) return {};
  if (!off.Whole())
    return LangText(chinese, Zh("设备的输出可能已被关闭。"), En(" The device's output may have been switched off."));
  if (back.onTheWire)
    return LangText(chinese, Zh("设备的输出可能仍处于关闭状态。"),
                    En(" The device's output may still be switched off."));
  return LangText(chinese, Zh("设备的输出已关闭。"), En(" The device's output is switched off."));
}

bool CTransferCut::LeavesMasterOff() const {
  // True in the same cases as MasterText returns a sentence.
  return MasterFramed() && !ReachOf(TransferPart::MasterOff, 0).Untouched() &&
         !ReachOf(TransferPart::MasterBack, 0).Whole();
}

std::string CTransferCut::ContentText(bool chinese) const {
  switch (m_kind) {
    case TransferKind::StoredPresetLoad: return StoredPresetLoadText(chinese);
    case TransferKind::PresetFileLoad:
      return HoldsSentence(kItsChannels, ReachOf(TransferPart::Channels, 0).Arrived(), "the file's", "文件的", chinese);
    case TransferKind::AllPresetsFileLoad:
      return HoldsSentence(kItsWorkingPreset, ReachOf(TransferPart::Channels, 0).Arrived(), "the file's", "文件的",
                           chinese) +
             StoredPresetsText(chinese);
    case TransferKind::PresetStore: return StoreText(chinese);
    case TransferKind::AllPresetsRead: return LangText(chinese, Zh("设备未改变。"), En(" The device is as it was."));
    case TransferKind::MusicChannelSend:
    case TransferKind::OutputChannelSend: return ChannelSendText(chinese);
  }
  return {};
}

// The stored preset's channels are read into the working one, then the
// working preset takes its name.
std::string CTransferCut::StoredPresetLoadText(bool chinese) const {
  const std::string preset = Number(m_nPreset);
  // The channel records carry the stored preset's number, while the name write is looked up under
  // index 0.
  const Arrival channels = ReachOf(TransferPart::Channels, m_nPreset).Arrived();
  std::string text =
      HoldsClause(kItsChannels, channels, "stored preset " + preset + "'s", "第" + preset + "组场景的", chinese);
  const Reach name = ReachOf(TransferPart::Name, 0);
  // The name is mentioned only when channels arrived at least in part and the name write was not
  // acknowledged.
  if (channels == Arrival::Untouched || name.Whole()) return text + LangText(chinese, Zh("。"), En("."));
  if (name.onTheWire)
    return text + LangText(chinese, Zh("，名称可能仍是原来的。"), En(", maybe still under its old name."));
  return text + LangText(chinese, Zh("，名称仍是原来的。"), En(", under its old name."));
}

// Each stored preset of an all-presets file: its name and its channels.
std::string CTransferCut::StoredPresetsText(bool chinese) const {
  std::vector<std::pair<Arrival, std::vector<int>>> groups;
  for (int preset = 1; preset <= STORED_PRESET_COUNT; ++preset) {
    // A preset's name and channels are judged together as one group of records.
    const Arrival arrived = ReachOf({{TransferPart::Name, preset}, {TransferPart::Channels, preset}}).Arrived();
    auto group = groups.begin();
    while (group != groups.end() && group->first != arrived) ++group;
    if (group == groups.end()) group = groups.insert(groups.end(), {arrived, {}});
    group->second.push_back(preset);
  }
  std::string text = LangText(chinese, Zh("其机器预置场景："), En(" Its stored presets: "));
  for (size_t i = 0; i < groups.size(); ++i) {
    if (i > 0) text += LangText(chinese, Zh("；"), En("; "));
    text += ListOf(groups[i].second, chinese) + FileShare(groups[i].first, chinese);
  }
  return text + LangText(chinese, Zh("。"), En("."));
}

// A store writes the stored preset's name first, then its channels; the
// master switch stays as it is.
std::string CTransferCut::StoreText(bool chinese) const {
  const std::string preset = Number(m_nPreset);
  // Any arrival other than Whole or Untouched, including one still on the wire, says the name may
  // be new.
  const Arrival name = ReachOf(TransferPart::Name, m_nPreset).Arrived();
  std::string text;
  if (name == Arrival::Whole) {
    text = LangText(chinese, Zh("第" + preset + "组场景已改为新名称。"),
                    En(" Stored preset " + preset + " has its new name."));
  } else if (name == Arrival::Untouched) {
    text = LangText(chinese, Zh("第" + preset + "组场景仍为原来的名称。"),
                    En(" Stored preset " + preset + " keeps its old name."));
  } else {
    text = LangText(chinese, Zh("第" + preset + "组场景可能已改为新名称。"),
                    En(" Stored preset " + preset + " may have its new name."));
  }
  return text + HoldsSentence(kItsChannels, ReachOf(TransferPart::Channels, m_nPreset).Arrived(),
                              "the working preset's", "当前场景的", chinese);
}

// A channel sent whole: its own switch off, its block, the switch back.
std::string CTransferCut::ChannelSendText(bool chinese) const {
  std::string text = SwitchesText(chinese);
  const Reach block = ReachOf(TransferPart::Channels, 0);
  // A block acknowledged whole needs only the switch sentences.
  if (block.Whole()) return text;
  if (m_kind == TransferKind::MusicChannelSend) {
    const std::string cn = ChannelName(m_nChannel, true);
    const std::string en = " " + Capitalised(ChannelName(m_nChannel, false));
    if (block.Untouched())
      return text + LangText(chinese, Zh(cn + "仍为原来的设置。"), En(en + " keeps its old settings."));
    return text + LangText(chinese, Zh(cn + "可能还没有新的设置。"), En(en + " may not hold its new settings."));
  }
  if (block.Untouched())
    return text + LangText(chinese, Zh("这些输出仍为原来的设置。"), En(" The outputs keep their old settings."));
  // With outputs, records never sent mean some output surely lacks its settings; otherwise only
  // the one on the wire may.
  if (block.Unsent() > 0)
    return text +
           LangText(chinese, Zh("并非每个输出都已有新的设置。"), En(" Not every output holds its new settings."));
  return text + LangText(chinese, Zh("某个输出可能还没有新的设置。"), En(" An output may not hold its new settings."));
}

// The channels whose own switch went off and not back on: surely, or
// maybe (its off or its on again was on the wire).
CTransferCut::SwitchesLeft CTransferCut::SwitchesLeftOff() const {
  SwitchesLeft left;
  // Looks at every input and output switch index, so a switch the transfer never touched is
  // skipped through None.
  for (int index = 0; index < kOutputSwitchBase + OUT_CHANNEL_COUNT; ++index) {
    const Reach down = ReachOf(TransferPart::SwitchOff, index);
    const Reach up = ReachOf(TransferPart::SwitchOn, index);
    // Sure off when the off was acknowledged and the on again is not on the wire; maybe off when
    // the off itself was only on the wire or the on again was.
    if (down.None() || down.Untouched() || up.Whole()) continue;
    (down.Whole() && !up.onTheWire ? left.off : left.maybeOff).push_back(index);
  }
  return left;
}

std::string CTransferCut::SwitchesText(bool chinese) const {
  // The sure and the maybe lists give separate sentences, so one channel is never named twice.
  const auto [off, maybeOff] = SwitchesLeftOff();
  std::string text;
  if (!off.empty()) {
    const bool one = off.size() == 1;
    text += LangText(chinese, Zh("设备上的" + NamesOf(off, true) + "已关闭。"),
                     En(" On the device, " + NamesOf(off, false) + (one ? " is" : " are") + " switched off."));
  }
  if (!maybeOff.empty()) {
    text += LangText(chinese, Zh("设备上的" + NamesOf(maybeOff, true) + "可能已关闭。"),
                     En(" On the device, " + NamesOf(maybeOff, false) + " may be switched off."));
  }
  return text;
}

bool CTransferCut::LeavesSwitchesOff() const {
  // The master switch left off counts as well as any channel switch.
  if (LeavesMasterOff()) return true;
  const SwitchesLeft left = SwitchesLeftOff();
  return !left.off.empty() || !left.maybeOff.empty();
}

// ---- What did not finish, and what to do ---------------------------------------------------

std::string CTransferCut::What(bool chinese) const {
  // The sentence naming what did not finish, without what the device now holds.
  const std::string preset = Number(m_nPreset);
  switch (m_kind) {
    case TransferKind::StoredPresetLoad:
      return LangText(chinese, Zh("调用第" + preset + "组机器预置场景未完成。"),
                      En("Loading stored preset " + preset + " did not finish."));
    case TransferKind::PresetFileLoad:
      return LangText(chinese, Zh("预置文件未能完整载入设备。"),
                      En("The preset file was not loaded to the device whole."));
    case TransferKind::AllPresetsFileLoad:
      return LangText(chinese, Zh("全部场景文件未能完整载入设备。"),
                      En("The all-presets file was not loaded to the device whole."));
    case TransferKind::PresetStore:
      return LangText(chinese, Zh("保存第" + preset + "组机器预置场景未完成。"),
                      En("Saving stored preset " + preset + " on the device did not finish."));
    case TransferKind::AllPresetsRead:
      return LangText(chinese, Zh("读取设备的机器预置场景未完成：没有保存文件。"),
                      En("Reading the device's stored presets for the file did not finish: no file was written."));
    case TransferKind::MusicChannelSend:
      return LangText(chinese, Zh(ChannelName(m_nChannel, true) + "未能完整发送到设备。"),
                      En("Sending " + ChannelName(m_nChannel, false) + " to the device did not finish."));
    case TransferKind::OutputChannelSend:
      return LangText(chinese, Zh("输出通道未能完整发送到设备。"),
                      En("Sending the outputs to the device did not finish."));
  }
  return {};
}

CTransferCut::Advice CTransferCut::AdviceOf(bool chinese) const {
  switch (m_kind) {
    case TransferKind::StoredPresetLoad:
      // Which preset the program shows depends on whether the read into the program was undone.
      return {m_bReadUndone
                  ? LangText(chinese, Zh("软件显示的仍是原来的数据。"), En(" The program shows what it showed before."))
                  : LangText(chinese, Zh("软件显示的是第" + Number(m_nPreset) + "组场景。"),
                             En(" The program shows stored preset " + Number(m_nPreset) + ".")),
              false,
              {}};
    case TransferKind::PresetFileLoad:
    case TransferKind::AllPresetsFileLoad:
      return {{}, true, LangText(chinese, Zh("重新载入该文件"), En("load the file again"))};
    case TransferKind::PresetStore:
      return {{}, false, LangText(chinese, Zh("重新保存该场景"), En("save the preset again"))};
    case TransferKind::AllPresetsRead:
      return {{}, false, LangText(chinese, Zh("重新保存场景文件"), En("save the presets to a file again"))};
    case TransferKind::MusicChannelSend:
    // Channel sends give no action text, only the flag set for file loads as well.
    case TransferKind::OutputChannelSend: return {{}, true, {}};
  }
  return {};
}

// The same kinds as What, phrased as an activity in lower case.
std::string CTransferCut::Activity(bool chinese) const {
  const std::string preset = Number(m_nPreset);
  switch (m_kind) {
    case TransferKind::StoredPresetLoad:
      return LangText(chinese, Zh("调用第" + preset + "组机器预置场景"), En("loading stored preset " + preset));
    case TransferKind::PresetFileLoad:
      return LangText(chinese, Zh("将预置文件载入设备"), En("loading a preset file to the device"));
    case TransferKind::AllPresetsFileLoad:
      return LangText(chinese, Zh("将全部场景文件载入设备"), En("loading an all-presets file to the device"));
    case TransferKind::PresetStore:
      return LangText(chinese, Zh("保存第" + preset + "组机器预置场景"),
                      En("saving stored preset " + preset + " on the device"));
    case TransferKind::AllPresetsRead:
      return LangText(chinese, Zh("读取设备的机器预置场景以保存文件"),
                      En("reading the device's stored presets for a file"));
    case TransferKind::MusicChannelSend:
      return LangText(chinese, Zh("发送" + ChannelName(m_nChannel, true)),
                      En("sending " + ChannelName(m_nChannel, false)));
    case TransferKind::OutputChannelSend: return LangText(chinese, Zh("发送输出通道"), En("sending outputs"));
  }
  return {};
}
