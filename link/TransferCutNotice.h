// What the transfers a link's close cut short left on the device, said as
// one notice: every transfer that did not finish, in the order they were
// queued, what the device holds of each, what to do, and whether anything
// is left switched off. Records go out in order, so only the first of them
// can have reached the device in part; the ones queued behind it reached
// nothing. The same records say what leaving the program now would leave
// (the question of the exit in the middle of a transfer).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "link/TransferCut.h"

class CTransferCutNotice {
public:
  // The transfers not acknowledged whole, each with its cut set, in the
  // order they were queued.
  explicit CTransferCutNotice(std::vector<CTransferCut> cuts);

  bool IsEmpty() const { return m_cuts.empty(); }
  // The notice of the cut (empty when nothing was cut).
  std::string Text(bool chinese) const;
  // The question of leaving now, in the middle of the transfers.
  std::string LeavingText(bool chinese) const;
  // What leaving now would leave, in kind: how many transfers it stops,
  // whether anything of them reached the device (or may have), and whether
  // a switch stays off. Their progress alone (one more record, one more
  // stored preset) leaves it as it was.
  struct LeavingKind {
    size_t transfers = 0;
    bool reached = false;
    bool switchesOff = false;
    bool operator==(const LeavingKind&) const = default;
  };
  LeavingKind KindOfLeaving() const;

private:
  bool LeavesMasterOff() const;
  bool LeavesSwitchesOff() const;
  // What to do once the device is back: each different advice once, and
  // "Once the device is connected again" once, whatever the transfers.
  std::string AdviceText(bool chinese) const;
  // Nothing comes back on by itself: how to switch the output on.
  std::string SwitchesClosing(bool chinese) const;
  // Activities that reached nothing yet, for the leaving question.
  std::string NothingYetText(bool chinese) const;

  std::vector<CTransferCut> m_cuts;
};
