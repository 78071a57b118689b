// Properties of firmware files and their step frames over many random files:
// whatever the file, parsing never reads out of bounds; an accepted file's
// frames are well formed, come in small batches and carry exactly its images.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "link/FirmwareFile.h"
#include "link/FirmwareUpdate.h"
#include "protocol/FrameHeader.h"
#include "protocol/WireFrame.h"

namespace KTV_SUITE_ID {

namespace {

using Bytes = std::vector<BYTE>;

// Fills a vector of the given size with uniformly random bytes, so each round's content depends
// only on the seed and the order of calls.
Bytes RandomBytes(std::mt19937& rng, size_t size) {
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes out(size);
  for (BYTE& b : out) b = static_cast<BYTE>(byte(rng));
  return out;
}

// Copies the first four characters of mark to offset at; the caller must make sure file holds at
// least at + 4 bytes.
void Put(Bytes& file, size_t at, const char* mark) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<BYTE>(mark[i]);
}

// What a device would assemble from the frames.
struct Assembled {
  Bytes dsp;
  Bytes mcu;  // header then data, fill included
  // Stays at -1 unless a HEXEnd frame arrives, so a missing end step makes the checksum comparison
  // fail.
  int checksum = -1;
  // Gets one character per frame: 'P' for the preamble, otherwise the step command byte itself;
  // the tests count '6' and '9' in it.
  std::string steps;
  size_t largestBatch = 0;
  bool framesWellFormed = true;
};

// Drives a fresh update from Start until NextFrames returns 0, checking each frame's header and
// rebuilding the images a device would write from the payloads.
Assembled GenerateSteps(const CFirmwareFile& file) {
  CFirmwareUpdate update;
  update.Start(file);
  Assembled a;
  for (;;) {
    std::vector<std::unique_ptr<CSendData>> batch;
    if (update.NextFrames(batch) == 0) break;
    a.largestBatch = std::max(a.largestBatch, batch.size());
    for (const auto& record : batch) {
      const Bytes& f = record->GetFrame();
      // The flag is sticky: once any frame fails a check, it stays false for the rest of the run.
      a.framesWellFormed = a.framesWellFormed && FrameWellFormed(f) && f.size() <= 64 &&
                           f[FRAME_POS_COMMAND] == CMD_WRITE && f[FRAME_POS_ADDRESS] == 1 &&
                           f[FRAME_POS_TYPE] == FRAME_TYPE_SYSTEM &&
                           f[FRAME_POS_CHANNEL] == static_cast<BYTE>(record->GetStepCmd());
      const BYTE* p = f.data() + FRAME_POS_PAYLOAD;
      switch (record->GetStepCmd()) {
        case IAP_DSP_DATA: {
          // Reads a little-endian offset from the first four payload bytes; the 44 data bytes
          // after it land there, e.g. offset 88 fills dsp[88..131].
          const uint32_t offset = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
          // Grows the buffer instead of appending, so DSP frames may arrive in any order and the
          // copy stays in bounds.
          if (a.dsp.size() < offset + 44) a.dsp.resize(offset + 44);
          std::copy(p + 4, p + 48, a.dsp.begin() + offset);
          break;
        }
        case HEXStart: a.mcu.assign(p, p + 4); break;
        case HEXData: a.mcu.insert(a.mcu.end(), p, p + 48); break;
        case HEXEnd: a.checksum = p[0]; break;
        default: break;
      }
      a.steps += record->GetStepCmd() == HEX_PREAMBLE ? 'P' : static_cast<char>(record->GetStepCmd());
    }
    // Stops after 10000 frames so an update that never ends fails the test instead of hanging it.
    if (a.steps.size() > 10000) break;
  }
  return a;
}

TEST(FirmwareProperty, AcceptedFilesTravelWhole) {
  std::mt19937 rng(20261212);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // Only rounds 0, 25, …, 275 (12 of 300) carry the large DSP image.
    const bool withDsp = round % 25 == 0;
    // Starts at 5 because an accepted MCU image must be longer than its 4-byte header.
    const size_t mcuSize = std::uniform_int_distribution<size_t>(5, 2000)(rng);
    const Bytes mcu = RandomBytes(rng, mcuSize);
    Bytes bytes;
    Bytes dsp;
    if (withDsp) {
      dsp = RandomBytes(rng, CFirmwareFile::DSP_IMAGE_SIZE);
      bytes.assign(CFirmwareFile::MCU_IMAGE_OFFSET + mcu.size(), 0);
      Put(bytes, 0, "WDSP");
      std::copy(dsp.begin(), dsp.end(), bytes.begin() + 4);
      Put(bytes, CFirmwareFile::MCU_MARK_OFFSET, "WMCU");
      std::copy(mcu.begin(), mcu.end(), bytes.begin() + CFirmwareFile::MCU_IMAGE_OFFSET);
    } else {
      bytes.assign(4 + mcu.size(), 0);
      Put(bytes, 0, "WMCU");
      std::copy(mcu.begin(), mcu.end(), bytes.begin() + 4);
    }
    CFirmwareFile file;
    ASSERT_TRUE(file.Parse(bytes));
    const Assembled a = GenerateSteps(file);
    EXPECT_TRUE(a.framesWellFormed);
    EXPECT_LE(a.largestBatch, 3u);
    EXPECT_EQ(a.steps.front(), 'P');
    EXPECT_EQ(std::count(a.steps.begin(), a.steps.end(), '6'), 1);
    EXPECT_EQ(std::count(a.steps.begin(), a.steps.end(), '9'), 1);
    EXPECT_EQ(a.steps.back(), '9');
    if (withDsp) {
      Bytes got = a.dsp;
      got.resize(dsp.size());
      EXPECT_EQ(got, dsp);
    }
    // The MCU image, then 0xFF fill up to a whole block.
    ASSERT_GE(a.mcu.size(), mcu.size());
    EXPECT_TRUE(std::equal(mcu.begin(), mcu.end(), a.mcu.begin()));
    // Fill is less than one 48-byte block. For example, a 1000-byte image has 996 data bytes, so
    // 21 blocks (1008 bytes) are sent and a.mcu holds 1012 bytes, of which 12 are fill.
    EXPECT_LT(a.mcu.size() - mcu.size(), 48u);
    for (size_t i = mcu.size(); i < a.mcu.size(); ++i) ASSERT_EQ(a.mcu[i], 0xFF);
    // The expected checksum is 0x12 XORed with each byte after the 4-byte header; a 5-byte image
    // whose last byte is 0x34 gives 0x26.
    BYTE sum = 0x12;
    for (size_t i = 4; i < mcu.size(); ++i) sum ^= mcu[i];
    EXPECT_EQ(a.checksum, sum);
  }
}

