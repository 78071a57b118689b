// The preset image a device holds when it leaves the factory: every EQ band
// flat at its factory frequency, the cut filters open, each output with its
// factory speaker role, name and crossover, the channel names, and an empty
// working-preset name. A fresh device holds it as its working preset and in
// every stored preset.
#pragma once

#include "DevsimFrame.h"
#include "DevsimState.h"

DevsimImage DevsimFactoryImage();
