// What the firmware-update dialog does, without its window: starting an
// update (the file checked first, then the interface chosen: a USB device or
// the network), the reconnect poll on its own thread when the update
// connection does not open at once, the poll's result, and quitting (with
// the question while an update runs). The dialog window derives from it and
// gives it its controls through the hooks; tests drive it headless.
//
// The file is checked before the working link is closed, so a bad file
// leaves the program connected; and whenever the dialog ends a try without
// a link, the link mode goes back to none, so the program may connect again
// by itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/LinkView.h"
#include "link/UpData_Thread.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

// Commands of the dialog (the popup's items are the view's: 732, 733, 6600+).
constexpr UINT IDC_UPDATE_START = 1881;
constexpr UINT IDC_UPDATE_BROWSE = 1883;
constexpr UINT IDC_UPDATE_QUIT = 1891;

class CUpgradeFlow {
public:
  // `pass`: what the door said to the update (refused, the dialog never
  // opens); the update's link opens with it, judged again when a start is
  // asked for, since the dialog may have been open across a read.
  CUpgradeFlow(CDoorPass pass, CLinkView& view);
  virtual ~CUpgradeFlow();
  CUpgradeFlow(const CUpgradeFlow&) = delete;
  CUpgradeFlow& operator=(const CUpgradeFlow&) = delete;

  // The dialog opens: the reconnect thread starts with `owner` hearing its
  // results (WM_UPDATE_RESULT); nothing polls yet.
  void Begin(TargetHandle owner);
  // The dialog closes: the thread ends and is joined.
  void End();

  // Update button.
  void OnUpdate();
  // Popup items: "USB" (the first device), the network, device i.
  void OnUsbItem();
  void OnNetItem();
  void OnDevicePick(UINT id);
  // Runs a command of the dialog or its popup; TRUE when it was one.
  BOOL OnFlowCommand(UINT id);
  BOOL StartUsbUpdate(const std::string& path);
  BOOL StartWifiUpdate();
  // WM_UPDATE_RESULT: lParam the reconnect result.
  void OnUpdateResult(LPARAM result);
  // Quit button and the close box: TRUE when the dialog may close.
  BOOL OnQuit();

  CUpData_Thread& GetThread() { return *m_pThread; }
  CLinkView& GetView() { return m_view; }

protected:
  // ---- The dialog's controls.
  // The path in the file field.
  virtual std::string GetFileText() const = 0;
  // Pops the popup up below the Update button; the chosen id, 0 for none.
  virtual UINT TrackDeviceMenu(const std::vector<LinkMenuItem>& items) = 0;
  // The progress bar takes the range 0..upper at position 0.
  virtual void ResetProgress(int upper) = 0;
  // The status line (UI thread).
  virtual void ShowStatus(const std::string& text) = 0;
  // The application's message box; the button pressed.
  virtual int ShowFlowMessage(const std::string& text, UINT type, int displayCode) = 0;

private:
  // Both starts: the file, then the link, then the update connection.
  BOOL StartUpdate(int mode, const std::string& path);
  // The dialog's pass judged against the link as it is now: a read that
  // began since it opened refuses the update with the reason (FALSE).
  bool MayStartNow();
  // The link mode back to none when no link is open.
  void ForgetModeWithoutLink();

  CLinkView& m_view;
  // Read by the reconnect thread only while the poll runs; judged again
  // only on the window thread while no poll runs.
  CDoorPass m_pass;
  std::unique_ptr<CUpData_Thread> m_pThread;
};
