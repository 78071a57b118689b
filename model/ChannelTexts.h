// Parameter-table texts the music and microphone inputs (and the outputs'
// polarity) show the same way.
#pragma once

#include <string>

std::string OnOffText(int on);
// 1 dB steps from -120 dBu; code 0 switches the gate off.
std::string NoiseGateText(int code);
std::string PolarityText(int inverted);
// 0.1 ms steps below 100, then 10 ms plus whole ms.
std::string InputDelayText(int code);
std::string ExtraText(int value);
