// The firmware update's step frames, built from the file.
#include "link/FirmwareUpdate.h"

#include <algorithm>
#include <cstring>

#include "protocol/SendData.h"
#include "protocol/WireFrame.h"

std::string g_strUpdateFile;
std::string g_strUpdateFolder;
int g_nUpdateSteps = 0;
int g_bHasDspImage = 0;

namespace {
constexpr BYTE kStepAddress = 1;  // steps go to address 1 whatever the configured one
constexpr BYTE kPreambleA = 0x43;
constexpr BYTE kPreambleB = 0x11;
// Three is the most one NextFrames call produces: apply, request info and the first DSP block, or
// apply, start and the first MCU block.
constexpr std::size_t kMaxBatch = 3;  // step records one call may queue
}  // namespace

std::unique_ptr<CSendData> CFirmwareUpdate::BuildStepFrame(int step, const BYTE* payload, int length) {
  FrameHeader header;
  header.command = CMD_WRITE;
  header.address = kStepAddress;
  header.preset = 0;
  header.type = FRAME_TYPE_SYSTEM;
  header.channel = static_cast<BYTE>(step);
  header.item = 0;
  header.linkFlag = 0;
  // The record is checked before the step tag is set; a null one is passed on for Add to drop.
  std::unique_ptr<CSendData> record = MakeSendData(header, payload, length);
  if (record) record->SetStepCmd(step);
  return record;
}

void CFirmwareUpdate::Clear() {
  m_dsp.clear();
  m_mcu.clear();
  m_byMcuChecksum = CFirmwareFile::CHECKSUM_SEED;
  m_bHasDsp = false;
  m_nStartsOver = 0;
  // Rewind leaves the preamble pending, so it is cleared again here. A cleared update then
  // generates nothing: both images are empty and the MCU state is not MCU_END.
  Rewind();
  m_bPreamblePending = false;
}

void CFirmwareUpdate::Start(const CFirmwareFile& file) {
  Clear();
  m_dsp = file.DspImage();
  m_mcu = file.McuImage();
  m_byMcuChecksum = file.McuChecksum();
  m_bHasDsp = file.HasDsp();
  // Rewind runs again after m_bHasDsp is set, because the first MCU state depends on it.
  Rewind();
}

bool CFirmwareUpdate::StartOver() {
  // With MAX_STARTS_OVER at 1, the first call rewinds and returns true; a second call returns
  // false and leaves the positions untouched.
  if (m_nStartsOver >= MAX_STARTS_OVER) return false;
  ++m_nStartsOver;
  Rewind();
  return true;
}

void CFirmwareUpdate::Rewind() {
  m_nDspPos = 0;
  m_nMcuPos = 0;
  m_nDspOffset = 0;
  // Progress positions restart at 1 with each rewind, so an update that starts over counts from
  // the start of the bar again.
  m_nNextPos = 1;
  m_nDspStep = DSP_START;
  // The MCU apply step is skipped when a DSP image precedes it.
  m_nMcuStep = m_bHasDsp ? MCU_START : MCU_APPLY;
  m_bPreamblePending = true;
}

void CFirmwareUpdate::Add(std::vector<std::unique_ptr<CSendData>>& out, int step, const BYTE* payload, int length) {
  std::unique_ptr<CSendData> record = BuildStepFrame(step, payload, length);
  // A record that could not be built is dropped and takes no progress position.
  if (!record) return;
  // The preamble gets no progress position; the first real step is 1, the next is 2, and so on.
  if (step != HEX_PREAMBLE) record->SetProgressPos(m_nNextPos++);
  out.push_back(std::move(record));
}

int CFirmwareUpdate::NextFrames(std::vector<std::unique_ptr<CSendData>>& out) {
  const std::size_t before = out.size();
  // Exactly one branch runs per call: first the preamble alone, then DSP batches until all its
  // bytes are taken, then MCU batches. The MCU_END test lets a deferred end step go out after the
  // last MCU byte has been taken.
  if (m_bPreamblePending) {
    QueuePreamble(out);
    m_bPreamblePending = false;
  } else if (DspBytesLeft() > 0) {
    QueueDspStep(out);
  } else if (McuBytesLeft() > 0 || m_nMcuStep == MCU_END) {
    QueueMcuStep(out);
  }
  return static_cast<int>(out.size() - before);
}

void CFirmwareUpdate::QueuePreamble(std::vector<std::unique_ptr<CSendData>>& out) {
  BYTE payload[BLOCK_PAYLOAD];
  // The 48-byte payload is the pair 0x43, 0x11 repeated 24 times.
  for (int i = 0; i < BLOCK_PAYLOAD; i += 2) {
    payload[i] = kPreambleA;
    payload[i + 1] = kPreambleB;
  }
  Add(out, HEX_PREAMBLE, payload, BLOCK_PAYLOAD);
}

