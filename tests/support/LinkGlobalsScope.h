// A link test's globals for its lifetime: loopback addresses only, every
// layer's globals at their start values, and the link timings and device
// address put back when the scope ends (the test may change both meanwhile).
// Declare it as a fixture's first member, so it goes after everything the
// test built.
#pragma once

#include <string>

#include "platform/LinkTimings.h"

class LinkGlobalsScope {
public:
  LinkGlobalsScope();
  ~LinkGlobalsScope();
  LinkGlobalsScope(const LinkGlobalsScope&) = delete;
  LinkGlobalsScope& operator=(const LinkGlobalsScope&) = delete;

private:
  LinkTimings m_savedTimings;
  std::string m_savedIp;
  int m_savedPort = 0;
};
