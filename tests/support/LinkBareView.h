// A link view with no windows and no pages: every window hook and what the
// link and the file commands ask of the pages does nothing, said here once
// for the suites that drive the link alone (the I/O thread, the serial port,
// the sync pass, the benchmarks) and for the headless view, which records
// the hooks its suites look at.
#pragma once

#include "link/LinkView.h"
#include "support/LinkViewTestAccess.h"

class CBareLinkView : public CLinkView {
public:
  // The suites reach the queue itself and set the link's phase by hand:
  // connected is online (the device's data in), as most suites want it.
  CKTVCommand& Command() { return CLinkViewTestAccess::Command(*this); }
  const CKTVCommand& Command() const { return CLinkView::Command(); }
  void EnterPhaseForTests(LinkPhase phase) { CLinkViewTestAccess::EnterPhase(*this, phase); }
  void SetConnected(BOOL connected) { EnterPhaseForTests(connected ? LinkPhase::Online : LinkPhase::Closed); }
  // The I/O thread started on a link whose device's data count as read, for
  // the suites of the exchange itself: the sync pass sends at once.
  void StartIoThreadOnline() {
    StartIoThread();
    EnterPhaseForTests(LinkPhase::Online);
  }
  // The gate's door and the exchange's parts, as the suites ask for them
  // by the view.
  CDoorPass PassDoor(UserSend action) { return Gate().PassDoor(action); }
  CDoorPass PassDoorForItem(int subType) { return Gate().PassDoorForItem(subType); }
  CDoorPass Rejudge(CDoorPass pass) { return Gate().Rejudge(std::move(pass)); }
  void QueueUserFrame(const CDoorPass& pass, std::unique_ptr<CSendData> record) {
    Gate().QueueUserFrame(pass, std::move(record));
  }
  void DeliverSystemItem(const CDoorPass& pass, int subType, int preset = 0) {
    Gate().DeliverSystemItem(pass, subType, preset);
  }
  void SendSystemItem(int subType, int preset = 0) { Gate().SendSystemItem(subType, preset); }
  void SetMasterPending(BOOL flag) { Gate().SetMasterPending(flag); }
  void SetModePending(BOOL flag) { Gate().SetModePending(flag); }
  CNet_Socket& NetSocket() { return Exchange().NetSocket(); }
  CSerialPort& SerialPort() { return Exchange().SerialPort(); }
  CClientSocket& ClientSocket() { return Exchange().ClientSocket(); }
  BOOL IsIoThreadAlive() const { return Exchange().IsIoThreadAlive(); }
  BOOL IsIoThreadRunning() const { return Exchange().IsIoThreadRunning(); }
  LinkError GetLinkError() const { return Exchange().GetLinkError(); }
  void SetUsbDevice(std::unique_ptr<CHidDevice> device) { Exchange().SetUsbDevice(std::move(device)); }
  std::shared_ptr<CHidDevice> GetUsbDevice() const { return Exchange().GetUsbDevice(); }
  void CloseUsbDevice() { Exchange().CloseUsbDevice(); }
  void SetUsbPath(const std::string& path) { Exchange().SetUsbPath(path); }
  std::string GetUsbPath() const { return Exchange().GetUsbPath(); }
  void UsbExchange() { Exchange().UsbExchange(); }
  void NetExchange() { Exchange().NetExchange(); }
  void SuspendIoThread() { Exchange().SuspendIoThread(); }
  const CFirmwareUpdate& GetFirmwareUpdate() const { return Exchange().GetFirmwareUpdate(); }
  CFirmwareUpdate& GetFirmwareUpdate() { return Exchange().GetFirmwareUpdate(); }
  int GetCurStepCmd() const { return Exchange().GetCurStepCmd(); }
  // The link's own reads and the batches of whole presets (LinkViewTestAccess.h).
  void QueueReadAll(BOOL all) { CLinkViewTestAccess::QueueReadAll(*this, all); }
  void ReadPreset(int preset) {
    if (preset == 0) {
      CLinkViewTestAccess::ReadWorkingPreset(*this);
    } else {
      CLinkViewTestAccess::ReadStoredPreset(*this, preset);
    }
  }
  void WritePresetToDevice(int preset, BOOL packed) { CLinkViewTestAccess::WritePreset(*this, preset, packed); }
  void DownloadAllPresets() { CLinkViewTestAccess::WriteAllPresets(*this); }
  // What a page and the update dialog do, each through the view's own door.
  using CLinkView::ConnectForUpdate;
  using CLinkView::OpenNetForUpdate;
  using CLinkView::OpenUsbForUpdate;
  void SendMusicChannel(int channel) { Transfers().SendMusicChannel(PassDoor(UserSend::ChannelBlock), channel); }
  void SendOutputChannels(const std::vector<int>& channels) {
    Transfers().SendOutputChannels(PassDoor(UserSend::ChannelBlock), channels);
  }
  // The preset manager's device side.
  void LoadMachinePreset(int preset) { Transfers().LoadMachinePreset(preset); }
  BOOL StoreMachinePreset(int preset, const std::string& name) { return Transfers().StoreMachinePreset(preset, name); }
  BOOL DeleteMachinePreset(int preset, BOOL ask) { return Transfers().DeleteMachinePreset(preset, ask); }
  BOOL ReadAllPresetsToFile() { return Transfers().ReadAllPresetsToFile(); }
  BOOL OpenUsbForUpdate(const std::string& path) { return OpenUsbForUpdate(PassDoor(UserSend::FirmwareUpdate), path); }
  BOOL OpenNetForUpdate() { return OpenNetForUpdate(PassDoor(UserSend::FirmwareUpdate)); }
  BOOL ConnectForUpdate(BOOL quiet) { return ConnectForUpdate(PassDoor(UserSend::FirmwareUpdate), quiet); }

protected:
  void EnableAdvFactoryReset(BOOL /*enable*/) override {}
  void ClearLinkDisplays() override {}
  void ShowLinkState(BOOL /*connected*/) override {}
  UINT TrackConnectMenu(const std::vector<LinkMenuItem>& /*items*/) override { return 0; }
  void ShowTransferProgress(BOOL /*ownedByDialog*/) override {}
  void SetFactoryResetProgress() override {}
  void EndTransferProgress() override {}
  void RefreshAfterCurrentPreset() override {}
  void RefreshAdvancedSettings() override {}
  void RefreshPresetManager() override {}
  void UpdateAdvancedSourceBitmaps() override {}
  void ShowSourceMode(int /*value*/) override {}
  void SetViewProgressRange(int /*upper*/) override {}
  void ShowLinkError(LinkError /*error*/) override {}
  void FlushDeviceStatus() override {}
  void ApplyMapLock() override {}
  void ShowCurrentMode() override {}
  void ShowDeviceInputChannel(int /*source*/, int /*channel*/) override {}
  void UpdateOutputLamps(const COutputLevelReadings& /*readings*/) override {}
  void RefreshInputSourceAfterLoad() override {}
  void RefreshOutputsAfterLoad() override {}
  void RebuildLinkGroupsAfterLoad() override {}
  void CheckMapLockAfterLoad() override {}
  void ShowPresetNameText(const std::string& /*display*/) override {}
};
