// The program's progress bar: a colour gradient from a start colour to an
// end colour, revealed up to the position, with an optional percentage
// text. Range, step and position live in a CPostedProgress that other
// threads (the I/O thread during transfers and firmware updates) may move:
// they store atomically and post PBM_SETPOS, and the bar repaints when the
// post arrives on the UI thread. A thread may keep the state (GetState)
// beyond the window's life: its posts then go nowhere.
#pragma once

#include "platform/PostedProgress.h"
#include "platform/qt/Window.h"

#include <QColor>

#include <memory>
#include <string>

// Progress bar style: the bar runs from top to bottom.
constexpr UINT PBS_VERTICAL = 0x04;

class CGradientProgressCtrl : public CWindow {
public:
  explicit CGradientProgressCtrl(QWidget* parent = nullptr, int id = 0);

  // ---- Any thread -------------------------------------------------------------
  void SetRange(int lower, int upper);
  BOOL SetPos(int pos);
  int GetPos() const { return m_state->GetPos(); }
  int GetLower() const { return m_state->GetLower(); }
  int GetUpper() const { return m_state->GetUpper(); }
  int SetStep(int step) { return m_state->SetStep(step); }
  int StepIt() { return m_state->StepIt(); }
  std::shared_ptr<CPostedProgress> GetState() const { return m_state; }

  // ---- UI thread ----------------------------------------------------------------
  void SetStartColor(COLORREF c) { m_start = c; }
  void SetEndColor(COLORREF c) { m_end = c; }
  void SetBkColor(COLORREF c);
  void SetTextColor(COLORREF c) { m_text = c; }
  COLORREF GetStartColor() const { return m_start; }
  COLORREF GetEndColor() const { return m_end; }
  COLORREF GetBkColor() const { return m_background; }
  // No repaint: the next one shows it.
  void ShowPercent(BOOL on) { m_showPercent = on != FALSE; }

  // The percentage text for a position, empty when the bar shows none.
  std::string PercentText() const;
  // Repaints asked for by posted notices (tests count them).
  int NoticeRepaints() const { return m_noticeRepaints; }

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void PaintGradient(QPainter& painter, int filled);
  bool IsVertical() const { return (GetStyle() & PBS_VERTICAL) != 0; }

  std::shared_ptr<CPostedProgress> m_state;
  COLORREF m_start;
  COLORREF m_end;
  COLORREF m_background;
  COLORREF m_text;
  bool m_showPercent = false;
  int m_noticeRepaints = 0;
};
