// The link static of the version box: its window text is a web or mail
// address, drawn black on a light grey field and red while the mouse is
// over it; a click opens it through the desktop's URL handler. Only http,
// https and mailto addresses are opened (a bare "www." address is taken as
// http); anything else, a file or a script, is refused.
#pragma once

#include "platform/qt/Window.h"

#include <optional>
#include <string>

// The address a link text opens, or nothing when it must not be opened.
std::optional<std::string> LinkAddressOf(const std::string& text);

class CHyLink : public CWindow {
public:
  explicit CHyLink(QWidget* parent = nullptr, int id = 0);

  void SetColors(COLORREF normal, COLORREF hover, COLORREF background);
  bool IsHovered() const { return m_hovered; }
  COLORREF CurrentTextColor() const { return m_hovered ? m_hoverColor : m_normalColor; }
  // What a click does: opens the window text. False when it was refused or
  // the desktop could not open it (nothing is shown either way).
  bool OpenTarget();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void OnMouseLeave() override { SetHovered(false); }

private:
  void SetHovered(bool hovered);

  bool m_hovered = false;
  bool m_pressed = false;
  COLORREF m_normalColor = RGB(0, 0, 0);
  COLORREF m_hoverColor = RGB(255, 0, 0);
  COLORREF m_backgroundColor = RGB(229, 229, 229);
};
