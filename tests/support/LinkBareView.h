// A link view with no windows and no pages: every window hook and what the
// link and the file commands ask of the pages does nothing, said here once
// for the suites that drive the link alone (the I/O thread, the serial port,
// the sync pass, the benchmarks) and for the headless view, which records
// the hooks its suites look at.
#pragma once

#include "link/LinkView.h"

class CBareLinkView : public CLinkView {
public:
  // The suites reach the queue itself and set the link's phase by hand:
  // connected is online (the device's data in), as most suites want it.
  CKTVCommand& Command() { return MutableCommand(); }
  const CKTVCommand& Command() const { return CLinkView::Command(); }
  using CLinkView::EnterPhaseForTests;
  void SetConnected(BOOL connected) { EnterPhaseForTests(connected ? LinkPhase::Online : LinkPhase::Closed); }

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
  void ClearOutputLamps() override {}
  void RefreshInputSourceAfterLoad() override {}
  void RefreshOutputsAfterLoad() override {}
  void RebuildLinkGroupsAfterLoad() override {}
  void CheckMapLockAfterLoad() override {}
  void ShowPresetNameText(const std::string& /*display*/) override {}
};
