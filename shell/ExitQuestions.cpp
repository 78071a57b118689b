#include "shell/ExitQuestions.h"

#include "link/TransferCutNotice.h"
#include "model/IShellServices.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/MessageBoxQueue.h"
#include "platform/qt/ModalPresenter.h"
#include "shell/QRB517View.h"
#include "shell/SaveData_Dlg.h"
#include "shell/TransferCover.h"

#include <utility>

namespace {

const char* const kQuitUnsavedCn = "正在读取设备数据，当前场景还不能保存为文件。是否不保存直接退出?";
const char* const kQuitUnsavedEn =
    "The device's data are still being read, so the current preset cannot be saved to a file yet. Quit without "
    "saving?";

// What changed while a question was open: the transfers...
const char* const kTransferBeganCn = "提问期间开始与设备传输数据。";
const char* const kTransferBeganEn = "While the question was open, a transfer with the device began.";
const char* const kTransferEndedCn = "提问期间与设备的数据传输已完成。";
const char* const kTransferEndedEn = "While the question was open, the transfer with the device ended.";
const char* const kTransferCutCn = "提问期间与设备的连接已断开，数据传输未完成。";
const char* const kTransferCutEn =
    "While the question was open, the link to the device closed before the transfer with it ended.";
// ... and the device's data, alone or after what became of a transfer.
struct DataChangeTexts {
  const char* cn;
  const char* en;
  const char* cnAfter;
  const char* enAfter;
};
const DataChangeTexts kDataCameIn = {
    "提问期间已读入设备的数据：软件现在保存的是设备的场景“%s”。",
    "While the question was open, the device's data were read in: the program now holds the device's preset \"%s\".",
    "此后已读入设备的数据：软件现在保存的是设备的场景“%s”。",
    "The device's data were read in since: the program now holds the device's preset \"%s\"."};
const DataChangeTexts kReadBegan = {"提问期间开始读取设备数据。",
                                    "While the question was open, the device's data began to be read.",
                                    "此后已开始读取设备数据。", "The device's data have begun to be read since."};
const DataChangeTexts kReadUndone = {
    "提问期间设备数据未能读完：软件保存的仍是原来的数据。",
    "While the question was open, the read of the device's data did not end: the program holds what it held "
    "before.",
    "设备数据未能读完：软件保存的仍是原来的数据。",
    "The read of the device's data did not end: the program holds what it held before."};

// What leaving would leave changed in kind while the transfers' question was open.
const char* const kOneEndedCn = "提问期间其中一项数据传输已完成。";
const char* const kOneEndedEn = "While the question was open, one of the transfers ended.";
const char* const kReachedCn = "提问期间设备开始接收传输的数据。";
const char* const kReachedEn = "While the question was open, the transfer began to reach the device.";
const char* const kSwitchedBackCn = "提问期间传输关闭的开关已重新打开。";
const char* const kSwitchedBackEn = "While the question was open, what the transfer had switched off went back on.";
const char* const kSwitchedOffCn = "提问期间传输关闭了设备的开关。";
const char* const kSwitchedOffEn = "While the question was open, the transfer switched part of the device off.";

std::string WithName(std::string text, const std::string& name) {
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

std::string ChangedInKind(const CTransferCutNotice::LeavingKind& was, const CTransferCutNotice::LeavingKind& now,
                          bool chinese) {
  if (now.transfers != was.transfers) return LangText(chinese, Zh(kOneEndedCn), En(kOneEndedEn));
  if (now.reached != was.reached) return LangText(chinese, Zh(kReachedCn), En(kReachedEn));
  if (was.switchesOff) return LangText(chinese, Zh(kSwitchedBackCn), En(kSwitchedBackEn));
  return LangText(chinese, Zh(kSwitchedOffCn), En(kSwitchedOffEn));
}

// Two sentences, the second after the first as each language writes it.
std::string Sentences(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return first + second;
  return LangText(Zh(first + second), En(first + " " + second));
}

}  // namespace

CExitQuestions::CExitQuestions(CQRB517View& view) : m_view(view) {}

// The exit's windows take input under the cover.
bool CExitQuestions::Ask() {
  const CTransferCover::CUsableWindows exitWindows;
  for (;;) {
    const ExitState asked = Now();
    switch (AskOnce(asked)) {
      case Outcome::Save: return SaveThePreset() || Stay();
      case Outcome::Quit: return true;
      case Outcome::Stay: return Stay();
      case Outcome::AskAgain: TellWhatChangedSince(asked); break;
    }
  }
}

CExitQuestions::ExitState CExitQuestions::Now() const {
  return {m_view.IsAwaitingDeviceData() != FALSE, m_view.DeviceDataTaken(), m_view.Transfers().TransferUnderWay()};
}

// The answer is judged once the notices that waited behind the questions
// have been shown: they tell of what may have changed meanwhile.
CExitQuestions::Outcome CExitQuestions::AskOnce(const ExitState& asked) {
  const Outcome answer = AskWithNoticesHeld(asked);
  if (answer == Outcome::Stay || answer == Outcome::AskAgain) return answer;
  return AnswerStands(asked) ? answer : Outcome::AskAgain;
}

CExitQuestions::Outcome CExitQuestions::AskWithNoticesHeld(const ExitState& asked) {
  const CMessageBoxQueue::CHold noticesWait;
  if (asked.transfer != 0 && asked.transfer != m_transferLeft) {
    if (!AskToLeaveTheTransfers()) return Outcome::Stay;
    // Given after the transfers ended, or a read began: not taken further.
    if (Now() != asked) return Outcome::AskAgain;
    m_transferLeft = asked.transfer;
  }
  return asked.awaited ? AskToQuitUnsaved() : AskToSave();
}

bool CExitQuestions::AnswerStands(const ExitState& asked) const {
  const ExitState now = Now();
  if (now == asked) return true;
  const bool leftTransferWentOnly = asked.transfer != 0 && asked.transfer == m_transferLeft && now.transfer == 0 &&
                                    now.awaited == asked.awaited && now.taken == asked.taken;
  return leftTransferWentOnly;
}

// Leaving stops the transfers where they are, from the Yes on. A Yes is
// taken unless what leaving would leave changed in kind while the question
// was open (one of the transfers ended, they began to reach the device, a
// switch they turned off went back on, or off): then it is asked once more,
// from the records as they are, held. Their progress alone (one more
// record, one more stored preset) is no reason to ask again, however slow
// the device.
bool CExitQuestions::AskToLeaveTheTransfers() {
  const bool chinese = g_bChinese != 0;
  const ExitState state = Now();
  CTransferCutNotice asked = m_view.Transfers().LeavingNow();
  std::string question = asked.LeavingText(chinese);
  for (;;) {
    if (Show(question, MB_YESNO) != IDYES) return false;
    m_view.Transfers().HoldTransfersUnderWay();
    if (Now() != state) return true;
    CTransferCutNotice now = m_view.Transfers().LeavingNow();
    const CTransferCutNotice::LeavingKind was = asked.KindOfLeaving();
    const CTransferCutNotice::LeavingKind is = now.KindOfLeaving();
    if (is == was) return true;
    question = LangText(chinese, Zh(ChangedInKind(was, is, true) + now.LeavingText(true)),
                        En(ChangedInKind(was, is, false) + " " + now.LeavingText(false)));
    asked = std::move(now);
  }
}

// While the device's data are read there is nothing whole to save.
CExitQuestions::Outcome CExitQuestions::AskToQuitUnsaved() {
  const int answer = Show(LangText(Zh(kQuitUnsavedCn), En(kQuitUnsavedEn)), MB_YESNO);
  return answer == IDYES ? Outcome::Quit : Outcome::Stay;
}

// YES saves first, NO leaves without saving; Cancel, Escape and the close
// box stay.
CExitQuestions::Outcome CExitQuestions::AskToSave() {
  CSaveData_Dlg question(m_view.window());
  if (m_readFirst) question.ReadFirst();
  question.DoModal();
  m_readFirst = MSGBOX_READ_FIRST;
  switch (question.GetAnswer()) {
    case SAVE_DATA_YES: return Outcome::Save;
    case SAVE_DATA_NO: return Outcome::Quit;
    default: return Outcome::Stay;
  }
}

// Goes on only once the save has happened: a cancelled or failed save
// stays, so the working preset is never lost. Its file dialog opens right
// after the save question's answer: it reads first.
bool CExitQuestions::SaveThePreset() { return m_view.SavePresetFile(true) != FALSE; }

// The transfers held since a Yes to leaving them go on from where they
// were, unless the program is closing without a question (a termination
// signal ended the exit's windows unanswered): its link shuts down next, and
// the device stays as the Yes left it.
bool CExitQuestions::Stay() {
  if (!ModalWindowsRefused()) m_view.Transfers().LetHeldTransfersGo();
  return false;
}

void CExitQuestions::TellWhatChangedSince(const ExitState& asked) {
  Show(WhatChangedSince(asked), MSGBOX_TYPE_OK | MSGBOX_READ_FIRST);
}

// What became of the transfer (judged by what happened to it, not by
// whether a link is up now), then of the device's data.
std::string CExitQuestions::WhatChangedSince(const ExitState& asked) const {
  const ExitState now = Now();
  const std::string transfer = TransferChangeSince(asked, now);
  return Sentences(transfer, DataChangeSince(asked, now, !transfer.empty()));
}

std::string CExitQuestions::TransferChangeSince(const ExitState& asked, const ExitState& now) const {
  if (now.transfer == asked.transfer) return {};
  if (now.transfer != 0) return LangText(Zh(kTransferBeganCn), En(kTransferBeganEn));
  if (m_view.Transfers().WasCut(asked.transfer)) return LangText(Zh(kTransferCutCn), En(kTransferCutEn));
  return LangText(Zh(kTransferEndedCn), En(kTransferEndedEn));
}

std::string CExitQuestions::DataChangeSince(const ExitState& asked, const ExitState& now, bool afterTransfer) const {
  const auto say = [afterTransfer](const DataChangeTexts& texts) {
    return afterTransfer ? LangText(Zh(texts.cnAfter), En(texts.enAfter)) : LangText(Zh(texts.cn), En(texts.en));
  };
  if (now.awaited == asked.awaited && now.taken == asked.taken) return {};
  if (now.awaited) return say(kReadBegan);
  if (now.taken != asked.taken) return WithName(say(kDataCameIn), m_view.CurrentPresetNameShown());
  return say(kReadUndone);
}

// The first box is read at once; every later one opens right after an answer.
int CExitQuestions::Show(const std::string& text, UINT type) {
  const int answer = m_view.ShowMsgBox(text, type | m_readFirst, LangPromptCode());
  m_readFirst = MSGBOX_READ_FIRST;
  return answer;
}
