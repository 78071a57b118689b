// The questions every close a person starts asks before the program goes
// (the main window asks them through the view's ConfirmExit): whether to
// save the working preset to a file first; while the device's data are read,
// whether to quit without saving; while a transfer with the device runs,
// first what leaving now leaves on the device.
//
// A Yes to leaving the transfers stops them there: from that answer on,
// nothing more of them reaches the device while the rest of the exit is
// answered (the save question, its file dialog, a save that fails or is
// cancelled), so leaving leaves the device as the question said; staying
// lets them go on from where they were held.
//
// An answer that would act on what the program no longer holds as it was
// asked about (a read began, ended or brought the device's data, a transfer
// ended or was cut while the question was open) is not acted on: the person
// is told what changed, as it happened, and asked again. Once the person
// agreed to leave a transfer where it is, its end or cut changes nothing
// the later questions asked about. Every box opened right after an answer
// reads first, so a key meant for the box before cannot answer it unread.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CQRB517View;

class CExitQuestions {
public:
  explicit CExitQuestions(CQRB517View& view);
  CExitQuestions(const CExitQuestions&) = delete;
  CExitQuestions& operator=(const CExitQuestions&) = delete;

  // Asks until an answer stands: true to go on closing (saved when asked
  // to), false to stay.
  bool Ask();

private:
  // What the questions asked about.
  struct ExitState {
    bool awaited;       // the device's data were being read
    unsigned taken;     // reads whose data the program had taken
    unsigned transfer;  // the newest transfer under way (0: none)
    bool operator==(const ExitState&) const = default;
  };
  enum class Outcome { Save, Quit, Stay, AskAgain };

  ExitState Now() const;
  // One round of questions about `asked`, then whether its answer stands.
  Outcome AskOnce(const ExitState& asked);
  // The questions themselves; notices raised meanwhile wait until they end.
  Outcome AskWithNoticesHeld(const ExitState& asked);
  // The answer given about `asked` still holds: nothing changed, or only the
  // transfer the person agreed to leave ended or was cut meanwhile.
  bool AnswerStands(const ExitState& asked) const;
  // What leaving now leaves of the transfers: true to leave them where
  // they are (held from that answer on), false to stay.
  bool AskToLeaveTheTransfers();
  Outcome AskToQuitUnsaved();
  Outcome AskToSave();
  // The working preset saved to a file the person chooses.
  bool SaveThePreset();
  bool Stay();

  // What changed since the questions about `asked`, in a box read first.
  void TellWhatChangedSince(const ExitState& asked);
  std::string WhatChangedSince(const ExitState& asked) const;
  std::string TransferChangeSince(const ExitState& asked, const ExitState& now) const;
  std::string DataChangeSince(const ExitState& asked, const ExitState& now, bool afterTransfer) const;

  // A box of the program's, read first once an answer was given.
  int Show(const std::string& text, UINT type);

  CQRB517View& m_view;
  // MSGBOX_READ_FIRST once any question was answered.
  UINT m_readFirst = 0;
  // The transfer the person agreed to leave where it is (0: none yet).
  unsigned m_transferLeft = 0;
};
