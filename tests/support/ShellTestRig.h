// The running program inside a test: the application object started the
// way main() starts it (offscreen), with its settings, USB claims and
// message boxes kept to the test. Message boxes go to a recording presenter
// that answers from a queue; nothing modal ever waits on a person.
//
//   CShellTestRig rig;                      // settings and claims in a temp folder
//   ASSERT_TRUE(rig.Start());               // InitInstance
//   PumpUntil([&] { return ...; });         // event loop until a condition (QtInputExtras.h)
#pragma once

#include "platform/qt/MessageBoxPresenter.h"
#include "support/ConnectRig.h"
#include "support/PlatformTempDir.h"
#include "support/QtInputExtras.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CQRB517App;
class CQRB517View;

// Records every box; answers from the queue, else the box's negative answer.
class CRecordingMessageBoxPresenter : public CMessageBoxPresenter {
public:
  int Show(const MessageBoxRequest& request) override;
  std::vector<MessageBoxRequest> Seen() const;
  std::vector<std::string> Texts() const;
  void Answer(int answer);
  void Clear();
  // The most boxes that were open at once (2: one was shown over another).
  int DeepestNesting() const;

  // Runs inside Show while the box is open, before it answers: what happens
  // while a person looks at the box (events pumped, the device lost, ...).
  std::function<void(const MessageBoxRequest&)> whileOpen;

private:
  mutable std::mutex m_mutex;
  std::vector<MessageBoxRequest> m_seen;
  std::deque<int> m_answers;
  int m_open = 0;
  int m_deepest = 0;
};

// Installs the presenter for its life.
class CScopedPresenter {
public:
  explicit CScopedPresenter(CMessageBoxPresenter* presenter) { SetMessageBoxPresenter(presenter); }
  ~CScopedPresenter() { SetMessageBoxPresenter(nullptr); }
};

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
