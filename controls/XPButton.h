// The bitmap button of the main view (connect, preset and system menus), the
// input page and the output page: two sets of three bitmaps (normal, hover,
// pressed), the checked set shown while the check flag is 1 (as it is from
// the start) and the other while it is 0, plus a disabled pair and an
// override pair that hides every hover and press. Disabled without its
// disabled look (with its window or the window it lies on), it shows its
// bitmap in its disabled look. It paints again whenever a setter changes it
// and takes its bitmap's size. It is drawn by the program where its template
// gives BS_OWNERDRAW; otherwise it keeps the system look.
//
// A press-and-hold repeat (timer 7, WM_XP_REPEAT every 80 ms with the tick
// count) and a hover sound are there for owners that turn them on; no
// window of the program does. Clicks reach the owner as WM_COMMAND (id,
// BN_CLICKED).
#pragma once

#include "HoverTracker.h"
#include "MoveNotifier.h"

#include "platform/qt/Window.h"

#include <QFont>
#include <QPointer>

class CXPButton : public CWindow {
public:
  static constexpr UINT kRepeatTimer = 7;
  static constexpr int kRepeatMs = 80;

  explicit CXPButton(QWidget* parent = nullptr, int id = 0);

  bool IsOwnerDrawn() const;

  void SetBitmaps(UINT checkedNormal, UINT checkedHover, UINT checkedPressed, UINT normal, UINT hover, UINT pressed);
  void SetCheck(BOOL checked);
  BOOL GetCheck() const { return m_checked ? TRUE : FALSE; }
  void SetDisabledBitmaps(UINT checkedDisabled, UINT disabled);
  // Shows the disabled pair and disables the window (0: enables it).
  void SetDisabledLook(BOOL on);
  void SetOverrideBitmaps(UINT checkedOverride, UINT override);
  void SetOverride(BOOL on);
  BOOL GetOverride() const { return m_override ? TRUE : FALSE; }

  void SetTextColor(COLORREF c);
  COLORREF GetTextColor() const { return m_textColor; }
  void SetSecondTextColor(COLORREF c);
  COLORREF GetSecondTextColor() const { return m_secondTextColor; }
  void SetHoverTextColor(COLORREF c);
  COLORREF GetHoverTextColor() const { return m_hoverTextColor; }

  void SetRepeat(BOOL on) { m_repeat = on != FALSE; }
  int GetRepeatCount() const { return m_repeatCount; }
  void SetHoverSound(BOOL on) { m_hoverSound = on != FALSE; }
  BOOL GetHoverSound() const { return m_hoverSound ? TRUE : FALSE; }
  void SetSound(BOOL on, const std::string& name);
  // A label drawn over the button: it is repainted after the button.
  void SetLinkedLabel(CWindow* label) { m_linkedLabel = label; }
  BOOL GetHover() const { return m_hover.IsHovered() ? TRUE : FALSE; }
  bool IsPressed() const { return m_hover.IsPressed(); }
  void SetUseHandCursor(BOOL on);
  void EnableMoveNotify(BOOL on) { m_moveNotice.Enable(on != FALSE); }

  // The bitmap the current state shows; 0 draws no bitmap.
  UINT CurrentBitmap() const;
  // The current bitmap is drawn in its disabled look: the window is
  // disabled but the disabled pair is not on.
  bool ShowsDisabledLook() const { return !isEnabled() && !m_disabledLook; }
  const QFont& CaptionFont() const { return m_captionFont; }
  int RepaintRequests() const { return m_repaintRequests; }

protected:
  // The hover sound: a beep when no sound is named. The program's resources
  // hold no sound, so a named one plays nothing.
  virtual void PlayHoverSound();

  void PreSubclassWindow() override { Repaint(); }
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void OnMouseLeave() override;
  void OnTimer(UINT id) override;
  void changeEvent(QEvent* event) override;
  void OnWindowTextChanged() override { Repaint(); }

private:
  struct BitmapSet {
    UINT normal = 0, hover = 0, pressed = 0, disabled = 0, override = 0;
  };
  void Repaint();
  void StartHover(const QPoint& pos, WPARAM keyFlags);
  void EndHover();
  void StopRepeat();

  BitmapSet m_unchecked;
  BitmapSet m_checkedSet;
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_secondTextColor = RGB(255, 0, 0);
  COLORREF m_hoverTextColor = RGB(255, 0, 0);
  bool m_checked = true;
  bool m_override = false;
  bool m_disabledLook = false;
  bool m_hoverSound = false;
  bool m_soundOn = false;
  std::string m_soundName;
  bool m_repeat = false;
  int m_repeatCount = 0;
  bool m_useHand = true;
  QFont m_captionFont;
  CHoverTracker m_hover{CHoverTracker::Mode::Once};
  CMoveNotifier m_moveNotice;
  QPointer<CWindow> m_linkedLabel;
  int m_repaintRequests = 0;
};
