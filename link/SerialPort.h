// The COM-port transport: opens a serial device (57600 8N1, RTS on by
// default), runs a worker that writes the current send record whole, feeds
// the reply to the parser one byte at a time, resends after silences and
// reports a lost link with WM_LINK_LOST (lParam 3).
//
// How a driver uses it: put the record in g_pCurSendData, set the resume
// event (Resume) and, to write at once, the write event (RequestWrite). When
// the reply frame is complete the worker sets g_hSerialFrameDone, resets the
// resume event and waits for the next Resume.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Event.h"
#include "platform/TargetHandle.h"
#include "platform/WinTypes.h"

#include "link/LinkTransport.h"

class CSendData;

// Comm events the worker watches (only received characters matter here).
constexpr DWORD EV_RXCHAR = 0x0001;
constexpr DWORD EV_CTS = 0x0008;
constexpr DWORD EV_DSR = 0x0010;

// lParam of WM_LINK_LOST from the serial worker.
constexpr LPARAM LINK_LOST_SERIAL = 3;

// Link-status bytes the serial reader uses besides the parser's.
constexpr int LINK_STATUS_REPLY_AWAITED = 0;
constexpr int LINK_STATUS_EMPTY_POLLS_LO = 12;
constexpr int LINK_STATUS_EMPTY_POLLS_HI = 13;

// The record the serial worker writes, and the signal that its reply is in.
extern std::atomic<CSendData*> g_pCurSendData;
extern CEvent g_hSerialFrameDone;

// Where received bytes go: the command object's serial entry.
class ISerialReceiver {
public:
  virtual ~ISerialReceiver() = default;
  // Nonzero when the byte completed a frame that was handled.
  virtual int OnSerialByte(BYTE byte) = 0;
  virtual void ResetReceiver() = 0;
  // `request` has just been written: the replies that follow answer it.
  virtual void OnRequestWritten(const CSendData& /*request*/) {}
};

// The serial link of the view's transports (ILinkTransport): OpenLink opens
// g_strComPort at 57600 8N1 and starts the worker; WriteFrame hands the
// record to the worker; ReadInput waits for the worker's "reply complete".
class CSerialPort : public ILinkTransport {
public:
  // Shows a port-setting failure: caption and text. Defaults to the trace.
  using ErrorReporter = std::function<void(const std::string& caption, const std::string& text)>;

  CSerialPort();
  ~CSerialPort();
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // Opens `portName` (a /dev path of a terminal). `owner` hears WM_LINK_LOST;
  // null sends it to g_pMainView. Port-setting failures are shown and the
  // port stays open with what succeeded; FALSE when the port cannot be opened.
  BOOL InitPort(TargetHandle owner, const std::string& portName, UINT baud = 57600, char parity = 'N',
                UINT dataBits = 8, UINT stopBits = 1, DWORD eventMask = EV_RXCHAR | EV_CTS, UINT writeBufferSize = 512);
  BOOL StartMonitoring();
  BOOL RestartMonitoring();  // lets a held worker go on (Resume)
  BOOL StopMonitoring();     // holds the worker at its next pass
  BOOL ClosePort();

  void SetReceiver(ISerialReceiver* receiver) { m_pReceiver = receiver; }
  void SetErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }

  // Driver side.
  void Resume();
  void RequestWrite();

  // The worker's steps, public so a driver (and tests) can run them.
  void WriteCurrent();
  void ReadBytes();
  void ReportLost();

  BOOL IsOpen() const override { return m_fd >= 0; }
  BOOL IsThreadAlive() const { return m_bThreadAlive.load(); }
  BOOL IsStopped() const { return m_bStopped.load(); }
  BOOL IsWriteRequested() const { return m_write.IsSet(); }
  const std::string& GetPortName() const { return m_strPortName; }
  const std::string& GetLastError() const { return m_strLastError; }

  // ---- The link's transport.
  int Mode() const override;
  const char* Name() const override { return "serial"; }
  LinkError OpenLink() override;
  void CloseLink() override { ClosePort(); }
  LinkError WriteFrame(CSendData& record) override;
  LinkError ReadInput(BYTE* buffer, int capacity, int timeoutMs, int& count) override;
  void DiscardInput() override;
  void Abort() override {}  // the worker ends with ClosePort
  LinkError LastError() const override { return m_lastLinkError.load(); }

private:
  enum class Wake { Shutdown, Write, Input, Timeout };

  void CommThread();
  void CommPass(CSendData* record);
  void OnReplyTimeout(CSendData* record);
  void ProcessErrorMessage(const std::string& call, int err);
  BOOL ApplySettings(UINT baud, char parity, UINT dataBits, UINT stopBits);
  Wake WaitPortOrEvent(int timeoutMs);
  void WakeWorker();
  void DrainWakePipe();
  void SleepUnlessShutdown(int ms);
  bool WriteAll(const BYTE* data, int length);
  void ClosePortHandle();
  void StopWorker();
  int ReadyByteCount();
  void CountEmptyPoll(CSendData* record);
  void ResendOrLose(CSendData* record);

  std::atomic<int> m_bStopped{0};
  std::atomic<int> m_bThreadAlive{0};
  std::thread m_thread;
  std::recursive_mutex m_lock;  // serialises the port calls
  CEvent m_shutdown{true};
  CEvent m_write{true};
  CEvent m_resume{true};
  int m_wakePipe[2] = {-1, -1};
  int m_fd = -1;
  TargetHandle m_pOwner;
  std::string m_strPortName;
  std::vector<BYTE> m_writeBuffer;
  DWORD m_dwEventMask = 0;
  ISerialReceiver* m_pReceiver = nullptr;
  ErrorReporter m_reportError;
  std::string m_strLastError;
  std::atomic<LinkError> m_lastLinkError{LinkError::None};
};
