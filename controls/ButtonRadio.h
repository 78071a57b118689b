// A radio button or check box with the system look whose caption is drawn
// in a colour of the owner's choice, with no background of its own, so it
// sits on whatever the dialog paints (the connection dialog, the output
// page, the L/R link question, the firmware-update dialog).
//
// The template style decides the kind: BS_AUTORADIOBUTTON checks itself on a
// click and unchecks the other automatic radio buttons of its dialog group;
// BS_AUTOCHECKBOX toggles; the plain kinds leave the state to the owner.
// Every click reaches the owner as WM_COMMAND (id, BN_CLICKED).
#pragma once

#include "platform/qt/Window.h"

class CButtonRadio : public CWindow {
public:
  explicit CButtonRadio(QWidget* parent = nullptr, int id = 0);

  void SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_textColor; }

  void SetCheck(BOOL checked);
  BOOL GetCheck() const { return m_checked ? TRUE : FALSE; }
  bool IsRadio() const;

  // BM_SETCHECK and BM_GETCHECK.
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void OnWindowTextChanged() override { update(); }

private:
  void Click();

  COLORREF m_textColor = 0;
  bool m_checked = false;
  bool m_pressed = false;
};
