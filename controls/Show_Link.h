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

  void OnTimer(UINT id) override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage CaptionImage(const QString& caption) const;

  int m_drawMode = 0;
  COLORREF m_textColor = RGB(250, 250, 250);
  COLORREF m_blinkColor = RGB(250, 250, 250);
  COLORREF m_altBlinkColor = RGB(255, 0, 0);
  COLORREF m_background = RGB(73, 72, 72);
  const QFont* m_font = nullptr;
  bool m_blinking = false;
  bool m_phase = false;
};
