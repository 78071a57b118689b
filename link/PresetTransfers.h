// Whole-preset transfers between the program and the device, each queued as
// one batch under g_csSendQueue with progress positions and the pass of the
// action that sends it (a file load, a store, a stored preset's read, the
// stored presets read for an all-presets file, a channel sent whole), and
// the preset manager's device side. The view owns one and hands it the
// gate its batches pass, the queue they wait in and what it asks of the
// view (link/PresetTransferHost.h); message boxes are shown only after the
// lock is released.
//
// It keeps the running progress count the batches (and the link's own
// start-up read) number their records with, and the transfers it queued on
// the link: while records of one wait, a transfer is under way; when the
// link closes with records of some unsent, what the cut left of every one
// of them is told once (link/TransferCutNotice.h), and nothing of them goes
// out afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/DoorPass.h"
#include "link/TransferCut.h"
#include "platform/WinTypes.h"

class CKTVCommand;
class CSendData;
class CSendGate;
class CTransferCutNotice;
class IPresetTransferHost;

class CPresetTransfers {
public:
  CPresetTransfers(IPresetTransferHost& host, CSendGate& gate, CKTVCommand& queue);
  CPresetTransfers(const CPresetTransfers&) = delete;
  CPresetTransfers& operator=(const CPresetTransfers&) = delete;

  // Every stored preset read from the device for an all-presets file (its
  // path asked first); FALSE when nothing was queued.
  BOOL ReadAllPresetsToFile();
  // One music input, or some outputs, as whole blocks, each switched off
  // meanwhile, with the pass of the action that sends them whole.
  void SendMusicChannel(const CDoorPass& pass, int channel);
  void SendOutputChannels(const CDoorPass& pass, const std::vector<int>& channels);

  // The preset manager's device side (machine presets 1-6).
  // Load: the stored name becomes the working one and the preset is read.
  void LoadMachinePreset(int preset);
  // Save as: checks the name (messages shown), then, only while a device is
  // connected (else the connection-failure message) and its data are in
  // (else a message that they are being read), stores it and writes
  // the working preset as stored preset `preset`. TRUE when the name was taken.
  BOOL StoreMachinePreset(int preset, const std::string& name);
  // Delete: with `ask`, the Yes/No question first; TRUE when the name was cleared.
  BOOL DeleteMachinePreset(int preset, BOOL ask);

  // After a file load, holding g_csSendQueue: the transfer of what was
  // loaded (single preset: the working preset; all presets: everything).
  void SendLoadedPresetData(const CDoorPass& pass, int kind);
  // A stored preset read into the working one, which takes `name`, in the
  // hold that queues the read, so no sync pass sees the new name on an
  // image still dirty. Framed by the master switch; the name then goes to
  // the working preset.
  void ReadStoredPreset(const CDoorPass& pass, int preset, const BYTE* name);
  // A whole-preset batch with progress positions: a `packed` write stores
  // the working preset as stored preset `preset`, which stays the current
  // one (its batch sends the working name too). Takes g_csSendQueue, so a
  // caller may change the names in the same hold.
  void QueuePresetWrite(const CDoorPass& pass, int preset, BOOL packed);
  // Every preset of an all-presets file, the system blocks with them.
  void QueueAllPresetsWrite(const CDoorPass& pass);
  // The name of `preset`, the working preset made current (0) and the
  // current preset number.
  void QueuePresetName(const CDoorPass& pass, int preset);

  // ---- The running progress count of the batch being queued.
  int TransferCount() const { return m_nTransferCount; }
  void SetTransferCount(int count) { m_nTransferCount = count; }
  // The count as it is, then raised by one.
  int TakePosition() { return m_nTransferCount++; }
  // The transfer dialog's bar: range 0..count, position 0.
  void InitProgress() const;

  // ---- Transfers under way, or cut short.
  // The newest transfer whose records still wait to go (0: none).
  unsigned TransferUnderWay() const;
  // The exit's question: what leaving now would leave of every transfer
  // under way, from their records as they are now (link/TransferCutNotice.h
  // says it, and its kind). Takes g_csSendQueue.
  CTransferCutNotice LeavingNow() const;
  // The exit's Yes to leaving the transfers under way where they are: from
  // now on nothing more of them reaches the device (a record on the wire
  // may still get its answer) until they are let go, which a person who
  // stays does; later transfers are not held. Take g_csSendQueue.
  void HoldTransfersUnderWay();
  void LetHeldTransfersGo();
  // Transfer `transfer` was under way when a link closed: it was cut, not ended.
  bool WasCut(unsigned transfer) const;
  // The link is closing (the exchanges have stopped, nothing is cleared
  // yet): every transfer with records left is cut, and the notice waits to
  // be taken. `readUndone`: a stored preset's read was undone. Takes
  // g_csSendQueue.
  void NoteLinkClosing(bool readUndone);
  // A cut's notice waits to be taken.
  bool HasCutNotice() const { return !m_cut.empty(); }
  // The notice of what was cut, once (empty when there is none to say).
  std::string TakeCutNotice(bool chinese);

private:
  // Tags every record queued in its life as one transfer's and keeps what
  // each carries; the caller holds g_csSendQueue for its whole life.
  class CQueuing {
  public:
    CQueuing(CPresetTransfers& transfers, TransferKind kind, int preset = 0, int channel = 0);
    ~CQueuing();
    CQueuing(const CQueuing&) = delete;
    CQueuing& operator=(const CQueuing&) = delete;
    // The transfer's last record is queued (before its displays show).
    void End();

  private:
    CPresetTransfers& m_transfers;
    TransferKind m_kind;
    int m_nPreset;
    int m_nChannel;
    bool m_bEnded = false;
  };

  // The transfers with records still queued, each cut where it stands now
  // (the first record left on the wire or not); caller holds g_csSendQueue.
  std::vector<CTransferCut> CutNow(bool readUndone) const;

  // Gives the record the next progress position and queues it.
  void QueueCounted(const CDoorPass& pass, std::unique_ptr<CSendData> record);
  void StartTransferDisplay();
  // Output `channel` as one block, switched off meanwhile; caller holds g_csSendQueue.
  void QueueOutputChannel(const CDoorPass& pass, int channel);

  IPresetTransferHost& m_host;
  CSendGate& m_gate;
  CKTVCommand& m_queue;
  int m_nTransferCount = 0;
  // The transfers queued on this link that may still have records waiting
  // (their records' tag and what they carry), oldest first; the ones cut,
  // until their notice is taken.
  struct QueuedTransfer {
    unsigned id;
    CTransferCut records;
  };
  std::vector<QueuedTransfer> m_queued;
  unsigned m_nTransfersQueued = 0;
  std::vector<CTransferCut> m_cut;
  // Every transfer a link's close cut, by id.
  std::vector<unsigned> m_cutIds;
};
