// Base of the program's controls, pages and dialogs on Qt Widgets. Keeps the
// classic window vocabulary the controls are written in: a control id,
// messages with wParam/lParam (posted ones run later on the UI thread in
// order, sent ones run at once), WM_COMMAND notices to the parent, timers by
// id, hover enter/leave and a style word taken from the dialog template.
#pragma once

#include "WindowHandle.h"

#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>

class QMouseEvent;
struct MSG;
struct ControlTemplate;

class CWindow : public QWidget, public CMessageTarget {
public:
  explicit CWindow(QWidget* parent = nullptr, int id = 0);
  ~CWindow() override;

  int GetDlgCtrlID() const { return m_id; }
  void SetDlgCtrlID(int id) { m_id = id; }

  // Thread-safe: queued for the UI thread, delivered in posting order.
  BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Same thread only: runs OnMessage before returning. A send from another
  // thread stops the program (notices between threads are posted).
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Discards the messages of kind `msg` posted to this window and not yet
  // handled, as a PeekMessage loop removing them would, without running
  // anything else (UI thread only).
  void RemovePendingMessages(UINT msg);
  // A handle for other threads that outlives the window safely.
  std::shared_ptr<CWindowHandle> GetHandle() const { return m_handle; }

  // Dispatch. The default routes WM_COMMAND to OnCommand and WM_TIMER to OnTimer.
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // A child's notice (control id, notification code); true when handled.
  virtual bool OnCommand(int id, UINT code);
  virtual void OnTimer(UINT id);
  virtual void OnMouseEnter() {}
  virtual void OnMouseLeave() {}
  // The mouse's gesture begun on this window ends without its release: the
  // window was disabled or hidden, its window deactivated, or the mouse
  // went to another window (CGestureGuard says so, from the event loop).
  // `release` is the held button coming up away from the window. The
  // default hands it to the window's own release handler, so the gesture
  // ends as a release outside the window does: a drag keeps what it last
  // showed, a change still pending is told once, a button does not click.
  // Left ignored, it goes on to the window around, as Qt passes a release on.
  virtual void OnCancelMode(QMouseEvent& release);
  // The keyboard focus came to this window (from `oldFocus`, null when
  // unknown) or left it (for `newFocus`, null when it left the program).
  virtual void OnSetFocus(QWidget* oldFocus);
  virtual void OnKillFocus(QWidget* newFocus);

  // Buttons, fields and faders take the keyboard focus on a left-button
  // press before their own press handling runs, so the field that had it
  // commits its text before the click is handled.
  void SetTakesFocusOnPress(bool on);
  bool TakesFocusOnPress() const { return m_takesFocusOnPress; }
  void SetFocus() { setFocus(Qt::OtherFocusReason); }
  // The widget holding the keyboard focus (null when the program has none).
  static QWidget* GetFocus();

  // Key and mouse-button input on its way to this window or to a widget
  // inside it, before the widget sees it: each window from the innermost
  // outwards is asked in turn; TRUE means handled, and the input goes no
  // further (see CWindowHooks).
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Which keys the window handles itself rather than the dialog around it
  // (DLGC_ flags of Messages.h); 0 lets the dialog navigate.
  virtual UINT OnGetDlgCode() const;

  // Who hears this window's notices: an explicit target, else the nearest
  // CWindow among the ancestors.
  void SetNotifyTarget(CMessageTarget* target) { m_notifyTarget = target; }
  CMessageTarget* NotifyTarget() const;
  // Sends WM_COMMAND (MAKELONG(id, code), 0) to the notify target.
  LRESULT NotifyParent(UINT code = 0);
  LRESULT SendToParent(UINT msg, WPARAM wParam, LPARAM lParam);
  BOOL PostToParent(UINT msg, WPARAM wParam, LPARAM lParam);

  // Timers by id: setting a running id restarts it with the new period.
  void SetTimer(UINT id, int ms);
  void KillTimer(UINT id);
  bool IsTimerRunning(UINT id) const;
  // Tests deliver the ticks themselves: while set, SetTimer only marks the id
  // running and no real timer fires (UI thread only).
  static void SetTimersManual(bool manual);
  static bool TimersManual();

  // Style word of the template (BS_, SS_, ES_ and WS_ bits).
  UINT GetStyle() const { return m_style; }
  void SetStyle(UINT style) { m_style = style; }
  void ModifyStyle(UINT remove, UINT add) { m_style = (m_style & ~remove) | add; }
  // Called once the template has given the control its style, as a
  // subclassed window's set-up is.
  virtual void PreSubclassWindow() {}

  // Caption (window text), UTF-8.
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const { return m_text; }
  // Hook for a caption change (the default repaints).
  virtual void OnWindowTextChanged() { update(); }

  void Invalidate() { update(); }
  // Repaints the parent under this control (for controls drawn over it).
  void InvalidateParentRect();
  BOOL EnableWindow(BOOL enable);
  BOOL IsWindowEnabled() const { return isEnabled(); }
  virtual void ShowWindow(int cmdShow);

  // The direct child window with the given control id: ids are per parent,
  // so a page never finds a control of a strip it holds; plain Qt widgets
  // are never taken for windows.
  CWindow* GetDlgItem(int id) const;

  // Applies a template entry: id, geometry, style, caption, hidden, disabled;
  // then PreSubclassWindow. Captions pick the language given.
  void ApplyTemplate(const ControlTemplate& entry, bool chinese);

protected:
  bool event(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Tab never moves the focus by itself: it reaches the pre-translation
  // hooks and the control like any key; a dialog moves the focus in its
  // template order.
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void TakeFocusForPress(QMouseEvent* event);

  int m_id;
  UINT m_style = 0;
  std::string m_text;
  bool m_takesFocusOnPress = false;
  CMessageTarget* m_notifyTarget = nullptr;
  std::map<UINT, std::uint64_t> m_removedUpTo;  // kind -> last posting removed
  std::map<UINT, int> m_timers;                 // our id -> Qt timer id (0: delivered by a test)
  std::shared_ptr<CWindowHandle> m_handle;
};
