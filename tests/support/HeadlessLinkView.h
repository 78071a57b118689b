// The view's link part without windows, for tests: its notices (from the
// parser, the I/O thread, the probe and the HID backend) are posted to a
// queue that the test thread pumps, so every handler runs on the test thread
// as it would on the UI thread. The UI hooks its suites look at are
// recorded; the others do nothing, as in the bare view.
//
//   CHeadlessLinkView view;                  // claims in a private folder, probe never succeeds
//   view.SetModelRoot(&doc.GetKTVData());
//   view.RegisterHidNotification();
//   view.OnFirstConnect();                    // or PostMessage(&view.Queue(), WM_FIRST_CONNECT)
//   view.PumpUntil([&] { return view.CurrentLoads() > 0; });
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/MessageTarget.h"
#include "support/LinkBareView.h"

// Posted messages wait here until the owner pumps them; Send runs at once.
class CPumpedTarget : public CMessageTarget {
public:
  using Handler = std::function<void(UINT, WPARAM, LPARAM)>;
  explicit CPumpedTarget(Handler handler) : m_handler(std::move(handler)) {}
  BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Runs what is queued now (and what those handlers post); the count run.
  int Pump();
  // Waits up to `ms` for something to be queued.
  bool WaitForPost(int ms);
  std::vector<UINT> History() const;
  size_t CountOf(UINT msg) const;

private:
  struct Posted {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  Handler m_handler;
  mutable std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<Posted> m_queue;
  std::vector<UINT> m_history;
};

struct HeadlessMsgBox {
  std::string text;
  UINT type = 0;
  int code = 0;
};

class CHeadlessLinkView : public CBareLinkView {
public:
  // The claim folder: a fresh temporary one unless given.
  explicit CHeadlessLinkView(const std::string& claimFolder = std::string());
  ~CHeadlessLinkView() override;

  CPumpedTarget& Queue() { return m_queue; }
  int Pump() { return m_queue.Pump(); }
  // Pumps until `done` holds; false after `timeoutMs` (by default a bound that
  // only catches a hang, generous for a busy machine).
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 30000);
  // Pumps for `ms` whatever comes.
  void PumpFor(int ms);

  // ---- What the hooks saw (test thread; the lock covers other threads).
  std::vector<HeadlessMsgBox> MsgBoxes() const;
  std::vector<std::string> MsgTexts() const;
  std::vector<BOOL> LinkStates() const;
  std::vector<std::vector<LinkMenuItem>> Menus() const;
  int CurrentLoads() const;
  int StoredWrites() const;
  int StampResets() const;
  std::vector<std::pair<int, int>> InputChannelsShown() const;
  // The current mode byte each time the mode buttons were asked to show it.
  std::vector<int> ModesShown() const;
  // The page hooks the link and the file commands called, by name.
  std::vector<std::string> PageNotices() const;
  // The readings each UpdateOutputLamps showed, in order.
  std::vector<COutputLevelReadings> LampReadings() const;
  std::vector<std::string> StatusTexts() const;
  // The reasons ShowLinkError was given, in order.
  std::vector<LinkError> LinkErrorsShown() const;
  void ClearRecords();

  // The popup's answer (0: dismissed).
  UINT menuChoice = 0;
  // The file dialog's answer (nothing: cancelled) and the requests it saw.
  std::optional<std::string> fileChoice;
  std::vector<PresetFileDialogRequest> FileRequests() const;
  // Called after the current image was loaded (preset), under the lock.
  std::function<void(int)> onCurrentLoaded;

protected:
  void ShowLinkState(BOOL connected) override;
  int ShowMsgBox(const std::string& text, UINT type, int displayCode) override;
  UINT TrackConnectMenu(const std::vector<LinkMenuItem>& items) override;
  void LoadModelImage(int preset) override;
  void ResetModelChangeStamps() override;
  void WriteAllPresetsFile() override;
  void ShowDeviceInputChannel(int source, int channel) override;
  void ShowCurrentMode() override;
  void SetUpdateStatusText(const std::string& text) override;
  void ShowLinkError(LinkError error) override;
  // What the pages were asked, by hook name, in order.
  void UpdateOutputLamps(const COutputLevelReadings& readings) override;
  void ApplyMapLock() override { NotePage("ApplyMapLock"); }
  void RefreshInputSourceAfterLoad() override { NotePage("RefreshInputSource"); }
  void RefreshOutputsAfterLoad() override { NotePage("RefreshOutputs"); }
  void RebuildLinkGroupsAfterLoad() override { NotePage("RebuildLinkGroups"); }
  void CheckMapLockAfterLoad() override { NotePage("CheckMapLock"); }
  std::optional<std::string> ChoosePresetFile(const PresetFileDialogRequest& request) override;

private:
  void Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
  void NotePage(const char* hook);

  CPumpedTarget m_queue;
  std::string m_ownFolder;
  mutable std::mutex m_mutex;
  std::vector<HeadlessMsgBox> m_msgBoxes;
  std::vector<BOOL> m_linkStates;
  std::vector<std::vector<LinkMenuItem>> m_menus;
  std::vector<std::pair<int, int>> m_inputChannels;
  std::vector<int> m_modesShown;
  std::vector<std::string> m_pageNotices;
  std::vector<COutputLevelReadings> m_lampReadings;
  std::vector<std::string> m_statusTexts;
  std::vector<LinkError> m_linkErrors;
  std::vector<PresetFileDialogRequest> m_fileRequests;
  int m_nCurrentLoads = 0;
  int m_nStoredWrites = 0;
  int m_nStampResets = 0;
};
