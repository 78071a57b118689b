// The gate every frame a user causes passes on its way to the send queue.
// The view owns one. It holds the link's phase (the session) and tells its
// listeners of every change, the door's table and its judging (SendDoor.h),
// the items the door held until the device's data are in, and what the sync
// pass may send.
//
// A user's action asks the door for a pass (PassDoor): sent, held, refused
// with the reason (shown in the program's box and language) or, with no
// device, offline. Its frames reach the queue only with that pass
// (QueueUserFrame and the services below), and a pass is good only in the
// phase it was given in: one that outlived a phase change (a question or a
// dialog was open meanwhile) must be judged again (Rejudge) before the
// action changes the model or the device; reaching the queue with it is a
// fault (std::logic_error). The sync pass's fader and field edits pass the
// gate too: a page asks the door's ChannelEdit row as it takes an edit, and
// the sync pass sends only in a phase whose SyncPass row sends, its frames
// admitted with that row's pass. The link's own frames (its reads, the
// idle poll, what it corrects in what the device gave) are admitted as the
// link's. The queue refuses a frame nobody admitted (CKTVCommand).
//
// Threads: the door and its boxes run on the window thread, never under
// g_csSendQueue; the transitions run on the window thread too (the firmware
// update's reconnect thread opens the update's link), every one of them
// under g_csSendQueue (a transfer begins inside the hold that queues it).
// The sync pass is asked on the I/O thread under that lock, and whatever
// checks a pass against the phase (the queue, the held items) checks it
// under it too: a phase change never falls between a decision and its
// check. A transition therefore never runs while its thread holds the
// model's lock (the order is g_csSendQueue, then g_csModel).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "link/DoorPass.h"
#include "link/KTVCommand.h"
#include "link/LinkSession.h"
#include "link/SendDoor.h"
#include "platform/WinTypes.h"

class CSendData;

// Hears every change of the link's phase, on the thread that made it and
// maybe under g_csSendQueue: a listener only takes note or posts, never
// waits or locks.
class IPhaseListener {
public:
  virtual ~IPhaseListener() = default;
  virtual void OnLinkPhaseChanged(LinkPhase from, LinkPhase to) = 0;
};

// What the gate asks of the view that owns it.
class ISendGateHost {
public:
  virtual ~ISendGateHost() = default;
  // The reason of a refusal, in the program's box (window thread, lock free).
  virtual void ShowGateRefusal(const std::string& text) = 0;
  // The factory reset was queued: its own progress shows.
  virtual void ShowFactoryResetStarted() = 0;
};

class CSendGate {
public:
  // The sync pass's next record from the model (a stamped item, a pending
  // system write, or the idle poll); called with g_csSendQueue held.
  using ChangeSource = std::function<std::unique_ptr<CSendData>()>;

  CSendGate(CKTVCommand& queue, ISendGateHost& host);
  CSendGate(const CSendGate&) = delete;
  CSendGate& operator=(const CSendGate&) = delete;

  // ---- The link's phase and its signal.
  const CLinkSession& Session() const { return m_session; }
  void AddPhaseListener(IPhaseListener* listener);
  void RemovePhaseListener(IPhaseListener* listener);
  // The session's transitions (link/LinkSession.h), each told to the listeners.
  void Open(LinkPhase first);
  void BeginDeviceRead();
  void BeginPresetRead();
  // The working preset's data are in: online, and what the door held goes
  // out, judged again. False when no read was awaited (a late notice).
  bool TakeDeviceData();
  void BeginTransfer();
  void BeginFactoryReset();
  void EndTransfer();
  // The link closed: the phase, and every held item with it.
  void Close();
  // The phase a connect and its reads would leave, reached through the
  // transitions without opening anything (the suites).
  void EnterPhase(LinkPhase phase);

  // ---- The door (window thread, never under g_csSendQueue).
  // An action whose row names the system items it writes.
  CDoorPass PassDoor(UserSend action);
  // A system item the user changed (`subType`): a page's or dialog's item,
  // the factory reset or the mode table, each by its own row.
  CDoorPass PassDoorForItem(int subType);
  // The pass as it is when the phase has not changed since it was given;
  // otherwise its action judged again against the link as it is now (the
  // reason of a refusal shown).
  CDoorPass Rejudge(CDoorPass pass);
  // The message of a refusal, in the program's box and language.
  void ShowRefusal(DoorRefusal why);

