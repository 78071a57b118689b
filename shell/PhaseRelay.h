// The link's phase changes, handed to the window thread. The gate tells its
// listeners on the thread that made the change: the window thread, at times
// while it holds g_csSendQueue (a batch queued and the phase changed in the
// same hold), or the firmware update's reconnect thread as it opens the
// update's link. No window may act there: the relay posts each change to the
// window thread's event loop, in the order made, and `follow` runs there with
// no lock held. The phase may have moved on by then: a follower that acts on
// the phase asks the gate for it as it is when it acts.
#pragma once

#include "link/SendGate.h"

#include <QObject>

#include <functional>

class CPhaseRelay : public QObject, private IPhaseListener {
public:
  using Follow = std::function<void(LinkPhase from, LinkPhase to)>;

  // Lives on the window thread; it hears `gate` until it goes.
  CPhaseRelay(CSendGate& gate, Follow follow);
  ~CPhaseRelay() override;
  CPhaseRelay(const CPhaseRelay&) = delete;
  CPhaseRelay& operator=(const CPhaseRelay&) = delete;

private:
  void OnLinkPhaseChanged(LinkPhase from, LinkPhase to) override;

  CSendGate& m_gate;
  Follow m_follow;
};
