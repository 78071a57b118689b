// The link's time-outs and pauses shrunk for tests, one set for every suite
// that runs the link against the simulator: waits short enough that a run
// takes milliseconds. A case that needs one value otherwise sets it after.
#pragma once

#include "platform/LinkTimings.h"

// Short reply bounds too: for the suites that make the device fall silent
// and wait for the link to give up on it.
LinkTimings ShrunkLinkTimings();

// ShrunkLinkTimings with the bounds on a device's reply a minute long: the
// program never gives up on a simulator that is only starved of the CPU on a
// loaded machine, and a device that really stopped answering still shows as a
// lost link inside a test's two-minute wait. For the suites that drive the
// program against a device that answers.
LinkTimings PatientLinkTimings();
