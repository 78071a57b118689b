// Hover and pressed state of a control, in the three ways the controls
// track the mouse:
//  - OnMove: hovered at the first move inside; a move outside while the
//    button is held, or the leave, ends it;
//  - OnHover: a move only arms the hover; it starts when the short hover
//    time has passed (the control runs the timer and calls OnHoverTime);
//  - Once: hovered at the first move inside, ended only by the leave.
// The pressed look shows only while the control is both hovered and pressed.
#pragma once

class CHoverTracker {
public:
  enum class Mode { OnMove, OnHover, Once };
  enum class Change { None, Entered, Left };

  explicit CHoverTracker(Mode mode) : m_mode(mode) {}

  Change OnMouseMove(bool inside);
  Change OnHoverTime();
  Change OnLeave();
  // Set from outside (a buddy's look); no change is reported.
  void SetHovered(bool hovered) { m_hovered = hovered; }

  void Press() { m_pressed = true; }
  void Release() { m_pressed = false; }

  bool IsHovered() const { return m_hovered; }
  bool IsPressed() const { return m_pressed; }
  bool ShowsPressed() const { return m_hovered && m_pressed; }
  // OnHover mode: a move has asked for the hover time to run.
  bool IsHoverArmed() const { return m_armed; }
  Mode GetMode() const { return m_mode; }

private:
  Mode m_mode;
  bool m_hovered = false;
  bool m_pressed = false;
  bool m_armed = false;
};
