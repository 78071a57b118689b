// A status line as the link sees it (the update dialog's step text).
// Implementations must be callable from any thread.
#pragma once

#include <string>

class IStatusTextSink {
public:
  virtual ~IStatusTextSink() = default;
  virtual void SetText(const std::string& utf8) = 0;
};
