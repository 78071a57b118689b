/*
 * Copies frequency, cut type and slope of a channel's high-pass and low-pass into one crossover
 * record, taking either the device or the displayed frequencies.
 */
#include "model/CutCrossover.h"

#include "model/Filter.h"

CrossoverRecord CrossoverOfCuts(const CFilter* highPass, const CFilter* lowPass, BOOL bDisplayedFreqs) {
  CrossoverRecord x;
  // Either filter missing returns the default-constructed record.
  if (highPass == nullptr || lowPass == nullptr) return x;
  x.wHighFreq = static_cast<WORD>(bDisplayedFreqs ? highPass->GetFreq() : highPass->GetDevFreq());
  x.byHighType = static_cast<BYTE>(highPass->GetCutType());
  x.byHighSlope = static_cast<BYTE>(highPass->GetSlope());
  x.wLowFreq = static_cast<WORD>(bDisplayedFreqs ? lowPass->GetFreq() : lowPass->GetDevFreq());
  x.byLowType = static_cast<BYTE>(lowPass->GetCutType());
  x.byLowSlope = static_cast<BYTE>(lowPass->GetSlope());
  return x;
}
