// How a link address reaches the desktop's handler (the browser or the mail
// program). The program uses the desktop's URL handler; tests install their
// own opener that records instead of opening.
#pragma once

#include <string>

class CUrlOpener {
public:
  virtual ~CUrlOpener() = default;
  // True when the desktop took the address.
  virtual bool Open(const std::string& url) = 0;
};

// The opener in use: the desktop's unless another was installed (the caller
// keeps ownership; null restores the desktop's).
CUrlOpener& GetUrlOpener();
void SetUrlOpener(CUrlOpener* opener);
