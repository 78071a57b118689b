/*
 * Builds the simulated device, its TCP server and, on request, the HID side, then answers test
 * queries from the device's recorder. Requests copies recorded frames in order, optionally
 * filtered, and the Wait methods block on the recorder. HID work goes only through m_hidCleanup
 * and m_hidRelease, which stay empty until the HID source file sets them, so this file links
 * without HID code.
 */
#include "DevsimHarness.h"

#include <stdexcept>

CDevsimHarness::CDevsimHarness(const DevsimHarnessOptions& options) {
  // The state is set before any transport starts, so the first request already sees it. A zero
  // seed or an empty version keeps the defaults.
  m_device.ModifyState([&](CDevsimState& state) {
    if (options.seed != 0) state.SeedNonDefault(options.seed);
    if (!options.version.empty()) state.version = options.version;
  });
  m_device.SetNeedsFirmware(options.needsFirmware);
  m_tcp = std::make_unique<CDevsimTcpServer>(m_device);
  if (options.tcp) {
    std::string error;
    // Port 0 asks for an ephemeral port, which Port() reads back. A failed start throws, so the
    // test fails at construction.
    if (!m_tcp->Start(Host(), 0, false, error)) throw std::runtime_error("devsim: " + error);
  }
  if (options.hid) {
    InstallHidBackend();
    PlugHid();
  }
}

CDevsimHarness::~CDevsimHarness() {
  // The TCP server stops before the HID cleanup runs. The cleanup stays empty unless HidBackend()
  // was called.
  m_tcp->Stop();
  if (m_hidCleanup) m_hidCleanup();
}

int CDevsimHarness::Port() const { return m_tcp->Port(); }

std::vector<DevsimFrame> CDevsimHarness::Requests() const {
  std::vector<DevsimFrame> frames;
  for (const auto& record : m_device.Recorder().Frames()) frames.push_back(record.frame);
  return frames;
}

std::vector<DevsimFrame> CDevsimHarness::Requests(const DevsimMatch& match) const {
  std::vector<DevsimFrame> frames;
  for (const auto& record : m_device.Recorder().Frames())
    if (match.Matches(record.frame)) frames.push_back(record.frame);
  return frames;
}

bool CDevsimHarness::WaitForRequests(std::size_t count, int timeoutMs) const {
  return m_device.Recorder().WaitForFrameCount(count, timeoutMs);
}

bool CDevsimHarness::WaitForRequest(const DevsimMatch& match, std::size_t count, int timeoutMs) const {
  return m_device.Recorder().WaitUntil(
      [&](const std::vector<DevsimRecord>& frames) {
        // Counts over every recorded frame, including frames recorded before the call. With one
        // match already recorded, a count of 2 waits for one more.
        std::size_t seen = 0;
        for (const auto& record : frames)
          if (match.Matches(record.frame)) ++seen;
        return seen >= count;
      },
      timeoutMs);
}

bool CDevsimHarness::WaitForHeldReply(std::size_t count, int timeoutMs) const {
  return m_device.Recorder().WaitForEvent(DevsimEventKind::ReplyHeld, count, timeoutMs);
}

void CDevsimHarness::ReleaseHeldReplies() {
  m_tcp->ReleaseHeldReplies();
  if (m_hidRelease) m_hidRelease();
}

std::string CDevsimHarness::DescribeViolations() const {
  std::string text;
  for (const auto& violation : Violations()) {
    text += std::string(DevsimTransportName(violation.transport)) + ": " + DevsimViolationName(violation.kind) + ": " +
            violation.detail + "\n";
  }
  return text;
}
