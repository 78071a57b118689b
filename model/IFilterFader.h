// The gain fader a page links to an EQ element. A drag of the element on the
// EQ graph moves it, so the fader and the graph always show the same value.
// Implemented by the fader control; the element does not own it.
#pragma once

class IFilterFader {
public:
  virtual ~IFilterFader() = default;
  // Moves the thumb to a frequency in Hz (faders that show a frequency).
  virtual void SetFreq(int hz) = 0;
  // Moves the thumb to a device code (a band's gain code 0-400).
  virtual void SetValue(int code) = 0;
};
