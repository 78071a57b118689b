// A label drawn with no background of its own over whatever its dialog
// paints behind it. A new text repaints the dialog under the label first.
#pragma once

#include "platform/qt/Window.h"

#include <string>

class CTransparentStatic : public CWindow {
public:
  explicit CTransparentStatic(QWidget* parent = nullptr, int id = 0);

  void SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_textColor; }
  // Shows `text` unless it is the text last given (compared exactly).
  virtual void SetText(const std::string& text);
  // Repaints of the parent under the label asked for so far (tests count them).
  int ParentRepaints() const { return m_parentRepaints; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void OnWindowTextChanged() override;

private:
  COLORREF m_textColor = RGB(0, 0, 0);
  std::string m_storedText;
  int m_parentRepaints = 0;
};
