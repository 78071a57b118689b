// The main view's connection-status text: a caption drawn in a steady
// colour while a device is connected, and blinking between two colours
// (timer 1000, about once a second) while none is.
#pragma once

#include "platform/qt/Window.h"

#include <QFont>
#include <QImage>

#include <string>

class CShow_Link : public CWindow {
public:
  static constexpr UINT kBlinkTimer = 1000;
  static constexpr int kBlinkMs = 1001;

  explicit CShow_Link(QWidget* parent = nullptr, int id = 0);

  // The draw mode follows the template style as a button's kind does: a
  // push button is drawn by the control, a check box by the system look,
  // a radio button not at all.
  void PreSubclassWindow() override;
  int GetDrawMode() const { return m_drawMode; }

  void StartBlink();
  void StopBlink();
  // The caption font belongs to the owner; null draws with the window's font.
  void SetFont(const QFont* font);
  void SetText(const std::string& text) { SetWindowText(text); }

  bool IsBlinking() const { return m_blinking; }
  // The colour the caption shows now.
  COLORREF CurrentTextColor() const;
  // The two colours a blink alternates between and the ground under them:
  // a dark field like the preset name's, on which the white and the red
  // both read at more than 4.5:1.
  static constexpr COLORREF kSteadyColour = RGB(250, 250, 250);
  static constexpr COLORREF kAlertColour = RGB(255, 80, 80);
  static constexpr COLORREF kGround = RGB(0x16, 0x19, 0x1e);
  COLORREF GetBackground() const { return m_background; }

  void OnTimer(UINT id) override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage CaptionImage(const QString& caption) const;

  int m_drawMode = 0;
  COLORREF m_textColor = kSteadyColour;
  COLORREF m_blinkColor = kSteadyColour;
  COLORREF m_altBlinkColor = kAlertColour;
  COLORREF m_background = kGround;
  const QFont* m_font = nullptr;
  bool m_blinking = false;
  bool m_phase = false;
};
