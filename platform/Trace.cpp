/*
 * Keeps one process-wide trace behind a single mutex: the sink, the level, and whether that level
 * has been set yet. Unless SetTraceLevel comes first, the level is read from KTV_TRACE on first
 * use. Trace copies the sink under the lock and calls it after releasing the lock, so a sink may
 * itself call these functions.
 */
#include "platform/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_traceLock;
TraceSink g_traceSink;
bool g_levelRead = false;
TraceLevel g_traceLevel = TraceLevel::Warning;

// Must be called with g_traceLock held.
TraceLevel LevelLocked() {
  if (!g_levelRead) {
    g_traceLevel = ParseTraceLevel(std::getenv("KTV_TRACE"), TraceLevel::Warning);
    g_levelRead = true;
  }
  return g_traceLevel;
}

}  // namespace

const char* TraceLevelName(TraceLevel level) {
  switch (level) {
    case TraceLevel::Error: return "error";
    case TraceLevel::Warning: return "warning";
    case TraceLevel::Info: return "info";
    case TraceLevel::Debug: return "debug";
  }
  return "?";
}

TraceLevel ParseTraceLevel(const char* text, TraceLevel fallback) {
  if (!text) return fallback;
  for (TraceLevel level : {TraceLevel::Error, TraceLevel::Warning, TraceLevel::Info, TraceLevel::Debug}) {
    // The match is exact and case-sensitive: "Debug" or " info" gives the fallback.
    if (std::strcmp(text, TraceLevelName(level)) == 0) return level;
  }
  return fallback;
}

bool TraceEnabled(TraceLevel level) {
  std::lock_guard<std::mutex> lock(g_traceLock);
  // Lower values are more severe. At Warning, Error (0) and Warning (1) pass, and Info (2) does
  // not.
  return level <= LevelLocked();
}

void Trace(TraceLevel level, const std::string& area, const std::string& text) {
  TraceSink sink;
  {
    std::lock_guard<std::mutex> lock(g_traceLock);
    if (level > LevelLocked()) return;
    sink = g_traceSink;
  }
  if (sink) {
    sink(level, area, text);
    return;
  }
  // One write per line, so lines of several threads never mix.
  const std::string line = std::string("ktv ") + TraceLevelName(level) + " " + area + ": " + text + "\n";
  // Without a sink, the line goes to stderr.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void SetTraceSink(TraceSink sink) {
  std::lock_guard<std::mutex> lock(g_traceLock);
  g_traceSink = std::move(sink);
}

void SetTraceLevel(TraceLevel level) {
  std::lock_guard<std::mutex> lock(g_traceLock);
  g_traceLevel = level;
  g_levelRead = true;
}

TraceLevel GetTraceLevel() {
  std::lock_guard<std::mutex> lock(g_traceLock);
  return LevelLocked();
}
