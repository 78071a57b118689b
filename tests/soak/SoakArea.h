// One part of the program the soak uses: a page, a window, a group of
// commands, the link. The driver asks each area how much it wants to act now
// (its weight), lets the one it draws do one action, and after every quiet
// period lets each check what it shows against the model.
#pragma once

#include <string>
#include <vector>

class CSoakSession;

class CSoakArea {
public:
  explicit CSoakArea(CSoakSession& session) : m_session(session) {}
  virtual ~CSoakArea() = default;
  CSoakArea(const CSoakArea&) = delete;
  CSoakArea& operator=(const CSoakArea&) = delete;

  virtual const char* Name() const = 0;
  // How often the area acts, relative to the others (0: not now).
  virtual int Weight() const = 0;
  // One action, through real input events, chosen by the session's generator.
  virtual void Act() = 0;
  // After a quiet period (the link up, nothing left to send): what the area
  // shows must be what the model holds; each difference goes to the session.
  virtual void CheckQuiet() {}

protected:
  CSoakSession& Session() { return m_session; }

private:
  CSoakSession& m_session;
};
