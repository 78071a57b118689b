/*
 * Drives one CKTVCommand over fuzzed bytes and checks where its replies write. Run decodes the
 * settings, shape and up to four requests, queues the first request, and feeds the remaining bytes
 * in pieces sized for the chosen delivery. After each piece that completes a frame, CStoresSeen
 * compares every global store with its last copy and reports a changed byte outside the regions
 * AllowedFor gives the waiting request; a reply that empties the queue counts as answered and lets
 * the next request go.
 */
#include "support/LinkParserFuzz.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/MessageTarget.h"

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/ProgressState.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "protocol/FrameHeader.h"
#include "protocol/SendData.h"
#include "protocol/WireFrame.h"

namespace {

constexpr size_t kHeaderBytes = 3;
constexpr size_t kRequestBytes = 5;
// Byte 2 keeps two bits, so an input asks for one to four requests.
constexpr int kMaxRequests = 4;

struct DropTarget : CMessageTarget {
  BOOL Post(UINT, WPARAM, LPARAM) override { return TRUE; }
  LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
};

struct DropText : IStatusTextSink {
  void SetText(const std::string&) override {}
};

// A stretch of memory the parser may write.
struct Region {
  const BYTE* at;
  size_t size;
  const char* name;
};

// Everything a reply can store into.
const Region kStores[] = {
    {g_CurPreset.Bytes(), sizeof g_CurPreset, "the working preset"},
    {reinterpret_cast<const BYTE*>(g_Presets), sizeof g_Presets, "the stored presets"},
    {g_SysData, sizeof g_SysData, "the system bytes"},
    {g_ModeData, sizeof g_ModeData, "the mode table"},
    {g_DevVersion, sizeof g_DevVersion, "the version"},
    {reinterpret_cast<const BYTE*>(g_anDeviceStatus), sizeof g_anDeviceStatus, "the device status"},
};

bool IsStored(int preset) { return preset >= 1 && preset <= STORED_PRESET_COUNT; }

// The image a channel read of `preset` with `flag` fills.
PresetImage* ImageOf(int preset, int flag) {
  // A stored-preset flag with a stored preset selects that image; any other flag, or preset 0,
  // selects the working preset, and a preset above STORED_PRESET_COUNT has none.
  if (flag == FRAME_FLAG_STORED && IsStored(preset)) return &g_Presets[preset - 1];
  return preset <= STORED_PRESET_COUNT ? &g_CurPreset : nullptr;
}

// What the reply to `r` may store.
std::vector<Region> AllowedFor(const LinkFuzzRequest& r) {
  // A write, or any reply while the connect test is pending, may store nothing.
  if (!r.read || g_bConnectTest) return {};
  if (r.type == FRAME_TYPE_MUSIC || r.type == FRAME_TYPE_OUTPUT) {
    PresetImage* image = ImageOf(r.preset, r.flag);
    const int kind = r.type == FRAME_TYPE_MUSIC ? RECORD_TYPE_MUSIC : RECORD_TYPE_OUTPUT;
    // When the image has no record for r.sub (null), nothing may be stored.
    const BYTE* record = image ? image->Record(kind, r.sub) : nullptr;
    if (!record) return {};
    return {{record, static_cast<size_t>(r.type == FRAME_TYPE_MUSIC ? MUSIC_RECORD_SIZE : OUT_RECORD_SIZE), ""}};
  }
  // Every type other than music, output and system stores nothing.
  if (r.type != FRAME_TYPE_SYSTEM) return {};
  switch (r.sub) {
    case SYS_SUB_PRESET_NAME:
      // Preset 0 names the working preset; stored names use the working name's size, and a preset
      // above the count gets nothing.
      if (r.preset == 0) return {{g_CurPreset.abyName, sizeof g_CurPreset.abyName, ""}};
      if (IsStored(r.preset)) return {{g_Presets[r.preset - 1].abyName, sizeof g_CurPreset.abyName, ""}};
      return {};
    case SYS_SUB_BLOCK_A: return {{g_SysData, 8, ""}};
    case SYS_SUB_STATUS: return {{reinterpret_cast<const BYTE*>(g_anDeviceStatus), sizeof g_anDeviceStatus, ""}};
    case SYS_SUB_VERSION: return {{g_DevVersion, sizeof g_DevVersion, ""}};
    case SYS_SUB_BLOCK_B: return {{g_SysData + 8, 8, ""}};
    case SYS_SUB_ROLES: return {{g_SysData + 16, 8, ""}};
    // Byte 24 of g_SysData is the current preset number; its reply may also rewrite the working
    // preset's name.
    case SYS_SUB_CUR_PRESET: return {{g_SysData + 24, 1, ""}, {g_CurPreset.abyName, sizeof g_CurPreset.abyName, ""}};
    case SYS_SUB_MODE_TABLE: return {{g_ModeData, sizeof g_ModeData, ""}};
    default: return {};
  }
}

// What the stores held when last looked at.
class CStoresSeen {
public:
  CStoresSeen() { Update(); }
  void Update() {
    m_bytes.clear();
    // One flat copy of all stores in kStores order; StrayChange walks the same order with a
    // running offset to find each store's slice.
    for (const Region& r : kStores) m_bytes.insert(m_bytes.end(), r.at, r.at + r.size);
  }
  // The first byte that changed since, outside `allowed`, described; "" when none.
  std::string StrayChange(const std::vector<Region>& allowed) const {
    size_t offset = 0;
    for (const Region& store : kStores) {
      const BYTE* seen = m_bytes.data() + offset;
      offset += store.size;
      if (std::memcmp(store.at, seen, store.size) == 0) continue;
      for (size_t i = 0; i < store.size; ++i) {
        if (store.at[i] == seen[i]) continue;
        const BYTE* at = store.at + i;
        const bool inside = std::any_of(allowed.begin(), allowed.end(),
                                        [at](const Region& r) { return at >= r.at && at < r.at + r.size; });
        // The offset is within the store, e.g. byte 24 of the system bytes; changed bytes inside
        // an allowed region are passed over.
        if (!inside) return std::string("byte ") + std::to_string(i) + " of " + store.name;
      }
    }
    return "";
  }

private:
  std::vector<BYTE> m_bytes;
};

std::unique_ptr<CSendData> MakeRequest(const LinkFuzzRequest& r, int shape) {
  static const int kSteps[] = {0, '6', '7', '8', '9', ':', ';', 0xFF};
  FrameHeader h;
  h.command = r.read ? CMD_READ : CMD_WRITE;
  h.preset = r.preset;
  h.type = r.type;
  h.channel = r.sub;
  h.item = r.flag;
  const BYTE payload[8] = {};
  auto record = MakeSendData(h, payload, sizeof payload);
  // Shape 0x2B (binary 00101011) gives step entry 3 ('8'), progress position 1, a long wait, and
  // neither last-in-batch nor step notify.
  record->SetStepCmd(kSteps[shape & 7]);
  record->SetProgressPos((shape >> 3) & 3);
  record->SetLongWait((shape >> 5) & 1);
  record->SetLastInBatch((shape >> 6) & 1);
  record->SetStepNotify((shape >> 7) & 1);
  return record;
}

// One delivery of `n` bytes by the chosen way.
void Deliver(CKTVCommand& cmd, int delivery, const uint8_t* bytes, size_t n) {
  switch (delivery) {
    case CLinkParserFuzzRun::TCP_READS:
      std::memcpy(g_abyNetIn, bytes, n);
      cmd.OnNetData(static_cast<int>(n));
      break;
    case CLinkParserFuzzRun::USB_REPORTS:
      g_bUsbOpen = 1;
      std::memset(g_abyUsbIn, 0, sizeof g_abyUsbIn);
      // USB: byte 0 of the report stays zero and the piece follows; OnUsbReport always gets a full
      // HID_REPORT_SIZE report, zero-padded after a short piece.
      std::memcpy(g_abyUsbIn + 1, bytes, n);
      cmd.OnUsbReport(HID_REPORT_SIZE);
      break;
    case CLinkParserFuzzRun::SERIAL_BYTES: cmd.OnSerialByte(bytes[0]); break;
    default: cmd.ParseBytes(bytes, static_cast<int>(n)); break;
  }
}

size_t PieceSize(int delivery) {
  switch (delivery) {
    case CLinkParserFuzzRun::USB_REPORTS: return HID_REPORT_DATA;
    case CLinkParserFuzzRun::SERIAL_BYTES: return 1;
    // Serial delivery passes one byte per call; TCP reads and raw chunks take 57-byte pieces, the
    // input's last piece possibly shorter.
    default: return 57;
  }
}

}  // namespace

