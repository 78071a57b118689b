// What the door said to one user action (CSendGate::PassDoor). Only the
// send gate makes one, and every frame a user's action queues needs the one
// its door gave: a path that skips the door has nothing to queue with. A
// pass cannot be copied; moved on, the one left behind sends nothing. It
// names the system items it was given for, and the link's phase it was
// given in, so what is acted on after a question or a dialog can be judged
// again against the link as it is then.
#pragma once

#include <algorithm>
#include <vector>

#include "link/SendDoor.h"

class CDoorPass {
public:
  CDoorPass(CDoorPass&& other) noexcept
      : m_action(other.m_action),
        m_decision(other.m_decision),
        m_items(std::move(other.m_items)),
        m_serial(other.m_serial) {
    other.Spend();
  }
  CDoorPass& operator=(CDoorPass&& other) noexcept {
    if (this == &other) return *this;
    m_action = other.m_action;
    m_decision = other.m_decision;
    m_items = std::move(other.m_items);
    m_serial = other.m_serial;
    other.Spend();
    return *this;
  }
  CDoorPass(const CDoorPass&) = delete;
  CDoorPass& operator=(const CDoorPass&) = delete;

  UserSend Action() const { return m_action; }
  DoorVerdict Verdict() const { return m_decision.verdict; }
  DoorRefusal Refusal() const { return m_decision.refusal; }
  bool Sends() const { return Verdict() == DoorVerdict::Send; }
  bool Held() const { return Verdict() == DoorVerdict::Hold; }
  bool Refused() const { return Verdict() == DoorVerdict::Refuse; }
  bool Offline() const { return Verdict() == DoorVerdict::Offline; }
  // The system items it was given for.
  const std::vector<int>& Items() const { return m_items; }
  bool Covers(int item) const { return std::find(m_items.begin(), m_items.end(), item) != m_items.end(); }
  // The session's serial when it was given (CLinkSession::Serial).
  unsigned Serial() const { return m_serial; }

private:
  friend class CSendGate;
  // The suites' recording services answer for a door they do not have.
  friend class CLinkViewTestAccess;
  CDoorPass(UserSend action, DoorDecision decision, std::vector<int> items, unsigned serial)
      : m_action(action), m_decision(decision), m_items(std::move(items)), m_serial(serial) {}
  // What is left behind by a move: refused, for nothing.
  void Spend() {
    m_decision = {DoorVerdict::Refuse, DoorRefusal::None};
    m_items.clear();
  }

  UserSend m_action;
  DoorDecision m_decision;
  std::vector<int> m_items;
  unsigned m_serial;
};
