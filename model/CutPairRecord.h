// The crossover item of a channel with one high-pass and one low-pass:
// written from the pair, or loaded into it. Missing filters leave both the
// item and the channel untouched.
#pragma once

#include "platform/WinTypes.h"

class CFilter;

void StoreCutPair(const CFilter* highPass, const CFilter* lowPass, BYTE* item, BOOL bDisplayedFreqs);
// Loads quietly (no change stamps) and settles the device frequencies.
void LoadCutPair(CFilter* highPass, CFilter* lowPass, const BYTE* item);
