/*
 * Saves the link timings and device address, then forces loopback-only addresses and resets every
 * layer's globals; the destructor puts both back and resets again.
 */
#include "LinkGlobalsScope.h"

#include <cstdlib>

#include "link/Net_Socket.h"
#include "support/LinkTestUtil.h"

LinkGlobalsScope::LinkGlobalsScope()
    : m_savedTimings(GetLinkTimings()), m_savedIp(GetDeviceIP()), m_savedPort(GetDevicePort()) {
  setenv("KTV_LOOPBACK_ONLY", "1", 1);
  LinkResetGlobals();
}

LinkGlobalsScope::~LinkGlobalsScope() {
  GetLinkTimings() = m_savedTimings;
  SetDeviceAddress(m_savedIp, m_savedPort);
  LinkResetGlobals();
}
