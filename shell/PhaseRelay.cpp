#include "shell/PhaseRelay.h"

#include <QMetaObject>

#include <utility>

CPhaseRelay::CPhaseRelay(CSendGate& gate, Follow follow) : m_gate(gate), m_follow(std::move(follow)) {
  m_gate.AddPhaseListener(this);
}

CPhaseRelay::~CPhaseRelay() { m_gate.RemovePhaseListener(this); }

// Any thread: only the post happens here. A post still queued when the relay
// goes is dropped with it.
void CPhaseRelay::OnLinkPhaseChanged(LinkPhase from, LinkPhase to) {
  QMetaObject::invokeMethod(
      this, [this, from, to] { m_follow(from, to); }, Qt::QueuedConnection);
}