CLinkParserFuzzRun::CLinkParserFuzzRun() {
  // Function statics: the globals point at objects that outlive every run and every CKTVCommand.
  static CProgressState transfer(0, 30), update(0, 100);
  static DropText text;
  g_pProgressCtrl = &transfer;
  g_pUpdateProgress = &update;
  g_pCurHexUpTip = &text;
}

bool CLinkParserFuzzRun::Run(const uint8_t* data, size_t size) {
  m_fault.clear();
  m_answered = 0;
  if (size < kHeaderBytes) return true;
  const int settings = data[0], shape = data[1];
  // The count is the header's wish capped by the whole 5-byte requests present: 10 bytes with byte
  // 2 = 3 ask for four but hold one.
  const int count = std::min<int>((data[2] & 3) + 1, static_cast<int>((size - kHeaderBytes) / kRequestBytes));
  std::vector<LinkFuzzRequest> requests;
  for (int k = 0; k < count; ++k) {
    const uint8_t* r = data + kHeaderBytes + kRequestBytes * static_cast<size_t>(k);
    requests.push_back({(r[0] & 1) == 0, r[1], r[2], r[3], r[4]});
  }
  const uint8_t* bytes = data + kHeaderBytes + kRequestBytes * static_cast<size_t>(count);
  const size_t left = size - static_cast<size_t>(bytes - data);

  static DropTarget target;
  CKTVCommand cmd;
  cmd.SetNotifyWnd(UnownedTarget(target));
  g_bConnectTest = settings & 1;
  g_nLinkMode = (settings >> 1) & 3;
  const int delivery = (settings >> 3) & 3;
  size_t next = 0;
  // Sends requests one at a time: OnRequestWritten must see the record before the move hands it to
  // the queue.
  auto writeNext = [&] {
    if (next >= requests.size()) return;
    auto record = MakeRequest(requests[next++], shape);
    cmd.OnRequestWritten(*record);
    cmd.AddSendData(std::move(record));
  };
  writeNext();
  const size_t piece = PieceSize(delivery);
  // The parser stores only when a frame completes: the stores are compared
  // after each delivery that completed one.
  CStoresSeen seen;
  for (size_t at = 0; at < left; at += piece) {
    // The allowed regions come from the request waiting before this piece, that is the last one
    // written.
    const bool wasWaiting = cmd.GetSendCount() > 0;
    const std::vector<Region> allowed = wasWaiting ? AllowedFor(requests[next - 1]) : std::vector<Region>{};
    const long frames = cmd.GetFrameCount();
    Deliver(cmd, delivery, bytes + at, std::min(piece, left - at));
    // A collected count outside 0 to FRAME_BUFFER_SIZE means the receiver left its buffer.
    if (cmd.GetCollected() < 0 || cmd.GetCollected() > CKTVCommand::FRAME_BUFFER_SIZE) {
      m_fault = "the receiver collected " + std::to_string(cmd.GetCollected()) + " bytes";
      return false;
    }
    // No frame completed: the baseline is kept, so any change shows at the next completed frame.
    if (cmd.GetFrameCount() == frames) continue;
    const std::string stray = seen.StrayChange(allowed);
    if (!stray.empty()) {
      m_fault = stray + (wasWaiting ? " changed while request " + std::to_string(next - 1) + " waited"
                                    : " changed with no request waiting");
      return false;
    }
    seen.Update();
    // A completed frame that empties the queue answered the waiting request; the next one goes out
    // only then.
    if (wasWaiting && cmd.GetSendCount() == 0) {
      ++m_answered;
      writeNext();
    }
  }
  return true;
}

std::vector<BYTE> CLinkParserFuzzRun::Input(int settings, int shape, const std::vector<LinkFuzzRequest>& requests,
                                            const std::vector<BYTE>& deviceBytes) {
  // The inverse of Run's decoding: the count byte holds the request count less one, clamped to
  // 1-4, and a read is encoded as command 0, a write as 1.
  std::vector<BYTE> input = {
      static_cast<BYTE>(settings), static_cast<BYTE>(shape),
      static_cast<BYTE>((std::clamp<int>(static_cast<int>(requests.size()), 1, kMaxRequests) - 1))};
  for (size_t k = 0; k < requests.size() && k < static_cast<size_t>(kMaxRequests); ++k) {
    const LinkFuzzRequest& r = requests[k];
    input.insert(input.end(), {static_cast<BYTE>(r.read ? 0 : 1), r.preset, r.type, r.sub, r.flag});
  }
  input.insert(input.end(), deviceBytes.begin(), deviceBytes.end());
  return input;
}
