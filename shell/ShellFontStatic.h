// A text label with its own size, colour, background and style flags
// (0x20 centred). A narrow stand-in with the font static's operations the
// transfer dialog uses until that control is available.
#pragma once

#include "platform/qt/Window.h"

#include <QColor>

class CShellFontStatic : public CWindow {
public:
  explicit CShellFontStatic(QWidget* parent = nullptr, int id = 0);

  void SetTextParams(const std::string& text, int size, QColor colour, UINT flags);
  void SetText(const std::string& text) { SetWindowText(text); }
  void SetTextColor(QColor colour);
  void SetBackColor(QColor colour);
  QColor TextColor() const { return m_text; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int m_nSize = 12;
  QColor m_text{0, 0, 0x80};
  QColor m_background{0xE6, 0xE6, 0xE6};
  UINT m_nFlags = 0;
};
