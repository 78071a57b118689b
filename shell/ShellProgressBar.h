// A progress bar whose position other threads may set: the value lives in a
// thread-safe state and the window is only told to repaint (posted). A
// narrow stand-in with the gradient bar's operations until that control is
// available.
#pragma once

#include "link/ProgressState.h"
#include "platform/qt/Window.h"

#include <QColor>

class CShellProgressBar : public CWindow, public IProgressSink {
public:
  explicit CShellProgressBar(QWidget* parent = nullptr, int id = 0);

  void SetRange(int lower, int upper) override;
  // Clamps to the upper bound; callable from any thread.
  void SetPos(int pos) override;
  int GetPos() const override { return m_state.GetPos(); }
  int GetUpper() const override { return m_state.GetUpper(); }
  int GetLower() const { return m_state.GetLower(); }
  void SetBkColor(QColor colour);

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  CProgressState m_state;
  QColor m_background{0x80, 0x80, 0x80};
};
