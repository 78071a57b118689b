// One run of the reply parser on fuzzed input, as the libFuzzer target
// fuzz_parser and the parser's fuzz suite drive it. The input names the
// requests that go on the wire one after another and the device bytes that
// come back; the run checks that a reply stores nothing but what the request
// waiting for it asked for (a write, the connect test and microphone or
// effect reads store nothing at all) and that the receiver never leaves its
// buffer.
//
// Input: byte 0 settings (bit 0 the connect test is pending, bits 1-2 the
// link mode, bits 3-4 how the bytes arrive: TCP reads, USB reports, serial
// bytes or raw chunks), byte 1 the requests' progress and firmware-step
// shape, byte 2 the number of requests less one (low two bits), five bytes
// for each request (command: even a read, odd a write; preset; type; channel
// or sub-type; item or stored-preset flag), then the device's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct LinkFuzzRequest {
  bool read = true;
  BYTE preset = 0, type = 0, sub = 0, flag = 0;
};

class CLinkParserFuzzRun {
public:
  enum Delivery { TCP_READS = 0, USB_REPORTS = 1, SERIAL_BYTES = 2, RAW_CHUNKS = 3 };

  // Sets the globals the parser reports to (once per process).
  CLinkParserFuzzRun();

  // False when a reply stored something its request did not ask for, or
  // the receiver passed its buffer; Fault() says what.
  bool Run(const uint8_t* data, size_t size);
  const std::string& Fault() const { return m_fault; }
  // Requests answered by a reply during the last run.
  int Answered() const { return m_answered; }

  static std::vector<BYTE> Input(int settings, int shape, const std::vector<LinkFuzzRequest>& requests,
                                 const std::vector<BYTE>& deviceBytes);

private:
  std::string m_fault;
  int m_answered = 0;
};