// Random and mutated files: a refusal or a consistent acceptance, never a
// read past the end (the sanitizer build watches).
TEST(FirmwareProperty, ArbitraryBytesAreRefusedOrConsistent) {
  std::mt19937 rng(7);
  // These sizes sit just below, at and above the points where marks are written, including 0x40004
  // and 0x40008 for the second mark, so short files are tried.
  const std::vector<size_t> sizes = {0, 1, 3, 4, 5, 7, 8, 9, 100, 0x40003, 0x40004, 0x40007, 0x40008, 0x40009, 0x40100};
  for (int round = 0; round < 400; ++round) {
    const size_t size =
        round < 60 ? sizes[round % sizes.size()] : std::uniform_int_distribution<size_t>(0, 0x40100)(rng);
    Bytes bytes = RandomBytes(rng, size);
    // Selects no marks, WMCU, WDSP alone, or WDSP plus WMCU at 0x40004 when the file is long
    // enough for both.
    const int marks = round % 4;
    if (marks == 1 && size >= 4) Put(bytes, 0, "WMCU");
    if (marks == 2 && size >= 4) Put(bytes, 0, "WDSP");
    if (marks == 3 && size >= 0x40008) {
      Put(bytes, 0, "WDSP");
      Put(bytes, 0x40004, "WMCU");
    }
    CFirmwareFile file;
    if (!file.Parse(bytes)) {
      EXPECT_FALSE(file.IsValid());
      EXPECT_TRUE(file.DspImage().empty() && file.McuImage().empty());
      continue;
    }
    EXPECT_TRUE(file.HasDsp() || file.HasMcu());
    if (file.HasDsp()) {
      EXPECT_EQ(file.DspImage().size(), CFirmwareFile::DSP_IMAGE_SIZE);
    }
    if (file.HasMcu()) {
      EXPECT_GT(file.McuImage().size(), 4u);
    }
    EXPECT_GE(file.ProgressRange(), 0);
    // Both images come out of the input bytes, so together they can never exceed its size.
    EXPECT_LE(file.McuImage().size() + file.DspImage().size(), size);
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
