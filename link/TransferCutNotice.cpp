// The notice of a cut, and the question of leaving in the middle of a transfer.
#include "link/TransferCutNotice.h"

#include <algorithm>
#include <utility>

#include "model/LangText.h"

namespace {

// Paragraphs, each without the space an English sentence after another starts with.
std::string Paragraphs(const std::vector<std::string>& parts) {
  // Each part becomes a paragraph, and empty parts are skipped. A leading space is dropped because
  // English sentences here start with one so they can follow another sentence. For example, {"A.",
  // "", " B."} gives "A.\n\nB.".
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += "\n\n";
    out += part[0] == ' ' ? part.substr(1) : part;
  }
  return out;
}

std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  // The separator goes only between items, and an empty list gives an empty string. For example,
  // {"x", "y"} with " and " gives "x and y".
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

void AddOnce(std::vector<std::string>& items, std::string item) {
  // Empty items and items already present are skipped, so the list keeps each distinct item once,
  // in the order first seen.
  if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(std::move(item));
}

// "Once the device is connected again, the program shows what it holds:
// load the file again then.", said once for every transfer it concerns.
std::string OnceBackText(bool showsTheDevice, const std::vector<std::string>& tasks, bool chinese) {
  // With nothing to say, the result is empty and AdviceText adds nothing after the cuts' own
  // sentences.
  if (!showsTheDevice && tasks.empty()) return {};
  const std::string todo = LangText(chinese, Zh(Joined(tasks, "，并")), En(Joined(tasks, " and ")));
  // When the program will not show the device's data, the tasks are the whole request.
  if (!showsTheDevice)
    return LangText(chinese, Zh("设备重新连接后，请" + todo + "。"),
                    En(" Once the device is connected again, " + todo + "."));
  // When it will, the tasks follow a colon and end with "then". With no tasks, the sentence simply
  // ends.
  const std::string then = tasks.empty() ? LangText(chinese, Zh("。"), En("."))
                                         : LangText(chinese, Zh("：届时请" + todo + "。"), En(": " + todo + " then."));
  return LangText(chinese, Zh("设备重新连接后，软件将显示设备中的数据"),
                  En(" Once the device is connected again, the program shows what it holds")) +
         then;
}

}  // namespace

CTransferCutNotice::CTransferCutNotice(std::vector<CTransferCut> cuts) : m_cuts(std::move(cuts)) {}

bool CTransferCutNotice::LeavesMasterOff() const {
  for (const CTransferCut& cut : m_cuts)
    if (cut.LeavesMasterOff()) return true;
  return false;
}

bool CTransferCutNotice::LeavesSwitchesOff() const {
  for (const CTransferCut& cut : m_cuts)
    if (cut.LeavesSwitchesOff()) return true;
  return false;
}

std::string CTransferCutNotice::Text(bool chinese) const {
  std::vector<std::string> paragraphs;
  // Each cut gives one paragraph: what did not finish, followed by either the fixed "nothing
  // reached" sentence or what the device holds of it.
  for (const CTransferCut& cut : m_cuts) {
    const std::string state =
        cut.ReachedNothing() ? LangText(chinese, Zh("设备未收到任何数据。"), En(" Nothing of it reached the device."))
                             : cut.StateText(chinese);
    paragraphs.push_back(cut.What(chinese) + state);
  }
  // No cuts means no notice, as the header promises.
  if (paragraphs.empty()) return {};
  const std::string ending = AdviceText(chinese) + SwitchesClosing(chinese);
  // With one cut, the advice and closing continue its paragraph. With several, they form a last
  // paragraph of their own, and Paragraphs strips its leading space.
  if (paragraphs.size() == 1) return paragraphs.front() + ending;
  paragraphs.push_back(ending);
  return Paragraphs(paragraphs);
}

