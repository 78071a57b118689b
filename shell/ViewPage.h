// What the main view asks of every channel page it hosts. A page is a
// window the view shows and hides in its page host; through this contract it
// hears when it is shown, when the model changed under it, when the language
// changes, and what the device and the link report. Every hook is pure: a
// page says what each one does for it, nothing included, so a hook nobody
// implements cannot compile. The view calls every hook on the UI thread.
//
// Who hears what (QRB517View.cpp routes them):
//   OnShownByView          the page the page buttons just showed
//   RefreshFromModel       every page built, after a device read, a preset file
//                          load, a link-group rebuild; one page after its EQ reset
//   SetLanguage            every page built, and each page as it is built
//   OnDeviceStatus         the page shown, for each device status block while connected
//   OnDeviceInputChannel   every page built, posted (run once the status handler
//                          is done) in the order input, level/delay, output
//   OnLinkClosed           every page built, each time the link's phase reaches
//                          Closed (whichever link, however it closed), posted
//   RefreshInputSource     every page built, after an all-presets load (before
//                          the current input and mode are taken from it)
//   OnInputSourceChanged   the page shown, after another window changed the source
//   ApplyMapLock           every page built, after the map lock changed elsewhere
//   CheckMapLock           every page built, after a preset or all-presets load
//   ClearLinkedHighlights  every page built, before the link groups are reset
//   OnLinksReset           every page built, after they were reset
//   OnModelChanged         every page built, after a page's edit changed the model
//                          outside a load (an EQ reset, the other-curves switch)
//   OnMoveKey              the page shown, for Tab or Return that reached the view
#pragma once

#include <array>

class COutputLevelReadings;
class CWindow;

// Pages by g_nCurPage, in the order the view builds and lists them.
constexpr int PAGE_INPUT = 0;
constexpr int PAGE_OUTPUT = 1;
constexpr int PAGE_LEVEL = 2;
constexpr int PAGE_COUNT = 3;
// The order the pages hear OnDeviceInputChannel in: the page that chooses
// the input first, then the pages that follow its choice.
constexpr std::array<int, PAGE_COUNT> kInputChannelNoticeOrder = {PAGE_INPUT, PAGE_LEVEL, PAGE_OUTPUT};

// What changed in the model outside a load; a page that shows it reloads.
enum class ModelChange {
  OutputEq,     // the current output's EQ and its link group's were reset
  MusicEq,      // a music input's EQ was reset
  OtherCurves,  // the EQ graph's switch that draws the other outputs' curves
};

class IViewPage {
public:
  virtual ~IViewPage() = default;

  // The window the view hosts: a child of the page host, on its whole area.
  virtual CWindow& PageWindow() = 0;

  // ---- Shown, reloaded, translated ------------------------------------------
  // The view has just shown the page through its page buttons.
  virtual void OnShownByView() = 0;
  // The model changed under the page (device read, file load, reset):
  // every control is loaded again, so no field keeps a stale value.
  virtual void RefreshFromModel() = 0;
  virtual void SetLanguage() = 0;

  // ---- What the device reports -----------------------------------------------
  // A status block arrived while the page is shown; `readings` are its
  // output level readings, the block's own copy.
  virtual void OnDeviceStatus(const COutputLevelReadings& readings) = 0;
  // The device switched its current music input to `channel` (0-5; `source`
  // is its current source byte); g_nCurInCh may still name the old one.
  virtual void OnDeviceInputChannel(int source, int channel) = 0;
  // The link closed (its phase reached Closed): nothing the device reported
  // stays on show. Posted: the link may be open again by then.
  virtual void OnLinkClosed() = 0;

  // ---- Refreshes the link, the file commands and other windows ask for --------
  virtual void RefreshInputSource() = 0;
  virtual void OnInputSourceChanged() = 0;
  virtual void ApplyMapLock() = 0;
  virtual void CheckMapLock() = 0;
  // `output`'s link group loses its highlight; the groups are reset next.
  virtual void ClearLinkedHighlights(int output) = 0;
  // Every output is in a group of its own now.
  virtual void OnLinksReset() = 0;

  // ---- Edits and keys the view passes on -------------------------------------
  // `change` happened in the model (ModelChange); a page showing it reloads.
  virtual void OnModelChanged(ModelChange change) = 0;
  // Tab or Return reached the view's key pre-translation while the page is
  // shown: a page that walks fields of its own brings the focus to them.
  virtual void OnMoveKey() = 0;
};
