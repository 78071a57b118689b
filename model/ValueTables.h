// The two constant tables every EQ response and frequency edit uses.
#pragma once

constexpr int FREQ_TABLE_SIZE = 241;
constexpr int Q_TABLE_SIZE = 296;

// Frequency grid in Hz, about 1/24 octave per step from 19.7 Hz to 20 kHz.
extern const double g_adFreqTable[FREQ_TABLE_SIZE];
// Q shown for bandwidth codes 0-295 (0.05 to 3.00 octaves), falling.
extern const double g_adQTable[Q_TABLE_SIZE];
