// The coloured header's title cells: a top-to-bottom gradient that starts
// at a colour and darkens every component by the step on each line, never
// below 0.
#pragma once

#include <QColor>

class CHeaderGradient {
public:
  CHeaderGradient(int red = 180, int green = 179, int blue = 179, int step = 3)
      : m_red(red), m_green(green), m_blue(blue), m_step(step) {}

  // The colour of the line `line` lines below the cell's top.
  QColor LineColour(int line) const;
  int Red() const { return m_red; }
  int Green() const { return m_green; }
  int Blue() const { return m_blue; }
  int Step() const { return m_step; }

private:
  int m_red;
  int m_green;
  int m_blue;
  int m_step;
};
