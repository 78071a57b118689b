// A progress bar as the link sees it. Implementations must be callable from
// any thread: the reply parser moves bars from the I/O thread.
#pragma once

class IProgressSink {
public:
  virtual ~IProgressSink() = default;
  virtual void SetRange(int lower, int upper) = 0;
  virtual void SetPos(int pos) = 0;
  virtual int GetPos() const = 0;
  virtual int GetUpper() const = 0;
};
