/*
 * Moves a channel's crossover item between record bytes and its cut pair: out through
 * CrossoverOfCuts, in through CrossoverRecord::FromBytes.
 */
#include "model/CutPairRecord.h"

#include "model/CutCrossover.h"
#include "model/DataDefine.h"
#include "model/Filter.h"

void StoreCutPair(const CFilter* highPass, const CFilter* lowPass, BYTE* item, BOOL bDisplayedFreqs) {
  if (highPass == nullptr || lowPass == nullptr) return;
  CrossoverOfCuts(highPass, lowPass, bDisplayedFreqs).ToBytes(item);
}

void LoadCutPair(CFilter* highPass, CFilter* lowPass, const BYTE* item) {
  if (highPass == nullptr || lowPass == nullptr) return;
  const CrossoverRecord x = CrossoverRecord::FromBytes(item);
  // With bEdit FALSE each setter leaves the stamp alone, and SetFreq sets shown and device
  // frequency together.
  highPass->SetFreq(x.wHighFreq, FALSE);
  highPass->SetCutType(x.byHighType, FALSE);
  highPass->SetSlope(x.byHighSlope, FALSE);
  // When the two frequencies still match, GlideDevFreq(0) only sets the stamp to 0.
  highPass->GlideDevFreq(0);
  lowPass->SetFreq(x.wLowFreq, FALSE);
  lowPass->SetCutType(x.byLowType, FALSE);
  lowPass->SetSlope(x.byLowSlope, FALSE);
  lowPass->GlideDevFreq(0);
}
