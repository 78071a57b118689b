// The Q table of the model, as the numeric field's Q mode reads it.
#pragma once

#include "model/ValueTables.h"

#include <algorithm>

inline int QTableSize() { return Q_TABLE_SIZE; }
// The Q of a bandwidth code; codes outside the table take its nearest end.
inline double QTableEntry(int code) { return g_adQTable[std::clamp(code, 0, Q_TABLE_SIZE - 1)]; }
