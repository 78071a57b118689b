// The output level lamp of the level/delay page: a 12-segment strip fed
// with the device's level byte (see CLampSegments), drawn again only when a
// segment changes.
#pragma once

#include "LampSegments.h"

#include "platform/qt/Window.h"

class CSLamp : public CWindow {
public:
  explicit CSLamp(QWidget* parent = nullptr, int id = 0);

  // Lays the segments out over the client area (after the window has its size).
  void RecalcLayout();
  void SetLevel(int flags);
  void Clear();

  const CLampSegments& Segments() const { return m_segments; }
  // Repaints asked for so far (tests count them).
  int Redraws() const { return m_redraws; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void Redraw();

  CLampSegments m_segments;
  int m_redraws = 0;
};
