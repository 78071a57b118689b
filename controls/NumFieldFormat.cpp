/*
 * Wires a field from its format: buddy, then any nonzero scale with offset, mode, range, and any
 * positive text limit.
 */
#include "controls/NumFieldFormat.h"

#include "controls/NumEdit.h"
#include "controls/NumSpin.h"

void SetUpNumField(CNumEdit& edit, CNumSpin& spin, const NumFieldFormat& format) {
  spin.SetBuddy(&edit);
  if (format.scale != 0.0) {
    edit.SetScale(format.scale);
    edit.SetOffset(format.offset);
  }
  edit.SetMode(format.mode, format.unit);
  spin.SetRange(format.min, format.max);
  if (format.textLimit > 0) edit.LimitText(format.textLimit);
}
