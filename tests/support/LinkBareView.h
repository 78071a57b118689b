// A link view with no pages: what the link and the file commands ask of the
// pages does nothing, said here once for the suites that drive the link
// alone (the I/O thread, the serial port, the sync pass, the benchmarks).
#pragma once

#include "link/LinkView.h"

class CBareLinkView : public CLinkView {
protected:
  void ApplyMapLock() override {}
  void ShowCurrentMode() override {}
  void ShowDeviceInputChannel(int /*source*/, int /*channel*/) override {}
  void UpdateOutputLamps(const COutputLevelReadings& /*readings*/) override {}
  void ClearOutputLamps() override {}
  void RefreshInputSourceAfterLoad() override {}
  void RefreshOutputsAfterLoad() override {}
  void RebuildLinkGroupsAfterLoad() override {}
  void CheckMapLockAfterLoad() override {}
};