void CFirmwareUpdate::QueueDspStep(std::vector<std::unique_ptr<CSendData>>& out) {
  if (m_nDspStep == DSP_START) {
    const BYTE zeros[SHORT_PAYLOAD] = {};
    // The first DSP call therefore yields three records: apply, request info and the first data
    // block.
    Add(out, HEXApply, zeros, SHORT_PAYLOAD);
    Add(out, IAP_DSP_REQUEST_INFO, zeros, SHORT_PAYLOAD);
    m_nDspStep = DSP_DATA;
  }
  if (m_nDspStep == DSP_DATA && DspBytesLeft() > 0) {
    const std::size_t left = DspBytesLeft();
    const std::size_t take = std::min<std::size_t>(left, DSP_BLOCK);
    BYTE payload[BLOCK_PAYLOAD] = {};
    // The offset is sent little-endian: the second block's offset, 44, goes out as 0x2C, 0, 0, 0.
    payload[0] = static_cast<BYTE>(m_nDspOffset);
    payload[1] = static_cast<BYTE>(m_nDspOffset >> 8);
    payload[2] = static_cast<BYTE>(m_nDspOffset >> 16);
    payload[3] = static_cast<BYTE>(m_nDspOffset >> 24);
    // The rest of a short final block stays zero; the 0x3FFFF-byte image gives 5957 full blocks of
    // 44 bytes and a last block of 35 bytes.
    std::memcpy(payload + 4, m_dsp.data() + m_nDspPos, take);
    Add(out, IAP_DSP_DATA, payload, BLOCK_PAYLOAD);
    m_nDspPos += take;
    // The offset advances by a full block even after a short one; once the data is done it is no
    // longer used.
    m_nDspOffset += DSP_BLOCK;
    // After the last block the state becomes DSP_MCU_FOLLOWS when an MCU image waits, which sends
    // no DSP end step. Otherwise it becomes DSP_END, and that end step goes out in this same call.
    if (left <= DSP_BLOCK) m_nDspStep = McuBytesLeft() > 0 ? DSP_MCU_FOLLOWS : DSP_END;
  }
  if (m_nDspStep == DSP_END) {
    // The end step carries the MCU checksum byte, which stays at the seed when there is no MCU
    // image.
    Add(out, HEXEnd, &m_byMcuChecksum, 1);
    m_nDspStep = DSP_FINISHED;
  }
}

void CFirmwareUpdate::QueueMcuStep(std::vector<std::unique_ptr<CSendData>>& out) {
  const std::size_t before = out.size();
  if (m_nMcuStep == MCU_APPLY) {
    const BYTE zeros[SHORT_PAYLOAD] = {};
    Add(out, HEXApply, zeros, SHORT_PAYLOAD);
    m_nMcuStep = MCU_START;
  }
  if (m_nMcuStep == MCU_START) {
    BYTE header[CFirmwareFile::MCU_HEADER_SIZE] = {};
    // The min and the zeroed header cover an image shorter than its header; the start step always
    // carries four bytes.
    const std::size_t take = std::min<std::size_t>(McuBytesLeft(), CFirmwareFile::MCU_HEADER_SIZE);
    std::memcpy(header, m_mcu.data() + m_nMcuPos, take);
    Add(out, HEXStart, header, static_cast<int>(CFirmwareFile::MCU_HEADER_SIZE));
    m_nMcuPos += take;
    m_nMcuStep = MCU_DATA;
  }
  if (m_nMcuStep == MCU_DATA) {
    const std::size_t left = McuBytesLeft();
    const std::size_t take = std::min<std::size_t>(left, MCU_BLOCK);
    BYTE payload[BLOCK_PAYLOAD];
    // The block is filled with 0xFF first, so a short last block is padded with 0xFF. For example,
    // 50 data bytes give one full block, then a block of 2 bytes and 46 bytes of 0xFF.
    std::memset(payload, 0xFF, sizeof(payload));
    if (take > 0) std::memcpy(payload, m_mcu.data() + m_nMcuPos, take);
    Add(out, HEXData, payload, BLOCK_PAYLOAD);
    m_nMcuPos += take;
    // When exactly 48 bytes are left, the sequence ends here too, so data that is a multiple of 48
    // bytes gets no empty trailing block.
    if (left <= MCU_BLOCK) m_nMcuStep = MCU_END;
  }
  // A short image would otherwise queue apply, start, its only block and
  // the end at once; the end then waits for the next empty queue.
  if (m_nMcuStep == MCU_END && out.size() - before < kMaxBatch) {
    // Worked: without a DSP image the first MCU call already holds apply, start and a block, three
    // records, so the end waits for the next call. With a DSP image, start and a block make two
    // records, and the end joins them when that block was the last.
    Add(out, HEXEnd, &m_byMcuChecksum, 1);
    m_nMcuStep = MCU_FINISHED;
  }
}
