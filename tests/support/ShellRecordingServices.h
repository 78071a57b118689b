// The view's services to a page, recorded instead of sent, for the suites
// that build a page without a view: each call is one line ("SendSystemItem
// 2", "SendMusicChannel 1", "InputChosen"), and each system item keeps
// the system bytes it would have sent. The EQ resets run a hook the suite
// gives (the view resets the model and reloads the page). The door answers
// as `doorOpen` says; a refusal is a line of its own ("refused ChannelReset").
#pragma once

#include "platform/WinTypes.h"
#include "protocol/SystemLayout.h"
#include "shell/IViewServices.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CShellRecordingServices : public IViewServices {
public:
  // A system item as it was asked for, with g_SysData at that moment.
  struct SystemItem {
    int subType = 0;
    std::array<BYTE, SYS_DATA_SIZE> sys{};
  };

  std::vector<std::string> calls;
  std::vector<SystemItem> items;
  std::function<void(int channel)> onResetMusicEQ;
  std::function<void()> onResetOutputEQ;
  bool doorOpen = true;

  // The calls since the last Clear.
  void Clear() {
    calls.clear();
    items.clear();
  }

  // A pass that sends while `doorOpen`, refused otherwise.
  CDoorPass PassDoor(UserSend action) override;
  void SendSystemItem(int subType, int argument) override;
  void SetMasterPending(BOOL flag) override { Note("SetMasterPending", flag); }
  void SetModePending(BOOL flag) override { Note("SetModePending", flag); }
  void InputChosen() override { calls.push_back("InputChosen"); }
  void SendMusicChannel(const CDoorPass& /*pass*/, int channel) override { Note("SendMusicChannel", channel); }
  void SendOutputChannels(const CDoorPass& /*pass*/, const std::vector<int>& channels) override {
    for (int channel : channels) Note("SendOutputChannel", channel);
  }
  void SendOutputRouting(const CDoorPass& pass, int output, BOOL all) override;
  void RebuildLinkGroups() override { calls.push_back("RebuildLinkGroups"); }
  void RefreshOutputChannel() override { calls.push_back("RefreshOutputChannel"); }
  int ApplyLinkLR(const CDoorPass& pass, int direction) override;
  void PasteOutputChannel(const CDoorPass& pass, int source, int target) override;
  void ResetOutputEQ(const CDoorPass& pass) override;
  void ResetMusicEQ(const CDoorPass& pass, int channel) override;
  BOOL SaveOutputMapFile() override;
  // The map `mapFile` holds, when a suite gives one; the dialog cancelled otherwise.
  std::optional<OutputMapContent> ReadOutputMapFile() override;
  std::optional<OutputMapContent> mapFile;
  void ShowLevelPage() override { calls.push_back("ShowLevelPage"); }
  void SaveLineSetting() override { calls.push_back("SaveLineSetting"); }
  void RefreshInputSource() override { calls.push_back("RefreshInputSource"); }

private:
  void Note(const char* name, int value) { calls.push_back(std::string(name) + " " + std::to_string(value)); }
};