  // ---- Through the gate to the queue. A pass of an earlier phase, or one
  // whose row does not write the frame, is a fault (std::logic_error).
  // A frame of an action the door let through; nothing for any other pass.
  void QueueUserFrame(const CDoorPass& pass, std::unique_ptr<CSendData> record);
  // The master switch off (restore FALSE) or back on around a burst of
  // whole blocks, for an action the door let through.
  void SendMasterOn(const CDoorPass& pass, BOOL restore);
  // System item `subType` as the pass says: queued, held, or nothing.
  void DeliverSystemItem(const CDoorPass& pass, int subType, int preset = 0);
  // A system item the user changed in a page or dialog (or the factory
  // reset, or the mode table), through the door.
  void SendSystemItem(int subType, int preset = 0);
  // The sync pass's pending flags of the master level (system block B) and
  // of the input and its mode (block A), raised through the door; FALSE
  // lowers the flag.
  void SetMasterPending(BOOL flag);
  void SetModePending(BOOL flag);
  // A choice of the input (system block A) the door holds for the data.
  bool HoldsInputChoice() const;

  // ---- The link's own frames: its reads, and what it corrects in what the
  // device gave (never a user's). Caller may hold g_csSendQueue.
  void QueueLinkFrame(std::unique_ptr<CSendData> record);
  void QueueLinkSystemWrite(int subType, int preset);

  // ---- The sync pass.
  void SetChangeSource(ChangeSource source) { m_changeSource = std::move(source); }
  // I/O thread, g_csSendQueue held: the next record the sync pass may send
  // now, admitted with its pass; the idle poll when its row does not send.
  std::unique_ptr<CSendData> NextSyncRecord();

private:
  // The door for `action`, writing `items` (the row's, or the call's item);
  // `tell` shows the reason of a refusal.
  CDoorPass Judge(UserSend action, std::vector<int> items, bool tell);
  DoorState StateFor(const std::vector<int>& items) const;
  // A read of system item `subType` waits in the send queue or on the wire.
  bool IsSystemItemStillToBeRead(int subType) const;
  // The pass was given in this phase (std::logic_error otherwise); caller
  // holds g_csSendQueue, under which every transition runs.
  void CheckPhaseOf(const CDoorPass& pass) const;
  // The pass may queue `record`: given in this phase, it sends, and its row
  // writes what the frame carries (std::logic_error otherwise); caller holds
  // g_csSendQueue.
  void CheckPass(const CDoorPass& pass, const CSendData& record) const;
  void Admit(const CDoorPass& pass, std::unique_ptr<CSendData> record);
  // A system write of the door's (a pass that sends, or a held item's turn).
  void QueueSystemWrite(const CDoorPass& pass, int subType, int preset);
  // The door held these system items (of `preset`) with `pass`, given in
  // this phase (std::logic_error otherwise).
  void Hold(const CDoorPass& pass, const std::vector<int>& subTypes, int preset);
  // The held items go out now the device's data are in, each judged again.
  void SendHeldItems();
  // A pending flag of the sync pass (master or mode) raised through the
  // door for `action`, whose row names the block it writes.
  void RaisePending(std::atomic<int>& flag, BOOL raise, UserSend action);
  // Runs `transition` and tells the change it made; `transition` says
  // whether it made one.
  template <class Transition>
  void Enter(Transition transition);
  void Enter(void (CLinkSession::*transition)());
  void Tell(LinkPhase from, LinkPhase to);

  CKTVCommand& m_queue;
  ISendGateHost& m_host;
  CLinkSession m_session;
  mutable std::mutex m_listenersLock;
  std::vector<IPhaseListener*> m_listeners;
  // The system items (sub-type, preset) the door held, with the action that
  // held each, sent once the device's data are in. Under g_csSendQueue: the
  // link's thread asks whether an input choice is among them.
  std::map<std::pair<int, int>, UserSend> m_held;
  BYTE m_byMasterKept = 1;
  ChangeSource m_changeSource;
};
