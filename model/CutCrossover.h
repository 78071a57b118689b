// The crossover item every channel record carries, built from the channel's
// high-pass and low-pass filters.
#pragma once

#include "model/DataDefine.h"

class CFilter;

// The device's frequencies (the glide steps on the way) or, for files, the
// displayed ones. A channel without both cut filters gives an all-zero record.
CrossoverRecord CrossoverOfCuts(const CFilter* highPass, const CFilter* lowPass, BOOL bDisplayedFreqs);
