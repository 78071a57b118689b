// The main view's link part, free of any window code: the connection
// commands, the USB discovery and claims, the start-up read and its reply
// handlers, the preset transfers and names, and the firmware file. It owns
// the exchange with the device (link/LinkExchange.h: the queue, the
// transports and the I/O thread) and the send gate every frame a user causes
// passes (link/SendGate.h: the link's phase, the door and what the sync pass
// may send). The Qt view derives from it and implements the virtual UI
// hooks; tests use a headless subclass.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "link/DeviceAddress.h"
#include "link/DeviceReadSnapshot.h"
#include "link/DoorPass.h"
#include "link/HidNotification.h"
#include "link/LinkExchange.h"
#include "link/LinkGlobals.h"
#include "link/LinkSession.h"
#include "link/PresetTransferHost.h"
#include "link/PresetTransfers.h"
#include "link/SendGate.h"
#include "link/UsbClaims.h"
#include "model/OutputLevelReadings.h"
#include "model/PresetFileCommands.h"
#include "platform/DelayedPost.h"
#include "platform/HidBackend.h"
#include "platform/MessageTarget.h"
#include "platform/TargetSlot.h"
#include "platform/WinTypes.h"

// ---- Connection commands (link/LinkViewConnect.cpp, link/LinkViewUsb.cpp,
// link/LinkViewStartup.cpp).
// Connect popup: menu 114's items and the device items 6600 + i.
constexpr UINT ID_CONNECT_BUTTON = 1413;
constexpr UINT ID_MENU_USB = 732;
constexpr UINT ID_MENU_NETWORK = 733;
constexpr UINT ID_DEVICE_PICK_FIRST = 6600;
constexpr UINT ID_DEVICE_PICK_LAST = 6700;
// One item of a popup menu the view shows below the connect button.
struct LinkMenuItem {
  UINT id = 0;
  std::string text;
  bool operator==(const LinkMenuItem&) const = default;
};
// The link the connection dialog's user chose: USB (any free device), the
// network at a checked address, or a serial port by name.
struct LinkChoice {
  int mode = 0;  // LINK_MODE_USB, LINK_MODE_NET or LINK_MODE_COM
  DeviceAddress address;
  std::string comPort;
};
// The supported device version; the first 6 characters name the family,
// characters 7 and 8 the major version.
constexpr const char* SUPPORTED_DEVICE_VERSION = "DAZU-ZE2.00";
constexpr int PROGRAM_MAJOR_VERSION = 2;

class CKTV_Data;

