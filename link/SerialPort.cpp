// The serial port link and its worker.
#include "link/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "protocol/SendData.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/ThreadName.h"
#include "platform/Trace.h"

// The record the worker writes and reads the reply for; WriteFrame stores it and the worker loads
// it at each pass and before each write, so a new record takes effect from the next pass.
std::atomic<CSendData*> g_pCurSendData{nullptr};
// WriteFrame resets this before handing over a record and ReadBytes sets it when the receiver
// reports a whole frame; ReadInput waits on it.
CEvent g_hSerialFrameDone{true};

namespace {

// Compared with the record's step command in WriteCurrent to pick the longer sleep after that
// write.
constexpr int APPLY_STEP = '6';
// Timeouts and resends give up past this count: OnReplyTimeout reports the link lost once a
// record's retry reaches 3, ResendOrLose once it passes 3.
constexpr int MAX_RETRY = 3;

// Maps a numeric baud rate to its termios constant, e.g. 57600 gives B57600; a rate not in the
// table, such as 14400, returns false and leaves `speed` unset.
bool ToSpeed(UINT baud, speed_t& speed) {
  static const struct {
    UINT baud;
    speed_t speed;
  } table[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},    {9600, B9600},
               {19200, B19200},   {38400, B38400},   {57600, B57600},  {115200, B115200},
               {230400, B230400}, {460800, B460800}, {921600, B921600}};
  for (const auto& entry : table) {
    if (entry.baud == baud) {
      speed = entry.speed;
      return true;
    }
  }
  return false;
}

// Data bits 5 to 8 map to CS5..CS8; anything else returns false and ApplySettings rejects the
// whole setting.
bool ToCharSize(UINT dataBits, tcflag_t& size) {
  switch (dataBits) {
    case 5: size = CS5; return true;
    case 6: size = CS6; return true;
    case 7: size = CS7; return true;
    case 8: size = CS8; return true;
    default: return false;
  }
}

// Device names only: a terminal under /dev, never a path that climbs out.
bool IsAcceptablePortName(const std::string& name) {
  // "/dev/ttyUSB0" passes; "/dev/../tmp/x" fails on the "..", and "ttyUSB0" fails for lacking the
  // prefix.
  return name.rfind("/dev/", 0) == 0 && name.find("..") == std::string::npos;
}

}  // namespace

CSerialPort::CSerialPort() {
  // The default reporter only traces; SetErrorReporter replaces it, e.g. to show a dialog.
  m_reportError = [](const std::string& caption, const std::string& text) {
    Trace(TraceLevel::Error, "serial", caption + ": " + text);
  };
  // The pipe lets Resume, RequestWrite and StopWorker break the worker's poll. If it cannot be
  // made both ends stay -1; WakeWorker and DrainWakePipe then do nothing and poll ignores the
  // negative descriptor, so the worker only sees events at its next timeout.
  if (pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    m_wakePipe[0] = m_wakePipe[1] = -1;
  }
}

