// The view's blinking connection status text (2776): while blinking, timer
// 1000 toggles the text colour every 1001 ms. A narrow stand-in with the
// blinking status control's operations until that control is available.
#pragma once

#include "platform/qt/Window.h"

#include <QColor>
#include <QFont>

class CShellLinkText : public CWindow {
public:
  static constexpr UINT TIMER_BLINK = 1000;
  static constexpr int BLINK_MS = 1001;

  explicit CShellLinkText(QWidget* parent = nullptr, int id = 0);

  void StartBlink();
  void StopBlink();
  bool IsBlinking() const { return IsTimerRunning(TIMER_BLINK); }
  void SetFont(const QFont& font);
  void SetText(const std::string& text) { SetWindowText(text); }
  // The colour the text shows now (it alternates while blinking).
  QColor TextColor() const;

  void OnTimer(UINT id) override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool m_bAlternate = false;
};
