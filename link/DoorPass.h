// What the door said to one user action (CLinkView::PassDoor). Only the
// link view makes one, and a frame a user's action queues needs one that
// sends: a path that skips the door has nothing to queue with.
#pragma once

#include "link/SendDoor.h"

class CDoorPass {
public:
  DoorVerdict Verdict() const { return m_verdict; }
  UserSend Action() const { return m_action; }
  bool Sends() const { return m_verdict == DoorVerdict::Send; }
  bool Held() const { return m_verdict == DoorVerdict::Hold; }
  bool Refused() const { return m_verdict == DoorVerdict::Refuse; }
  bool Offline() const { return m_verdict == DoorVerdict::Offline; }

private:
  friend class CLinkView;
  CDoorPass(UserSend action, DoorVerdict verdict) : m_action(action), m_verdict(verdict) {}

  UserSend m_action;
  DoorVerdict m_verdict;
};
