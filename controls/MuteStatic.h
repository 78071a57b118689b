// An On/OFF indicator: the text, text colour and background of the current
// state, in a heavy Arial. Clicks reach the parent as WM_COMMAND (id,
// STN_CLICKED); the pointer over it is the hand.
#pragma once

#include "ButtonMessages.h"

#include "platform/qt/Window.h"

#include <string>

class CMuteStatic : public CWindow {
public:
  explicit CMuteStatic(QWidget* parent = nullptr, int id = 0);

  // Adds SS_NOTIFY, so clicks are reported.
  void PreSubclassWindow() override;

  // Each setter but ResetTexts redraws at once.
  void SetTextColors(COLORREF on, COLORREF off);
  void SetBackColors(COLORREF on, COLORREF off);
  void SetTexts(const std::string& on, const std::string& off);
  void SetState(BOOL on);
  BOOL GetState() const { return m_on ? TRUE : FALSE; }
  void SetFontParams(int height, int weight);
  // Stores the flag and puts the texts back to "On" and "OFF".
  void ResetTexts(BOOL flag);
  BOOL GetResetFlag() const { return m_resetFlag ? TRUE : FALSE; }

  const std::string& CurrentText() const { return m_on ? m_onText : m_offText; }
  COLORREF CurrentTextColor() const { return m_on ? m_onTextColor : m_offTextColor; }
  COLORREF CurrentBackColor() const { return m_on ? m_onBack : m_offBack; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  COLORREF m_onBack = RGB(100, 105, 109);
  COLORREF m_offBack = RGB(200, 201, 205);
  COLORREF m_onTextColor = RGB(255, 255, 255);
  COLORREF m_offTextColor = RGB(255, 0, 0);
  std::string m_onText = "On";
  std::string m_offText = "OFF";
  bool m_on = true;
  int m_fontHeight = 16;
  int m_fontWeight = 900;
  bool m_resetFlag = false;
};
