// How a numeric field shows its code, and the range its hidden spin steps
// through. Pages and dialogs describe their fields with it in tables and set
// each up with SetUpNumField, so every field is wired in the same order.
#pragma once

class CNumEdit;
class CNumSpin;

struct NumFieldFormat {
  int mode;  // the field's display mode (CNumValue)
  int min;   // the spin's range of codes
  int max;
  double scale = 0.0;  // 0: the mode's own scale and offset
  double offset = 0.0;
  const char* unit = "";
  int textLimit = 0;  // 0: no limit on typing
};

// Binds the field to its spin and sets its display. The mode comes before
// the spin's range, so the spin steps by the kind of value the field shows
// (the ratio in coarse steps, frequencies along the grid).
void SetUpNumField(CNumEdit& edit, CNumSpin& spin, const NumFieldFormat& format);
