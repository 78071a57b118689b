// The program's one trace: what goes wrong or happens below the windows
// (a refused address, a lost link and why, a port that would not open) as
// one line each, "ktv <level> <area>: <text>", on stderr. KTV_TRACE chooses
// how much: "error", "warning" (the default), "info" or "debug". Tests and
// the shell may replace the sink; every call is thread-safe.
#pragma once

#include <functional>
#include <string>

enum class TraceLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

const char* TraceLevelName(TraceLevel level);

// Writes the line when `level` is enabled.
void Trace(TraceLevel level, const std::string& area, const std::string& text);
bool TraceEnabled(TraceLevel level);

// Receives every enabled line instead of stderr (on the tracing thread, with
// no lock held); an empty sink restores stderr.
using TraceSink = std::function<void(TraceLevel level, const std::string& area, const std::string& text)>;
void SetTraceSink(TraceSink sink);
// The most detailed level written (read from KTV_TRACE on first use).
void SetTraceLevel(TraceLevel level);
TraceLevel GetTraceLevel();
// The level a KTV_TRACE value names; `fallback` for anything else.
TraceLevel ParseTraceLevel(const char* text, TraceLevel fallback);
