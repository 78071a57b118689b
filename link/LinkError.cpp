// The reasons a link fails, by name.
#include "link/LinkError.h"
#include "model/LangText.h"

namespace {

// One row per LinkError, holding the short trace name and the reason text in each language. The
// None row has empty texts.
struct ErrorTexts {
  LinkError error;
  const char* name;
  const char* chinese;
  const char* english;
};

const ErrorTexts kTexts[] = {
    {LinkError::None, "none", "", ""},
    {LinkError::NotOpen, "not open", "未连接", "Not connected"},
    {LinkError::Timeout, "time-out", "设备无应答", "The device does not answer"},
    {LinkError::ConnectRefused, "connection refused", "连接被拒绝", "Connection refused"},
    {LinkError::ConnectTimeout, "connect time-out", "连接超时", "Connection timed out"},
    {LinkError::Unreachable, "unreachable", "无法访问设备", "The device cannot be reached"},
    {LinkError::ResetByPeer, "reset by peer", "设备断开了连接", "The device closed the connection"},
    {LinkError::DeviceGone, "device gone", "设备已拔出", "The device was removed"},
    {LinkError::InUse, "in use", "设备正被另一程序使用", "The device is in use by another program"},
    {LinkError::Refused, "refused", "设备拒绝了请求", "The device refused the request"},
    {LinkError::Cancelled, "cancelled", "连接已关闭", "The connection was closed"},
    {LinkError::Failed, "failed", "连接错误", "Link error"},
};

// Scans the rows in order and returns the first whose error matches. The result is always a row,
// never null.
const ErrorTexts& TextsOf(LinkError error) {
  for (const ErrorTexts& texts : kTexts) {
    if (texts.error == error) return texts;
  }
  // Any value with no row falls back to the last row, which is Failed with twelve rows (index 11).
  // Failed must stay last for this fallback.
  return kTexts[sizeof kTexts / sizeof kTexts[0] - 1];
}

}  // namespace

std::string LinkErrorText(LinkError error, BOOL chinese) {
  const ErrorTexts& texts = TextsOf(error);
  // LangText picks the Chinese or English text by `chinese`. For None, both texts are empty.
  return LangText(chinese, Zh(texts.chinese), En(texts.english));
}

// Uses the same row as the text, so an unlisted error traces as "failed".
const char* LinkErrorName(LinkError error) { return TextsOf(error).name; }

// Several TCP failures collapse into one reason. An invalid address or a guard refusal reads as
// Unreachable, and receive, send and system failures read as Failed.
LinkError LinkErrorOfTcp(TcpError error) {
  switch (error) {
    case TcpError::None: return LinkError::None;
    case TcpError::NotConnected: return LinkError::NotOpen;
    case TcpError::Timeout: return LinkError::Timeout;
    case TcpError::ConnectTimeout: return LinkError::ConnectTimeout;
    case TcpError::ConnectRefused: return LinkError::ConnectRefused;
    case TcpError::InvalidAddress:
    case TcpError::RefusedByGuard:
    case TcpError::Unreachable: return LinkError::Unreachable;
    case TcpError::Closed: return LinkError::ResetByPeer;  // reset or closed in order
    case TcpError::Aborted: return LinkError::Cancelled;
    case TcpError::ReceiveFailed:
    case TcpError::SendFailed:
    case TcpError::SystemError: return LinkError::Failed;
  }
  // Reached only for a TcpError value outside the listed cases, which also becomes Failed.
  return LinkError::Failed;
}
