// A test's own connection to an X server: where windows stand on the screen
// as the server has them (frames included), which windows a process shows,
// the messages a window manager sends, real clicks, and screenshots.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

struct xcb_connection_t;

class CXcbSession {
public:
  using Window = std::uint32_t;

  CXcbSession() = default;
  ~CXcbSession();
  CXcbSession(const CXcbSession&) = delete;
  CXcbSession& operator=(const CXcbSession&) = delete;

  bool Open(const std::string& display);
  Window Root() const { return m_root; }
  QRect Screen() const;

  // Until a window manager has taken the screen; false after `boundMs`.
  bool WaitForWindowManager(int boundMs);
  // Until the window manager has put a window of this session's into a frame
  // of its own, so it handles the windows mapped from now on; false after `boundMs`.
  bool WaitForWindowManagerToManage(int boundMs);

  // The rectangle the window takes on the screen: its frame under a window
  // manager (the root window's child that holds it), else the window itself.
  QRect FrameOnScreen(Window window);
  // The window's own area on the screen, without a frame.
  QRect ClientOnScreen(Window window);
  bool IsViewable(Window window);
  // The window the window says it belongs to (WM_TRANSIENT_FOR); 0: none.
  Window TransientFor(Window window);
  // The window that has the keyboard (0: none).
  Window InputFocus();

  // The viewable top-level windows of process `pid` (by _NET_WM_PID), in
  // stacking order, bottom first.
  std::vector<Window> WindowsOf(pid_t pid);
  std::string TitleOf(Window window);
  // What the window manager lets be done to the window, by the names of
  // _NET_WM_ALLOWED_ACTIONS ("_NET_WM_ACTION_MAXIMIZE_HORZ", ...); empty
  // while no window manager has set them.
  std::vector<std::string> AllowedActions(Window window);
  // Until `found` gives a window (polled against the server's state); 0
  // after `boundMs`.
  Window WaitForWindow(const std::function<Window()>& found, int boundMs);
  // Until `done` holds; false after `boundMs`.
  bool WaitUntil(const std::function<bool()>& done, int boundMs);

  // WM_DELETE_WINDOW to the window, as a window manager sends it for its
  // close button.
  void SendDeleteWindow(Window window);
  // The window brought back and made the active one, as a task bar's click
  // does (a minimised one shown again).
  bool Activate(Window window);
  // A real press and release of a button (1 left, 3 right) at `screenPos`
  // (XTEST, through xdotool).
  bool Click(QPoint screenPos, int button = 1);
  // Real keys to the window that has the keyboard: `text` typed, or keys
  // by their names ("Return", "Delete", "ctrl+a").
  bool Type(const std::string& text);
  bool Key(const std::string& keys);

  // The screen as shown now (or a part of it).
  QImage Grab();
  QImage Grab(const QRect& area);

private:
  bool RunTool(const std::vector<std::string>& args);
  std::uint32_t Atom(const char* name);
  std::uint32_t CardinalProperty(Window window, std::uint32_t property, bool* found);

  xcb_connection_t* m_connection = nullptr;
  Window m_root = 0;
  std::string m_display;
};