CSerialPort::~CSerialPort() {
  // The worker is stopped and joined before the wake pipe is closed, since the worker polls the
  // pipe's read end.
  ClosePort();
  for (int& fd : m_wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

BOOL CSerialPort::InitPort(TargetHandle owner, const std::string& portName, UINT baud, char parity, UINT dataBits,
                           UINT stopBits, DWORD eventMask, UINT writeBufferSize) {
  // A running worker is joined first, so resetting the events below cannot race a pass that still
  // uses them.
  StopWorker();

  m_shutdown.Reset();
  m_write.Reset();
  m_resume.Reset();
  // Wake bytes left from an earlier session would otherwise make the first poll return at once.
  DrainWakePipe();
  m_pOwner = std::move(owner);
  m_strPortName = portName;
  m_dwEventMask = eventMask;
  m_writeBuffer.assign(writeBufferSize, 0);
  m_bStopped = 0;

  // The lock is taken only after StopWorker: the worker takes the same lock, and joining it while
  // holding the lock could wait forever.
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  ClosePortHandle();
  if (!IsAcceptablePortName(portName)) return FALSE;
  int fd = open(portName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FALSE;
  // Not shared: another program (or instance) holding the port keeps it.
  if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return FALSE;
  }
  ioctl(fd, TIOCEXCL);
  m_fd = fd;

  // The result is ignored on purpose of the contract in the header: a setting failure is reported
  // through ProcessErrorMessage, yet InitPort still returns TRUE with the port open.
  ApplySettings(baud, parity, dataBits, stopBits);
  // Drops whatever was queued in either direction before the new settings applied.
  tcflush(m_fd, TCIOFLUSH);
  return TRUE;
}

// Each setting only after the previous one succeeded; the first failure is
// shown and the port stays open with what was set.
BOOL CSerialPort::ApplySettings(UINT baud, char parity, UINT dataBits, UINT stopBits) {
  // Starts from the port's current attributes so flags not touched below keep their values.
  termios tio{};
  if (tcgetattr(m_fd, &tio) != 0) {
    ProcessErrorMessage("GetCommState()", errno);
    return FALSE;
  }
  speed_t speed;
  tcflag_t charSize;
  const bool parityKnown = parity == 'N' || parity == 'E' || parity == 'O';
  // Every value is checked before anything is written to `tio`, so one bad value leaves the port's
  // attributes as they were.
  if (!ToSpeed(baud, speed) || !ToCharSize(dataBits, charSize) || !parityKnown || (stopBits != 1 && stopBits != 2)) {
    ProcessErrorMessage("BuildCommDCB()", EINVAL);
    return FALSE;
  }
  // Raw mode: no break, parity-mark, stripping, CR/NL translation or software flow control on
  // input, no output processing, and no echo, line editing or signals.
  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // Parity 'E' then adds PARENB only, 'O' adds PARENB and PARODD, 'N' neither; two stop bits add
  // CSTOPB.
  tio.c_cflag |= CLOCAL | CREAD | charSize;
  if (parity != 'N') tio.c_cflag |= PARENB;
  if (parity == 'O') tio.c_cflag |= PARODD;
  if (stopBits == 2) tio.c_cflag |= CSTOPB;
  // With VMIN and VTIME at zero a read returns at once with what is queued, matching the
  // non-blocking descriptor.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  if (tcsetattr(m_fd, TCSANOW, &tio) != 0) {
    ProcessErrorMessage("SetCommState()", errno);
    return FALSE;
  }
  // RTS held on (no handshake). A pseudo-terminal has no modem lines.
  int rts = TIOCM_RTS;
  ioctl(m_fd, TIOCMBIS, &rts);
  return TRUE;
}

// The text is kept in m_strLastError for GetLastError as well as passed to the reporter; `err` is
// read through strerror, e.g. EINVAL for a rejected setting.
void CSerialPort::ProcessErrorMessage(const std::string& call, int err) {
  m_strLastError = "WARNING:  " + call + " Failed with the following error: \n" + std::strerror(err) +
                   "\nPort: " + m_strPortName + "\n";
  if (m_reportError) m_reportError("Application Error", m_strLastError);
}

// Refuses when the port is closed or a worker already exists, so a second call cannot start a
// second reader on the same descriptor.
BOOL CSerialPort::StartMonitoring() {
  if (m_fd < 0 || m_thread.joinable()) return FALSE;
  // Set before the thread exists so IsThreadAlive is already true on return; the catch clears it
  // when the thread cannot be created.
  m_bThreadAlive = 1;
  try {
    m_thread = std::thread([this] {
      NameThisThread("ktv-serial");
      CommThread();
    });
  } catch (const std::system_error&) {
    m_bThreadAlive = 0;
    return FALSE;
  }
  return TRUE;
}

BOOL CSerialPort::RestartMonitoring() {
  Resume();
  return TRUE;
}

BOOL CSerialPort::StopMonitoring() {
  // The worker finishes its current pass and then blocks on the shutdown/resume wait in CommThread
  // until Resume.
  m_resume.Reset();
  return TRUE;
}

void CSerialPort::Resume() {
  m_resume.Set();
  WakeWorker();
}

void CSerialPort::RequestWrite() {
  m_write.Set();
  WakeWorker();
}

void CSerialPort::StopWorker() {
  if (!m_thread.joinable()) return;
  // Resume is set as well so a worker blocked on the shutdown/resume wait wakes, and the pipe byte
  // breaks a poll in progress.
  m_shutdown.Set();
  m_resume.Set();
  WakeWorker();
  m_thread.join();
  m_bThreadAlive = 0;
}

BOOL CSerialPort::ClosePort() {
  // The worker is joined before the descriptor is closed so it never polls or reads a closed or
  // reused descriptor.
  StopWorker();
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  ClosePortHandle();
  return TRUE;
}

void CSerialPort::ClosePortHandle() {
  if (m_fd >= 0) {
    close(m_fd);
    m_fd = -1;
  }
}

void CSerialPort::WakeWorker() {
  if (m_wakePipe[1] >= 0) {
    const char one = 1;
    // The pipe is non-blocking: when it is full the write fails and is ignored, and the bytes
    // already queued still wake poll.
    [[maybe_unused]] ssize_t n = write(m_wakePipe[1], &one, 1);
  }
}

void CSerialPort::DrainWakePipe() {
  char buffer[64];
  // Reads until the non-blocking pipe reports no more data, emptying it in 64-byte chunks.
  while (m_wakePipe[0] >= 0 && read(m_wakePipe[0], buffer, sizeof(buffer)) > 0) {
  }
}

void CSerialPort::SleepUnlessShutdown(int ms) {
  // Waiting on the shutdown event instead of sleeping lets StopWorker end a long sleep at once.
  if (ms > 0) m_shutdown.Wait(static_cast<DWORD>(ms));
}

CSerialPort::Wake CSerialPort::WaitPortOrEvent(int timeoutMs) {
  // A shutdown outranks a write request: 1 means shutdown, 2 write, 0 nothing pending.
  const auto pending = [this]() -> int {
    if (m_shutdown.IsSet()) return 1;
    if (m_write.IsSet()) return 2;
    return 0;
  };
  for (;;) {
    if (int p = pending()) return p == 1 ? Wake::Shutdown : Wake::Write;
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
    // Waits on the port and the wake pipe together; a negative timeout, as with poll, waits
    // without limit.
    int n = poll(fds, 2, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    // The pipe is drained before the events are checked again, so a wake that arrives after the
    // check still leaves a byte for the next poll.
    DrainWakePipe();
    if (int p = pending()) return p == 1 ? Wake::Shutdown : Wake::Write;
    if (n > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) return Wake::Input;
    if (n == 0) return Wake::Timeout;
    // Only the wake pipe spoke (a resume): look again without losing the wait.
  }
}

void CSerialPort::CommThread() {
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Input and output queued before the worker starts are dropped.
    if (m_fd >= 0) tcflush(m_fd, TCIOFLUSH);
  }
  m_bStopped = 0;
  for (;;) {
    // After ReportLost the worker does nothing more than wait for StopWorker's shutdown.
    if (m_bStopped) {
      m_shutdown.Wait();
      break;
    }
    CSendData* record = g_pCurSendData.load();
    if (record) {
      CommPass(record);
      if (m_shutdown.IsSet()) break;
    } else {
      // Nothing to send: only a shutdown matters; keep the pass from spinning.
      if (m_shutdown.Wait(static_cast<DWORD>(GetLinkTimings().passSleepMs))) break;
    }
    if (m_bStopped) continue;
    // Holds the worker between passes until Resume or shutdown; ReadBytes resets resume after a
    // whole frame, so the worker then waits for the next WriteFrame.
    WaitForMultipleEvents({&m_shutdown, &m_resume}, INFINITE);
  }
  m_bThreadAlive = 0;
}

void CSerialPort::CommPass(CSendData* record) {
  const LinkTimings& t = GetLinkTimings();
  // Three waits for a reply: the updating one while g_bUpdating is set, the batch one when the
  // record notifies a step or ends a batch in the current link mode, and the plain one otherwise.
  int waitMs = t.serialWaitMs;
  if (g_bUpdating.load()) {
    waitMs = t.serialWaitUpdatingMs;
  } else if (record->IsStepNotify(g_nLinkMode) || record->IsLastInBatch(g_nLinkMode)) {
    waitMs = t.serialWaitBatchMs;
  }
  switch (WaitPortOrEvent(waitMs)) {
    case Wake::Shutdown: return;
    // A requested write comes before any reply handling; WriteCurrent clears the request itself.
    case Wake::Write: WriteCurrent(); return;
    case Wake::Input:
      if (g_abyLinkStatus[LINK_STATUS_REPLY_AWAITED]) {
        ReadBytes();
      } else {
        // Nobody waits for these bytes; a stale reply must not meet the next request.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        tcflush(m_fd, TCIFLUSH);
      }
      SleepUnlessShutdown(t.passSleepMs);
      return;
    case Wake::Timeout: OnReplyTimeout(record); return;
  }
}

// With a reply awaited, a timeout at retry 1 moves to 2 and writes the record again, at retry 2
// moves to 3 and reads once more after a short sleep, and at retry 3 reports the link lost. With
// no reply awaited a record still at retry 0 is written once and set to 1.
void CSerialPort::OnReplyTimeout(CSendData* record) {
  if (g_abyLinkStatus[LINK_STATUS_REPLY_AWAITED]) {
    const int retry = record->GetRetry();
    if (retry >= MAX_RETRY) {
      ReportLost();
      return;
    }
    record->SetRetry(retry + 1);
    if (retry + 1 == 2) {
      if (m_pReceiver) m_pReceiver->ResetReceiver();
      WriteCurrent();
    } else {
      SleepUnlessShutdown(GetLinkTimings().serialReadRetrySleepMs);
      ReadBytes();
    }
  } else if (record->GetRetry() == 0) {
    WriteCurrent();
    record->SetRetry(1);
  }
}

// Loops until every byte is out: partial writes continue from where they stopped, EINTR retries,
// EAGAIN waits up to serialIoTimeoutMs for the port to take more; a write of zero bytes, any other
// error or that wait running out returns false.
bool CSerialPort::WriteAll(const BYTE* data, int length) {
  int written = 0;
  while (written < length) {
    ssize_t n = write(m_fd, data + written, static_cast<size_t>(length - written));
    if (n > 0) {
      written += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd fd{m_fd, POLLOUT, 0};
      if (poll(&fd, 1, GetLinkTimings().serialIoTimeoutMs) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

void CSerialPort::WriteCurrent() {
  // Cleared before the write so a RequestWrite made while writing sets it again and is not lost.
  m_write.Reset();
  CSendData* record = g_pCurSendData.load();
  if (!record) return;
  bool ok;
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_fd < 0) {
      ok = false;
    } else {
      tcflush(m_fd, TCIOFLUSH);  // a stale reply must not answer this request
      // The receiver learns the request before its bytes go out, so no reply byte can reach it
      // before it knows what it answers.
      if (m_pReceiver) m_pReceiver->OnRequestWritten(*record);
      ok = WriteAll(record->GetBuffer(), record->GetLength());
    }
  }
  if (!ok) {
    ReportLost();
    return;
  }
  // Only a completed write marks a reply as awaited; CommPass then passes input to ReadBytes
  // instead of flushing it.
  g_abyLinkStatus[LINK_STATUS_REPLY_AWAITED] = 1;
  const LinkTimings& t = GetLinkTimings();
  // The device applies a firmware image after step '6' and is deaf meanwhile.
  SleepUnlessShutdown(record->GetStepCmd() == APPLY_STEP ? t.serialApplyStepSleepMs : t.serialWriteSleepMs);
}

// A closed port or a failed FIONREAD counts as zero bytes queued.
int CSerialPort::ReadyByteCount() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  int queued = 0;
  if (m_fd < 0 || ioctl(m_fd, FIONREAD, &queued) != 0) return 0;
  return queued;
}

// Asks the worker to write the record again without raising its retry; past MAX_RETRY the link is
// reported lost instead.
void CSerialPort::ResendOrLose(CSendData* record) {
  if (record->GetRetry() <= MAX_RETRY) {
    RequestWrite();
  } else {
    ReportLost();
  }
}

void CSerialPort::CountEmptyPoll(CSendData* record) {
  // The count is kept across calls in two status bytes, low and high: LO 0xFF with HI 0x01 reads
  // 511, becomes 512, and is stored back as LO 0x00, HI 0x02. Reaching serialEmptyPollLimit resets
  // it to zero and resends the record.
  int count = g_abyLinkStatus[LINK_STATUS_EMPTY_POLLS_LO] | (g_abyLinkStatus[LINK_STATUS_EMPTY_POLLS_HI] << 8);
  ++count;
  if (count >= GetLinkTimings().serialEmptyPollLimit) {
    count = 0;
    ResendOrLose(record);
  }
  g_abyLinkStatus[LINK_STATUS_EMPTY_POLLS_LO] = static_cast<BYTE>(count & 0xFF);
  g_abyLinkStatus[LINK_STATUS_EMPTY_POLLS_HI] = static_cast<BYTE>((count >> 8) & 0xFF);
}

void CSerialPort::ReadBytes() {
  for (;;) {
    CSendData* record = g_pCurSendData.load();
    if (ReadyByteCount() <= 0) {
      if (record) CountEmptyPoll(record);
      return;
    }
    // Any received byte ends a run of empty polls.
    g_abyLinkStatus[LINK_STATUS_EMPTY_POLLS_LO] = 0;
    g_abyLinkStatus[LINK_STATUS_EMPTY_POLLS_HI] = 0;

    BYTE byte = 0;
    ssize_t n;
    {
      std::lock_guard<std::recursive_mutex> guard(m_lock);
      // One byte per read so the receiver sees each byte and the loop can stop exactly at a
      // frame's end, leaving later bytes queued.
      n = m_fd >= 0 ? read(m_fd, &byte, 1) : -1;
    }
    if (n != 1) {
      // EAGAIN or EINTR reads again; end of input, a closed port or any other error reports the
      // link lost.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      ReportLost();
      return;
    }
    if (m_pReceiver && m_pReceiver->OnSerialByte(byte)) {
      // The frame is done: the worker waits at the shutdown/resume wait until the next Resume, and
      // ReadInput's wait ends.
      m_resume.Reset();
      g_hSerialFrameDone.Set();
      return;
    }
    // A completed frame marked bad drops the receiver's partial state and asks for the record
    // again.
    if (g_abyLinkStatus[LINK_STATUS_FRAME_COMPLETE] && g_abyLinkStatus[LINK_STATUS_BAD_FRAME]) {
      if (m_pReceiver) m_pReceiver->ResetReceiver();
      g_abyLinkStatus[LINK_STATUS_FRAME_COMPLETE] = 0;
      if (record) ResendOrLose(record);
      return;
    }
  }
}

void CSerialPort::ReportLost() {
  // Setting the stop flag makes CommThread only wait for shutdown from its next loop on.
  m_bStopped = 1;
  // WM_LINK_LOST goes to the owner given to InitPort, or to the main view when none was given;
  // lParam tells it came from the serial link.
  PostMessage(m_pOwner ? m_pOwner : g_pMainView.Get(), WM_LINK_LOST, 0, LINK_LOST_SERIAL);
}

// ---- The link's transport -------------------------------------------------------

int CSerialPort::Mode() const { return LINK_MODE_COM; }

LinkError CSerialPort::OpenLink() {
  // Fixed settings: 57600 baud, no parity, 8 data bits, 1 stop bit, a 512-byte write buffer and no
  // owner, so a lost link is posted to the main view.
  if (!InitPort(nullptr, g_strComPort, 57600, 'N', 8, 1, EV_RXCHAR | EV_CTS, 512)) {
    m_lastLinkError = LinkError::NotOpen;
    return LinkError::NotOpen;
  }
  if (!StartMonitoring()) {
    // A port whose worker cannot start is closed again so the next OpenLink starts from a closed
    // port.
    ClosePort();
    m_lastLinkError = LinkError::Failed;
    return LinkError::Failed;
  }
  m_lastLinkError = LinkError::None;
  return LinkError::None;
}

LinkError CSerialPort::WriteFrame(CSendData& record) {
  if (!IsOpen()) {
    m_lastLinkError = LinkError::NotOpen;
    return LinkError::NotOpen;
  }
  // Reset before the record is handed over, so ReadInput cannot take the previous frame's
  // completion for this one.
  g_hSerialFrameDone.Reset();
  g_pCurSendData = &record;
  // Resume lets a worker held between passes go on; RequestWrite then makes its next wait return
  // Write at once.
  Resume();
  RequestWrite();
  m_lastLinkError = LinkError::None;
  return LinkError::None;
}

// The worker flushes the port's input before each write as well.
void CSerialPort::DiscardInput() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_fd >= 0) tcflush(m_fd, TCIFLUSH);
}

LinkError CSerialPort::ReadInput(BYTE* /*buffer*/, int /*capacity*/, int timeoutMs, int& count) {
  // The buffer and capacity are unused; a negative timeout is treated as zero, so the call only
  // checks whether the frame is already done.
  count = 0;  // the worker hands the reply to the parser itself
  const LinkError error =
      g_hSerialFrameDone.Wait(static_cast<DWORD>(std::max(timeoutMs, 0))) ? LinkError::None : LinkError::Timeout;
  m_lastLinkError = error;
  return error;
}
