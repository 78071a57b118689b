// What a page, or a dialog the view opens, may ask of the main view: the services that must reach the
// device at once or as whole blocks (each passes the link's door, which
// decides from the link's phase whether it is sent, held or refused, so a
// page never checks the link itself), the output links, the EQ resets, the
// output map files and the page switch. A page is given this interface when
// it is built and never sees the view's own header.
#pragma once

#include "link/DoorPass.h"
#include "link/SendDoor.h"
#include "model/PresetFileFormat.h"
#include "platform/WinTypes.h"

#include <optional>
#include <vector>

class IViewServices {
public:
  virtual ~IViewServices() = default;

  // ---- The door ------------------------------------------------------------------
  // The door's pass for a whole-channel action the page is about to make,
  // asked before it changes anything: refused (the reason told), the page
  // leaves everything as it is; otherwise it changes the model and hands
  // the pass to the service below that sends the action. A system item
  // passes its own door in SendSystemItem.
  virtual CDoorPass PassDoor(UserSend action) = 0;

  // ---- System items and the pending flags the sync pass reads -----------------
  // One system write (system item `subType`, `argument` as the frame builder
  // takes it) of what the user changed, through the door.
  virtual void SendSystemItem(int subType, int argument) = 0;
  virtual void SetMasterPending(BOOL flag) = 0;
  virtual void SetModePending(BOOL flag) = 0;
  // A page's input choice was just sent (another input made current, or the
  // current one sent again): the device status blocks waiting for the view
  // are dropped, so one read before the choice cannot switch the input back,
  // and the main view's input buttons show the input now current (nothing
  // is sent for them).
  virtual void InputChosen() = 0;

  // ---- Whole blocks, each with the pass of its action ----------------------------
  // One music input, or the outputs given, as whole blocks, the master off
  // meanwhile (ChannelBlock).
  virtual void SendMusicChannel(const CDoorPass& pass, int channel) = 0;
  virtual void SendOutputChannels(const CDoorPass& pass, const std::vector<int>& channels) = 0;
  // The output map and the crossover of `output` (all: of every output;
  // OutputRouting).
  virtual void SendOutputRouting(const CDoorPass& pass, int output, BOOL all) = 0;

  // ---- Output links and copies -----------------------------------------------
  virtual void RebuildLinkGroups() = 0;
  // Every output on its own again (the pages hear ClearLinkedHighlights and OnLinksReset).
  virtual void RefreshOutputChannel() = 0;
  // Copies each left/right pair one way (0 left to right); 1 when the
  // current output was a target (LinkCopy).
  virtual int ApplyLinkLR(const CDoorPass& pass, int direction) = 0;
  virtual void PasteOutputChannel(const CDoorPass& pass, int source, int target) = 0;

  // ---- EQ resets (ChannelReset; the page asked its question first) --------------
  // The current output and its link group; the output page is reloaded.
  virtual void ResetOutputEQ(const CDoorPass& pass) = 0;
  // Music input `channel`; the input page is reloaded.
  virtual void ResetMusicEQ(const CDoorPass& pass, int channel) = 0;

  // ---- Files and pages -------------------------------------------------------
  // The output map file dialogs: TRUE when a file was written; the map of
  // the file read (nothing changes until the page applies it), or nothing
  // when the dialog was cancelled or the file is bad (its error shown).
  virtual BOOL SaveOutputMapFile() = 0;
  virtual std::optional<OutputMapContent> ReadOutputMapFile() = 0;
  // The level/delay page comes up once the current notice is handled, as
  // its page button would show it (WM_SHOW_LEVEL_PAGE to the view).
  virtual void ShowLevelPage() = 0;
  // Stores the EQ graph's other-curves switch (g_bShowOtherCurves) and
  // redraws what draws those curves.
  virtual void SaveLineSetting() = 0;
  // Another window changed the input source: the page shown shows it.
  virtual void RefreshInputSource() = 0;
};

// The door's pass for a whole-channel action a page or dialog is about to
// make, asked before it changes anything, and handed to the service that
// sends the action. Without the view's services (a page shown alone) there
// is no door: the model changes and nothing is sent.
inline std::optional<CDoorPass> AskPageDoor(IViewServices* services, UserSend action) {
  if (!services) return std::nullopt;
  return services->PassDoor(action);
}

// The door refused (its reason told): the page leaves everything as it is.
inline bool IsRefused(const std::optional<CDoorPass>& pass) { return pass && pass->Refused(); }

// Asked before a fader, field, spin, button or graph edit of a channel
// record changes the model (the sync pass sends it): false when the door
// refused it, its reason told; the caller then leaves the model as it is and
// shows the model's value again. Asked at every fader step: online it costs
// no box and no lock. Never asked under g_csSendQueue.
inline bool MayEditChannel(IViewServices* services) { return !IsRefused(AskPageDoor(services, UserSend::ChannelEdit)); }