class CLinkView : public CPresetFileCommands,
                  private ILinkExchangeHost,
                  private ISendGateHost,
                  private IPresetTransferHost {
public:
  using ChangeSource = CSendGate::ChangeSource;

  CLinkView();
  virtual ~CLinkView();
  CLinkView(const CLinkView&) = delete;
  CLinkView& operator=(const CLinkView&) = delete;

  // ---- The exchange and the send gate.
  CLinkExchange& Exchange() { return m_exchange; }
  const CLinkExchange& Exchange() const { return m_exchange; }
  CSendGate& Gate() { return m_gate; }
  const CSendGate& Gate() const { return m_gate; }

  // ---- The I/O thread of a link that opens or closes.
  // The link's phase opens (connecting, or updating), then the exchanges
  // start on their thread.
  BOOL StartIoThread();
  // Ends the thread and waits for it. With discard (every caller but the
  // exit) it also resets the events, clears g_bUsbOpen, closes the link's
  // phase and restarts the network probe.
  void StopIoThread(BOOL discard);
  BOOL HasIoThread() const { return m_exchange.HasIoThread(); }

  // ---- USB device handle.
  // Opens the device at the current USB path; TRUE on success.
  BOOL OpenUsb() override;

  // ---- Serial port (no path of the program chooses it; carried complete).
  // Opens g_strComPort at 57600 8N1 and starts its worker; sets the connected flag.
  BOOL OpenSerial();
  // Closes the port, clears the connected, online-edit and busy flags and the
  // change stamps, and lets the view clear its link displays.
  BOOL CloseSerial();

  // ---- Wiring.
  // What the sync pass offers the gate (the model root's, set with it).
  void SetChangeSource(ChangeSource source) { m_gate.SetChangeSource(std::move(source)); }
  // Receiver of WM_LINK_LOST and WM_LONG_CMD_DONE (default g_pMainView).
  void SetLinkNotifyTarget(TargetHandle target) { m_pLinkTarget.Set(std::move(target)); }

  // ==== Connection commands, USB discovery and claims, start-up read =====
  // (link/LinkViewConnect.cpp, link/LinkViewUsb.cpp, link/LinkViewStartup.cpp)
  // Everything here runs on the UI thread unless it says otherwise.

  // Runs the handler of a link notice or command; TRUE when it was one.
  BOOL OnLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Commands of the connect popup (732, 733, 6600-6700); TRUE when handled.
  BOOL OnLinkCommand(UINT id);

  // The document's model root: stamps are reset through it, the current
  // image is loaded into it and its sync pass becomes the change source.
  // (The preset-file commands get the same root.)
  void SetModelRoot(CKTV_Data* model);
  CKTV_Data* GetModelRoot() const override { return m_pKTVData; }

  // -- USB discovery, claims and connection.
  // Arrival and removal notices of the process's HID backend come to the
  // view as WM_DEVICECHANGE.
  void RegisterHidNotification();
  void UnregisterHidNotification();
  void ReleaseUsbClaim();
  BOOL EnumUsbDevices();
  BOOL PickUsbDevice();
  BOOL ConnectUsb();
  BOOL ConnectUsbPath(const std::string& path);
  BOOL ReconnectUsb();
  void CloseUsb();
  void OnDeviceChange(HidEvent event, const HidDeviceInfo& info);
  void ReopenUsb();
  CUsbClaims& GetUsbClaims() { return m_UsbClaims; }

  // -- Connection commands and link state.
  // The link's part of the view's first display: HID notices, the claim
  // folder, the command object wired to the view, then WM_FIRST_CONNECT
  // posted to the view (g_pMainView is the shell's to set).
  void InitLinkAtFirstDisplay();
  void OnFirstConnect();
  void OnConnect();
  // The disconnect's pause is over (WM_LINK_CLOSE_DUE), or a connect cannot
  // wait for it: the link closes now. Nothing when no disconnect is under way.
  void FinishPendingClose();
  bool IsClosePending() const { return m_bClosePending; }
  void OnDevicePick(UINT id);
  void OnUsbConnect();
  void OnNetworkConnect();
  BOOL ConnectNet();
  void CloseNet();
  void OnNetFound();
  void OnStopPing();
  void OnLinkLost(WPARAM linkId = 0);
  void OnNeedFirmware();
  void OnUpdateDone(LPARAM step);
  void OnUpdateFailed();
  void OnDeviceLost();
  void ShowLinkFailMessage();
  void SelectSourceMode(int value, BOOL send);
  // Counts the reads the program undid (UndoUnfinishedRead): what the link
  // reported to the pages before one was undone no longer holds.
  unsigned ReadsUndone() const { return m_nReadsUndone; }
  // For the firmware-update dialog and its reconnect thread. The update's
  // link opens only with the pass its door gave (a pass for the update
  // that the door did not refuse).
  void CloseCurrentLink();
  BOOL OpenUsbForUpdate(const CDoorPass& pass, const std::string& path);
  BOOL OpenNetForUpdate(const CDoorPass& pass);
  BOOL ConnectForUpdate(const CDoorPass& pass, BOOL quiet);
  void AbortUpdate();
  // The firmware file chosen in an open-file dialog goes to g_strUpdateFile;
  // TRUE (folder remembered and saved) only for a ".bin" file.
  BOOL BrowseUpdateFile();
  // The exit's part: the I/O thread stopped, the claim released, the probe ended.
  void ShutdownLink();
  // The connection dialog's choice: the working link closes, then the chosen
  // one opens (the network at the address given, pinged first). On failure
  // the link mode is none again. TRUE when the link opened.
  BOOL ConnectChosenLink(const LinkChoice& choice);
  // Popup items for several devices: "USB1", "USB2", ... (6600 + i), and the
  // device address (733) when `withNetwork`.
  std::vector<LinkMenuItem> DeviceMenuItems(BOOL withNetwork) const;

  // -- Start-up read, version check and reply handlers.
  void OnVersionCheck();
  void ShowVersionMismatch();
  void OnDataCurrent(int preset);
  void OnDataStored();
  // WM_SYSTEM_DATA: the output roles arrived (0) or the mode table (its
  // sub-type).
  void OnSystemData(WPARAM subType = 0);
  // A status block of `length` bytes whose output readings are `readings`:
  // the device's input is taken from the block the link stored last unless
  // the device gave it before it took an input choice of the program's.
  void OnDeviceStatus(const COutputLevelReadings& readings, int length);
  // A choice of the input, its mode or source (system item 2) is not yet
  // acknowledged: raised for the sync pass, in the send queue, on the wire,
  // or held until the device's data are in. A status block read meanwhile
  // still shows what it replaces. The status notice filter asks it for each
  // block (CStatusNoticeFilter's `choiceUnacknowledged`).
  BOOL IsInputChoiceUnacknowledged() const;
  // WM_QUEUE_PROGRESS: a transfer's batch is over (the stored presets' read
  // and the factory reset's wait end the same way): online again.
  void OnQueueIdle();
  void InitTransferProgress();

  // ==== end of the connection block =======================================

  // ---- Link state.
  const CLinkSession& Session() const { return m_gate.Session(); }
  // A device link is up: nothing is sent otherwise.
  BOOL IsConnected() const { return Session().IsLinked() ? TRUE : FALSE; }
  // Linked, and the device's data not in yet: from the link coming up
  // until the working preset's data are in, and while a stored preset is
  // read into it.
  BOOL IsAwaitingDeviceData() const { return Session().IsAwaitingDeviceData() ? TRUE : FALSE; }
  // The command object: send queue and reply parser. What a user's action
  // queues goes through the send gate, never straight here.
  const CKTVCommand& Command() const { return m_exchange.Command(); }
  // The mode table the program holds was read from the linked device.
  BOOL HasDeviceModeTable() const { return g_bWholeModeTableRead.load() != 0; }

private:
  // The suites that drive the link without a thread or a device reach the
  // queue itself, the link's own reads and the phase through this class,
  // which only they define (tests/support/LinkViewTestAccess.h).
  friend class CLinkViewTestAccess;

protected:
  // ---- UI hooks. The window hooks are pure: every view answers each one (a
  // view without windows says it does nothing), so a view that forgets one
  // does not build. The few with a body do the link's own part of the work.
  // The advanced-settings dialog's factory-reset button, when the dialog is open.
  virtual void EnableAdvFactoryReset(BOOL enable) = 0;
  // The view's link displays after a close: progress bar to 0, status texts
  // emptied, its timer 1 killed.
  virtual void ClearLinkDisplays() = 0;
  // The model root's ResetChangeStamps(0) (link/LinkViewStartup.cpp).
  virtual void ResetModelChangeStamps();

  // ---- UI and model hooks of the connection block.
  // Button 1413's bitmaps and the blinking link text.
  virtual void ShowLinkState(BOOL connected) = 0;
  // The application's message box (default: the shell's).
  virtual int ShowMsgBox(const std::string& text, UINT type, int displayCode);
  // Pops up `items` below the connect button; the chosen id, 0 for none.
  virtual UINT TrackConnectMenu(const std::vector<LinkMenuItem>& items) = 0;
  // The transfer dialog's Wi-Fi factory-reset variant (set before it shows).
  virtual void SetFactoryResetProgress() = 0;
  virtual void EndTransferProgress() = 0;
  // The model root takes the current image (CKTV_Data::LoadImage); called
  // under g_csSendQueue.
  virtual void LoadModelImage(int preset);
  // Output page, link groups and preset name after the current preset arrived.
  virtual void RefreshAfterCurrentPreset() = 0;
  // The advanced-settings dialog, when it is open.
  virtual void RefreshAdvancedSettings() = 0;
  // The preset manager, when it is open: the stored names as they are now.
  virtual void RefreshPresetManager() = 0;
  virtual void UpdateAdvancedSourceBitmaps() = 0;
  // All stored presets arrived: the all-presets file the user chose is written.
  virtual void WriteAllPresetsFile();
  // Output `output` takes `role`, keeping its crossover.
  virtual void ApplyOutputRole(int output, int role);
  // Source buttons 2826, 2827, 2818: exactly the one of `value` checked.
  virtual void ShowSourceMode(int value) = 0;
  // Another window changed the current input (system byte SYS_CUR_INPUT):
  // the source buttons show it, none lit for an input they have no button
  // for. Nothing is sent.
  void ShowCurrentInput();
  // Mode-preset buttons 2066-2069: the one of the current mode byte of
  // g_ModeData checked (none for a byte outside 0-3).
  virtual void ShowCurrentMode() = 0;

  // ---- What the link asks of the pages. The view gives each one (the pages'
  // contract says who hears it); a view without pages says it does nothing.
  // The map lock changed (cleared) after the device's roles arrived.
  virtual void ApplyMapLock() = 0;
  // The device switched its input: the pages show channel `channel`.
  virtual void ShowDeviceInputChannel(int source, int channel) = 0;
  // A status block arrived while connected: the level lamps show its readings.
  virtual void UpdateOutputLamps(const COutputLevelReadings& readings) = 0;
  // The update dialog's status line, when it is open.
  virtual void SetUpdateStatusText(const std::string& text);
  // Why the link failed, after the failure message (the view's status text).
  virtual void ShowLinkError(LinkError error) = 0;

private:
  // ---- The link's own reads. Caller holds g_csSendQueue.
  // The connect test and the version (a new link), or the stored names and
  // system items the read brings.
  void QueueReadAll(BOOL all);
  // The working preset's channel records (the end of the start-up read).
  void ReadWorkingPreset();
  // The block reads of a preset (the last one ends the read).
  void QueueBlockReads(int preset) override;
  // The program's side of a preset read being queued: the image clean, the
  // preset number set and the model's sync pass closed until the data are
  // in. The caller changes the phase once the read is queued.
  void BeginPresetReadOf(int preset);

  // Queues the crossover of each output of the mask (bit n: output n).
  void SendRaisedTweeterCrossovers(unsigned outputs);
  // The link has come up: nothing old is sent, nothing stamped before it
  // reaches the device, the parser starts clean, the first two exchanges
  // are the connect test and the version, the windows are covered until
  // the device's data are in, and the I/O thread starts.
  void BeginLinkRead();
  // Everything a closed link leaves: the phase, held items, stamps, the
  // mode table's origin, the link displays, the transfer display,
  // and what a read that did not end had brought.
  void ResetLinkState();
  // A read of the device's data begins: what the program holds is kept
  // aside. Caller holds g_csSendQueue.
  void KeepDataBeforeRead();
  // The link closed before the read was in: the program takes back what it
  // held before it, before the phase says the link closed (nothing may save
  // or edit the half-read data meanwhile), and the windows show it again
  // once the link's displays are reset (ShowDataAfterUndoneRead).
  void UndoUnfinishedRead();
  // The pages and the source buttons show again what they showed before
  // the read: the input selection the snapshot gave back, not one taken
  // anew from its bytes.
  void ShowDataAfterUndoneRead();
  // Source buttons 2826, 2827, 2818 show `value`, which is kept as what they
  // show: the one place they change, whoever changed the current input (a
  // source button, another window, a read, a load, the device's report, an
  // undone read).
  void ShowSourceModeOf(int value);
  // The device's current input and input mode, from the system bytes, go to
  // the pages and the source buttons (nothing is sent).
  void TakeDeviceInputSelection();

  // ---- What the exchange and the gate ask of the view (the transfer
  // progress, the view's bar and the device status to drop are hooks of the
  // Qt view's, declared by the transfers' host).
  BOOL ReconnectUsbAfterRestart() override;
  bool IsLinkUp() const override { return Session().IsLinked(); }
  // Where the link's notices are posted (g_pMainView unless set).
  TargetHandle NoticeTarget() const override;
  void ShowGateRefusal(const std::string& text) override;
  void ShowFactoryResetStarted() override;
  // What the transfers ask of the view (link/PresetTransferHost.h).
  void TellNoDevice(bool saying) override;
  int AskPerson(const std::string& text, UINT type) override;
  BOOL AskAllPresetsPath() override { return AskAllPresetsFile(); }
  void BeginStoredPresetRead(int preset, const BYTE* name) override;
  // The link's phase closes: what a read under way brought is undone and
  // every transfer cut short is noted, before the phase says the link closed.
  void CloseLinkPhase();
  // WM_TRANSFER_CUT: the notice of the transfers the link's close cut short.
  void OnTransferCut();

  // What the view does on each kind of link besides its exchanges: the one
  // place that looks at the link mode for a close, an update's connect and
  // the failure message.
  struct LinkRoute {
    void (CLinkView::*close)() = nullptr;
    BOOL (CLinkView::*connectForUpdate)(const CDoorPass& pass, BOOL quiet) = nullptr;
    const char* failCn = nullptr;  // the failure message of this kind of link
    const char* failEn = nullptr;
  };
  const LinkRoute* ActiveRoute() const;
  void CloseSerialLink();
  BOOL ConnectUsbForUpdate(const CDoorPass& pass, BOOL quiet);
  BOOL ConnectNetForUpdate(const CDoorPass& pass, BOOL quiet);
  BOOL ConnectSerialForUpdate(const CDoorPass& pass, BOOL quiet);

  // What the program held when the read under way began (null: no read).
  std::unique_ptr<CDeviceReadSnapshot> m_pReadSnapshot;
  // A read was undone; the windows still show what it had brought.
  bool m_bReadUndoneUnshown = false;
  unsigned m_nReadsUndone = 0;
  // The value the source buttons show, and what they showed when the read
  // under way began: the read shows the device's input on them.
  int m_nSourceModeShown = 0;
  int m_nSourceModeBeforeRead = 0;
  // Reads whose data the program took (DeviceDataTaken).
  unsigned m_nDeviceDataTaken = 0;
  CLinkExchange m_exchange{*this};
  CSendGate m_gate{m_exchange.Command(), *this};
  CPresetTransfers m_transfers{*this, m_gate, m_exchange.Command()};
  LinkRoute m_routes[LINK_MODE_COM + 1];
  CTargetSlot m_pLinkTarget;

  // ---- Connection block.
  // Closes every link that is open, whatever the link mode says.
  void CloseOpenLinks();
  void StopAndCloseOpenLinks();
  // A connect asked from a popup or a pick: a link that is up (it came up
  // while the popup was open) is left as it is. A disconnect under way
  // closes first.
  bool IsLinkLeftAlone();
  void DrainHidNotices();
  void ShowUsbFailMessage();

  CKTV_Data* m_pKTVData = nullptr;
  // The disconnect button stops the exchanges at once and closes the link
  // after the device's pause, which runs here, not on the window thread.
  CDelayedPost m_closePause;
  bool m_bClosePending = false;
  // Each pause's WM_LINK_CLOSE_DUE carries its number: a late one of an
  // earlier disconnect closes nothing.
  WPARAM m_nClosePause = 0;
  CUsbClaims m_UsbClaims;
  CHidNotification m_HidNotification;

  // ==== Firmware update (link/LinkViewFirmware.cpp) ========================
public:
  // UI thread, before the update connection opens: reads and checks
  // g_strUpdateFile, starts the step sequence over and gives the view's own
  // progress bar the file's range. 1 when the file holds an image; 0
  // (message shown, g_strUpdateFile emptied, the bar untouched) otherwise.
  int LoadUpdateFile(int unused = 0);
  // Forgets the loaded images and every step state.
  void ClearUpdateInfo();
  // "Software\\MQ-T3_1.exe\\DspMcu": "Name" (g_strUpdateFile), "Path" (folder).
  void LoadUpdateFileSettings();
  void SaveUpdateFileSettings();
  // ==== end of the firmware block ==========================================

  // ==== Preset transfers and preset names (link/LinkViewTransfers.cpp) =====
public:
  // The working preset's name on the form (button 2770 and edit 1002).
  void ShowPresetName(BOOL flag);
  void RefreshPresetName();
  void ShowCurrentPresetName();
  // The working preset's name as the form shows it ("Custom" in the
  // program's language).
  std::string CurrentPresetNameShown() const;
  LRESULT OnPresetCustom(WPARAM wParam = 0, LPARAM lParam = 0);

  // The whole-preset transfers and the preset manager's device side.
  CPresetTransfers& Transfers() { return m_transfers; }
  const CPresetTransfers& Transfers() const { return m_transfers; }

protected:
  // The door's pass for the load, kept until it sends (link/FileLoadSend.h).
  std::unique_ptr<IDeviceLoadSend> AdmitLoadToDevice(int kind) override;
  // While the device's data are read the program does not hold them whole:
  // a file written then would keep the device's name over the program's
  // own values. Refused, with the reason.
  BOOL RefuseSaveToFile(int kind) override;
  unsigned DeviceDataTaken() const override { return m_nDeviceDataTaken; }
  void ShowCurrentPresetNameAfterLoad() override;
  // The preset files' hook, which the transfers' host names as well: one
  // override in the view serves both.
  using CPresetFileCommands::ShowPresetNameText;
  void RestoreSpeakerRoles(BOOL keepLock) override;
  void SelectSourceModeAfterLoad(int value) override;
  // ==== end of the transfers block =========================================
};
