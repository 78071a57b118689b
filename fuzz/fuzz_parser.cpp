// libFuzzer target: requests on the wire and arbitrary device bytes through
// the reply parser's entry points (tests/support/LinkParserFuzz.h gives the
// input's form). Traps when a reply stores anything its request did not ask
// for, or the receiver leaves its buffer. The parser's fuzz suite writes
// seeds of every kind of reply.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "model/DataDefine.h"
#include "support/LinkParserFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool initialised = [] {
    InitDeviceData();
    return true;
  }();
  static CLinkParserFuzzRun run;
  (void)initialised;
  if (!run.Run(data, size)) {
    std::fprintf(stderr, "fuzz_parser: %s\n", run.Fault().c_str());
    __builtin_trap();
  }
  return 0;
}
