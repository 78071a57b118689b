// How the device's last status block stands against the input choices
// (system item 2) it acknowledged. The device answers one request at a time
// and in order, so a block that arrived before the acknowledge of an input
// choice was made before the device applied that choice: it still shows
// what the choice replaced. A block that arrived after every acknowledge
// shows the device's input as it now is (its front panel may have changed
// it since).
//
// Threads: the parser notes both under g_csSendQueue on the link's thread;
// the view asks under that lock.
#pragma once

class CInputChoiceAcks {
public:
  // The device acknowledged a write of system item 2.
  void NoteChoiceAcknowledged() { ++m_nAcknowledged; }
  // A status block was stored.
  void NoteStatusStored() { m_nAcknowledgedBeforeStatus = m_nAcknowledged; }
  // The device acknowledged an input choice after it gave the stored block.
  bool StatusPredatesAChoice() const { return m_nAcknowledgedBeforeStatus != m_nAcknowledged; }

private:
  unsigned m_nAcknowledged = 0;
  unsigned m_nAcknowledgedBeforeStatus = 0;
};
