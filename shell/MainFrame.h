// The program's one top-level window: borderless, at (0, 0), 1204 x 679
// pixels, its outer 2 pixels cut away by its window mask. It holds the
// child frame with the main view.
//
// Every close a person starts (the form's exit button, the window manager's
// close, Alt+F4, the task bar) asks the one exit question first, here, and
// a "stay" keeps the window open. A termination signal, the application's
// quit (which closes every window) and the session's end close it without
// asking. Every close that goes ahead runs the close handler first, which
// shuts the device link down.
//
// Three commands replace the open document: 32774 opens the start page,
// 8000 and 8001 the editor in application mode 1 or 2 (always English); the
// application carries them out.
#pragma once

#include "platform/qt/Window.h"
#include "shell/DocumentHost.h"

#include <QRegion>

#include <functional>

class CMainFrame : public CWindow {
public:
  static constexpr int WIDTH = 1204;
  static constexpr int HEIGHT = 679;
  static constexpr int REGION_INSET = 2;
  static constexpr int DISPLAY_CHANGE_WIDTH = 1254;
  static constexpr int DISPLAY_CHANGE_HEIGHT = 706;

  CMainFrame();

  // Position, size, no caption or border, the region, the display watch.
  BOOL LoadFrame();
  void SetCloseHandler(std::function<void()> handler) { m_closeHandler = std::move(handler); }
  // The exit question: true to go on closing. A close started while it is
  // open is ignored (the open question decides).
  void SetExitQuestion(std::function<bool()> question) { m_exitQuestion = std::move(question); }
  // Closes without the question (a termination signal), whatever window is
  // open: an open exit question closes unanswered and nothing is saved.
  void CloseWithoutQuestion();
  void SetDocumentHost(IDocumentHost* host) { m_pHost = host; }
  // The screen's resolution changed: (0, 0), 1254 x 706, on top.
  void OnDisplayChange();
  // Size change: the title (restored or maximised) and the region.
  void OnSize();
  // The rectangle the region keeps, in window coordinates.
  QRect RegionRect() const;

  // 8000, 8001 and 32774; the rest goes to the application.
  bool OnCommand(int id, UINT code) override;
  void OnOpenMode1() { OpenEditorInMode(1); }
  void OnOpenMode2() { OpenEditorInMode(2); }
  void OnOpenStartPage();

protected:
  // Watches the application for its quit.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // Whether a close may go ahead: asks the question unless the close does
  // not want it (a signal, the session's end).
  bool MayClose();
  // Closes at once when no modal window runs, else once the last has returned.
  void CloseOnceNoModalRuns();
  void OpenEditorInMode(int mode);

  std::function<void()> m_closeHandler;
  std::function<bool()> m_exitQuestion;
  bool m_bAsking = false;
  bool m_bCloseWithoutQuestion = false;
  IDocumentHost* m_pHost = nullptr;
};
