// The running program inside a test: the application object started the
// way main() starts it (offscreen), with its settings, USB claims and
// message boxes kept to the test. Message boxes go to a recording presenter
// that answers from a queue; nothing modal ever waits on a person.
//
//   CShellTestRig rig;                      // settings and claims in a temp folder
//   ASSERT_TRUE(rig.Start());               // InitInstance
//   PumpUntil([&] { return ...; });         // event loop until a condition (QtInputExtras.h)
#pragma once

#include "support/ConnectRig.h"
#include "support/PlatformTempDir.h"
#include "support/QtInputExtras.h"
#include "support/QtRecordingMessageBoxes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQRB517App;
class CQRB517View;

class CShellTestRig {
public:
  explicit CShellTestRig(std::vector<std::string> arguments = {"ktvedit"});
  ~CShellTestRig();

  bool Start();
  // Starts with a device there (in the language asked) and waits until its
  // first read is under way: the main window disabled under the transfer
  // window that says "Data transmission".
  bool StartIntoDataTransmission(bool chinese);
  CQRB517App& App() { return *m_app; }
  CQRB517View& View();
  const std::string& Folder() const { return m_folder.Path(); }

  CRecordingMessageBoxPresenter presenter;

private:
  CPlatformTempDir m_folder;
  CPlatformScopedEnv m_settings;
  CPlatformScopedEnv m_claims;
  CConnectGlobalsScope m_globals;
  CScopedPresenter m_installed;
  std::unique_ptr<CQRB517App> m_app;
};
