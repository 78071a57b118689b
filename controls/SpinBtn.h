// The arrow button a numeric field lays over itself for its delay values:
// the field's text between a left and a right arrow, drawn from four state
// bitmaps. While the field has the focus the arrow under the mouse lights;
// holding the button on a lit arrow steps the target spin once every 100 ms
// after the hover notice, and a double click steps once.
#pragma once

#include "platform/qt/Window.h"

#include <QPointer>
#include <QRect>

class CNumSpin;
class QFont;

class CSpinBtn : public CWindow {
public:
  enum State { STATE_NORMAL = 0, STATE_LEFT_LIT = 1, STATE_ACTIVE = 2, STATE_RIGHT_LIT = 3 };
  static constexpr UINT REPEAT_TIMER_ID = 2;
  static constexpr int REPEAT_PERIOD_MS = 100;

  explicit CSpinBtn(QWidget* parent = nullptr, int id = 0);

  // Kind from the template style; push buttons become owner-drawn.
  void PreSubclassWindow() override;
  int GetKind() const { return m_kind; }

  // Bitmaps of states 0-3; the button takes the size of the first, and its
  // ends (a 5.5th of the width each) become the arrow zones.
  void SetBitmaps(int state0, int state1, int state2, int state3);
  void SetTarget(int spinId, CNumSpin* target);
  int GetSpinId() const { return m_spinId; }
  // The field's focus look: state 2 when on, 0 when off.
  void SetActiveLook(BOOL on);
  // One step of the target in the lit arrow's direction (nothing unless
  // active with an arrow lit).
  void Step();

  int GetState() const { return m_state; }
  BOOL IsActive() const { return m_active ? TRUE : FALSE; }
  BOOL IsPressed() const { return m_pressed ? TRUE : FALSE; }
  BOOL HasFocusFlag() const { return m_hasFocus ? TRUE : FALSE; }
  QRect LeftZone() const { return m_left; }
  QRect MiddleZone() const { return m_middle; }
  QRect RightZone() const { return m_right; }
  // The bitmap the current state paints.
  int CurrentBitmap() const;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void OnMouseLeave() override;
  void OnKillFocus(QWidget* newFocus) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void OnTimer(UINT id) override;
  void OnWindowTextChanged() override { update(); }

private:
  // The hover notice arrives once the mouse has rested `ms` on the button.
  void RequestHover(int ms);
  void OnMouseHover();
  void SetZones();

  int m_kind = 0;
  int m_bitmaps[4] = {0, 0, 0, 0};
  int m_disabledBitmap = 0;
  COLORREF m_captionColour;
  COLORREF m_disabledCaptionColour;
  const QFont* m_captionFont = nullptr;
  bool m_hasFocus = false;
  bool m_active = false;
  bool m_pressed = false;
  QRect m_left, m_middle, m_right;
  int m_state = STATE_NORMAL;
  int m_spinId = 0;
  QPointer<CNumSpin> m_target;
  short m_wheel = 0;
};