std::string CTransferCutNotice::AdviceText(bool chinese) const {
  std::vector<std::string> own;
  std::vector<std::string> tasks;
  bool showsTheDevice = false;
  // Advice from every cut is merged. Equal own sentences and tasks are said once, and the device
  // is shown if any cut asks for it.
  for (const CTransferCut& cut : m_cuts) {
    CTransferCut::Advice advice = cut.AdviceOf(chinese);
    AddOnce(own, std::move(advice.own));
    AddOnce(tasks, std::move(advice.task));
    showsTheDevice = showsTheDevice || advice.showsTheDevice;
  }
  // Own sentences are joined with no separator, since each English one already carries its leading
  // space.
  return Joined(own, "") + OnceBackText(showsTheDevice, tasks, chinese);
}

std::string CTransferCutNotice::SwitchesClosing(bool chinese) const {
  // The master switch is checked first. Its sentence already says nothing comes back on, so at
  // most one closing is added.
  if (LeavesMasterOff())
    return LangText(chinese, Zh("软件不会自动重新打开：待设备中的数据正确后，请在输出页面用总开关打开输出。"),
                    En(" The program switches nothing back on by itself: switch the output on with the master switch "
                       "of the output page once the device holds what you want."));
  if (LeavesSwitchesOff())
    return LangText(chinese, Zh("软件不会自动重新打开。"), En(" The program switches nothing back on by itself."));
  return {};
}

// ---- Leaving in the middle of a transfer ------------------------------------------------

std::string CTransferCutNotice::LeavingText(bool chinese) const {
  // With no transfer under way, there is no question to ask.
  if (m_cuts.empty()) return {};
  std::vector<std::string> activities;
  for (const CTransferCut& cut : m_cuts) activities.push_back(cut.Activity(chinese));
  const bool one = m_cuts.size() == 1;
  std::string text = LangText(
      chinese, Zh("正在与设备传输数据（" + Joined(activities, "、") + "）。如果现在退出，传输将中止。"),
      En((one ? "A transfer with the device is under way (" : "Transfers with the device are under way (") +
         Joined(activities, ", ") +
         (one ? "). If you leave now, it stops where it is." : "). If you leave now, they stop where they are.")));
  // A cut that reached nothing adds no state here. NothingYetText names those cuts instead.
  for (const CTransferCut& cut : m_cuts) text += cut.StateText(chinese);
  text += NothingYetText(chinese);
  if (LeavesSwitchesOff())
    text += LangText(chinese, Zh("软件退出后不会重新打开任何开关。"),
                     En(" Once the program has left, nothing is switched back on."));
  return text + LangText(chinese, Zh("是否仍然退出?"), En(" Leave all the same?"));
}

CTransferCutNotice::LeavingKind CTransferCutNotice::KindOfLeaving() const {
  LeavingKind kind;
  kind.transfers = m_cuts.size();
  // Set if any cut reached the device or may have; it stays false only when every cut reached
  // nothing.
  for (const CTransferCut& cut : m_cuts) kind.reached = kind.reached || !cut.ReachedNothing();
  kind.switchesOff = LeavesSwitchesOff();
  return kind;
}

std::string CTransferCutNotice::NothingYetText(bool chinese) const {
  std::vector<std::string> untouched;
  for (const CTransferCut& cut : m_cuts)
    if (cut.ReachedNothing()) untouched.push_back(cut.Activity(chinese));
  if (untouched.empty()) return {};
  // When no cut reached anything, one general sentence covers them all. Otherwise only the
  // untouched activities are named, joined by "or".
  if (untouched.size() == m_cuts.size()) {
    return LangText(chinese, Zh("设备尚未收到任何数据。"),
                    En(m_cuts.size() == 1 ? " Nothing of it has reached the device yet."
                                          : " Nothing of them has reached the device yet."));
  }
  return LangText(chinese, Zh("设备尚未收到" + Joined(untouched, "、") + "的任何数据。"),
                  En(" Nothing of " + Joined(untouched, " or ") + " has reached the device yet."));
}
