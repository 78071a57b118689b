// The first second of a window that opens right after an answer: a key or
// click meant for the window before it (a Return pressed twice, a click
// that came late) must not answer this one unread. Meanwhile no key, click
// or wheel reaches the window (they go nowhere), the controls it was given
// show disabled, and the window's own ways of ending (its buttons, Return,
// Escape, the close box) ask IsTakingNoInput and do nothing; then the
// controls take input again and the default one takes the focus.
//
// The window owns its time. One of our windows (a CWindow) measures it by
// its own timer TIMER_ID, which its OnTimer hands on here, so a test can
// deliver it as any timer; a window Qt makes (the file dialog) by a timer
// of the time's own.
#pragma once

#include "platform/WinTypes.h"

#include <QObject>
#include <QPointer>

#include <vector>

class CWindow;
class QTimer;
class QWidget;

class CReadFirstTime : public QObject {
public:
  static constexpr UINT TIMER_ID = 301;
  // Long enough for a key or click on its way to the window before.
  static constexpr int MS = 1000;

  explicit CReadFirstTime(QWidget& window);
  ~CReadFirstTime() override;
  CReadFirstTime(const CReadFirstTime&) = delete;
  CReadFirstTime& operator=(const CReadFirstTime&) = delete;

  // The time begins: `controls` disabled until it ends, when `focusAfter`
  // (null: none) takes the focus.
  void Begin(std::vector<QWidget*> controls, QWidget* focusAfter);
  // The window's timer `id`: true when it was the time's, which has ended.
  bool OnTimer(UINT id);
  bool IsTakingNoInput() const { return m_running; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void End();
  // The window's timer TIMER_ID, or the time's own.
  void StartTimer();
  void StopTimer();
  // The window itself when it has timers by id.
  CWindow* TimerWindow() const;
  bool IsInWindow(QObject* object) const;

  QWidget& m_window;
  QTimer* m_ownTimer = nullptr;  // for a window that has no timers by id
  std::vector<QPointer<QWidget>> m_controls;
  QPointer<QWidget> m_focusAfter;
  bool m_running = false;
};
