// Firmware file reading and step generation, without any link.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/FirmwareFile.h"
#include "link/FirmwareUpdate.h"
#include "protocol/WireFrame.h"
#include "support/LinkTestUtil.h"
#include "support/PlatformTempDir.h"

namespace KTV_SUITE_ID {

namespace {

using Bytes = std::vector<BYTE>;

// Writes the first four characters of mark at offset, with no terminator; mark must hold at least
// four characters.
void PutMark(Bytes& bytes, size_t offset, const char* mark) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<BYTE>(mark[i]);
}

// Byte i of a pattern that differs block to block, so a misplaced block shows.
BYTE Pattern(size_t i, unsigned seed) { return static_cast<BYTE>((i * 131u + (i >> 8) * 7u + seed) & 0xFF); }

// Builds "WDSP" at offset 0 followed by the DSP image from offset 4. With mcuBytes nonzero, the
// file goes on with "WMCU" at MCU_MARK_OFFSET and the MCU image at MCU_IMAGE_OFFSET. With mcuBytes
// zero, the file ends at the MCU mark's offset.
Bytes DspFile(size_t mcuBytes, unsigned seed = 1) {
  Bytes file(CFirmwareFile::MCU_MARK_OFFSET + (mcuBytes ? 4 + mcuBytes : 0), 0);
  PutMark(file, 0, "WDSP");
  for (size_t i = 0; i < CFirmwareFile::DSP_IMAGE_SIZE; ++i) file[4 + i] = Pattern(i, seed);
  // This is the byte just past the DSP image (4 + 0x3FFFF = 0x40003). A nonzero value shows if it
  // leaks into either image.
  file[0x40003] = 0xEE;  // not read
  if (mcuBytes) {
    PutMark(file, CFirmwareFile::MCU_MARK_OFFSET, "WMCU");
    for (size_t i = 0; i < mcuBytes; ++i) file[CFirmwareFile::MCU_IMAGE_OFFSET + i] = Pattern(i, seed + 5);
  }
  return file;
}

// An MCU-only file: "WMCU" followed by mcuBytes bytes. The checksum tests show the first four of
// those bytes are skipped by McuChecksum.
Bytes McuFile(size_t mcuBytes, unsigned seed = 3) {
  Bytes file(4 + mcuBytes, 0);
  PutMark(file, 0, "WMCU");
  for (size_t i = 0; i < mcuBytes; ++i) file[4 + i] = Pattern(i, seed);
  return file;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// XOR of every byte from index from to the end, seeded with 0x12, matching McuChecksum. An empty
// range leaves 0x12, the value for a file with no MCU image.
BYTE XorFrom(const Bytes& bytes, size_t from) {
  BYTE sum = 0x12;
  for (size_t i = from; i < bytes.size(); ++i) sum ^= bytes[i];
  return sum;
}

// Runs the generator to the end, batch by batch, as the I/O thread does.
struct Generated {
  std::vector<std::unique_ptr<CSendData>> frames;
  std::vector<int> batchSizes;
};
// NextFrames appends one batch and returns its size, or 0 once nothing is left. The 20000-frame
// cap ends the loop if 0 never comes, and sits well above the 5962 frames of a DSP-only file.
Generated GenerateAll(CFirmwareUpdate& update) {
  Generated g;
  for (;;) {
    std::vector<std::unique_ptr<CSendData>> batch;
    int n = update.NextFrames(batch);
    EXPECT_EQ(n, static_cast<int>(batch.size()));
    if (n == 0) break;
    g.batchSizes.push_back(n);
    for (auto& r : batch) g.frames.push_back(std::move(r));
    if (g.frames.size() > 20000) break;
  }
  return g;
}

// One character per frame: 'P' for the preamble, otherwise the step command as a character. So
// HEXApply (0x36) reads '6', IAP_DSP_REQUEST_INFO (0x3A) reads ':' and HEXEnd (0x39) reads '9'.
// DSP blocks show as ';', and the MCU start and MCU blocks as '7' and '8'.
std::string Steps(const Generated& g) {
  std::string s;
  for (auto& r : g.frames) s += r->GetStepCmd() == HEX_PREAMBLE ? 'P' : static_cast<char>(r->GetStepCmd());
  return s;
}

// The payload runs from FRAME_POS_PAYLOAD to two bytes before the end. For the end frame built
// below, this keeps the single byte 12 and drops the trailing 83 AA.
Bytes Payload(const CSendData& r) {
  const Bytes& f = r.GetFrame();
  return Bytes(f.begin() + FRAME_POS_PAYLOAD, f.end() - 2);
}

// ---- File ------------------------------------------------------------------

TEST(FirmwareFile, DspOnlyFileOfExactSize) {
  // A DSP-only file yields the full 0x3FFFF-byte image from offset 4. With no MCU image, the
  // checksum is only the 0x12 seed.
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(DspFile(0)));
  EXPECT_TRUE(file.HasDsp());
  EXPECT_FALSE(file.HasMcu());
  EXPECT_EQ(file.DspImage().size(), 0x3FFFFu);
  EXPECT_EQ(file.DspImage()[0], Pattern(0, 1));
  EXPECT_EQ(file.DspImage().back(), Pattern(0x3FFFE, 1));
  EXPECT_EQ(file.ProgressRange(), 5957);
  EXPECT_EQ(file.UpdateSteps(), 5963);
  EXPECT_EQ(file.McuChecksum(), 0x12);
}

// For example, an L of 0x401FC gives (262652 - 5 - 262143) / 48 = 10 by integer division, so the
// range is 5967. The checksum starts at 0x4000C, four bytes into the MCU image, which starts at
// 0x40008.
TEST(FirmwareFile, DspAndMcu) {
  Bytes bytes = DspFile(500);
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(bytes));
  ASSERT_EQ(file.McuImage().size(), 500u);
  EXPECT_EQ(file.McuImage()[0], bytes[0x40008]);
  EXPECT_EQ(file.McuChecksum(), XorFrom(bytes, 0x40008 + 4));
  // N = (L - 5 - 0x3FFFF) / 48 + 5957
  EXPECT_EQ(file.ProgressRange(), static_cast<int>((bytes.size() - 5 - 0x3FFFF) / 48 + 5957));
}

// The MCU image is all 96 bytes after the mark, but the checksum starts four bytes into it, at
// offset 8.
TEST(FirmwareFile, ShortMcuOnlyFile) {
  Bytes bytes = McuFile(96);
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(bytes));
  EXPECT_FALSE(file.HasDsp());
  EXPECT_EQ(file.McuImage(), Bytes(bytes.begin() + 4, bytes.end()));
  EXPECT_EQ(file.McuChecksum(), XorFrom(bytes, 8));
  EXPECT_EQ(file.ProgressRange(), 2);  // 100 / 48
  EXPECT_EQ(file.UpdateSteps(), 8);
}

// A long file without a DSP image keeps its whole MCU image, not L - 0x40008 bytes of it.
TEST(FirmwareFile, LongMcuOnlyFileIsTakenWhole) {
  // The file is longer than a DSP file's MCU mark offset, yet has no mark at 0. "WMCU" at 4 then
  // makes the whole tail from offset 8 the MCU image, length - 8 bytes, with the checksum from
  // offset 12.
  const size_t length = 0x40004 + 1000;
  Bytes bytes(length, 0);
  bytes[0] = 'X';
  PutMark(bytes, 4, "WMCU");
  for (size_t i = 8; i < length; ++i) bytes[i] = Pattern(i, 9);
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(bytes));
  EXPECT_FALSE(file.HasDsp());
  ASSERT_EQ(file.McuImage().size(), length - 8);
  EXPECT_EQ(file.McuImage().back(), bytes.back());
  EXPECT_EQ(file.McuChecksum(), XorFrom(bytes, 12));
}

struct RefusedCase {
  const char* name;
  Bytes bytes;
  FirmwareFileError error;
};

// Each refused file has one cause. The mark match is exact and case-sensitive, so "WmCU" fails. A
// 1000-byte "WDSP" file is TooShort. An MCU part holding only the mark, or at most its four
// skipped bytes, is McuTooShort, including after a full DSP image cut to 0x40008 bytes.
TEST(FirmwareFile, MalformedFilesAreRefused) {
  Bytes noMarkLong(0x40010, 0);
  Bytes dspShort(1000, 0);
  PutMark(dspShort, 0, "WDSP");
  Bytes lowerCase = McuFile(50);
  lowerCase[1] = 'm';
  Bytes dspWithEmptyMcu = DspFile(0);
  dspWithEmptyMcu.resize(0x40008);
  PutMark(dspWithEmptyMcu, 0x40004, "WMCU");
  const std::vector<RefusedCase> cases = {
      {"empty", {}, FirmwareFileError::Empty},
      {"three bytes", {'W', 'M', 'C'}, FirmwareFileError::NoMark},
      {"unknown mark", {'A', 'B', 'C', 'D', 1, 2, 3, 4, 5, 6}, FirmwareFileError::NoMark},
      {"lower-case mark", lowerCase, FirmwareFileError::NoMark},
      {"long file, no mark", noMarkLong, FirmwareFileError::NoMark},
      {"truncated DSP", dspShort, FirmwareFileError::TooShort},
      {"MCU mark only", McuFile(0), FirmwareFileError::McuTooShort},
      {"MCU header only", McuFile(4), FirmwareFileError::McuTooShort},
      {"DSP with empty MCU", dspWithEmptyMcu, FirmwareFileError::McuTooShort},
  };
  // A refusal must leave the object invalid with both images empty, not half filled.
  for (const RefusedCase& c : cases) {
    CFirmwareFile file;
    EXPECT_FALSE(file.Parse(c.bytes)) << c.name;
    EXPECT_EQ(file.Error(), c.error) << c.name;
    EXPECT_FALSE(file.IsValid()) << c.name;
    EXPECT_TRUE(file.DspImage().empty() && file.McuImage().empty()) << c.name;
  }
  // The smallest MCU file that can be sent: header and one data byte.
  CFirmwareFile smallest;
  EXPECT_TRUE(smallest.Parse(McuFile(5)));
}

// The longest file the device can take is read; one byte more is refused.
TEST(FirmwareFile, LongestFileIsTakenAndALongerOneRefused) {
  // DspFile(MCU_IMAGE_MAX_SIZE) is accepted. One more MCU byte, or an MCU-only file of
  // MAX_FILE_SIZE + 4 bytes, gives TooLarge.
  CFirmwareFile longest;
  ASSERT_TRUE(longest.Parse(DspFile(CFirmwareFile::MCU_IMAGE_MAX_SIZE)));
  EXPECT_EQ(longest.McuImage().size(), CFirmwareFile::MCU_IMAGE_MAX_SIZE);
  for (const Bytes& tooLong : {DspFile(CFirmwareFile::MCU_IMAGE_MAX_SIZE + 1), McuFile(CFirmwareFile::MAX_FILE_SIZE)}) {
    CFirmwareFile file;
    EXPECT_FALSE(file.Parse(tooLong));
    EXPECT_EQ(file.Error(), FirmwareFileError::TooLarge);
    EXPECT_TRUE(file.DspImage().empty() && file.McuImage().empty());
  }
}

// A huge file with both marks is refused from its size, without reading it
// into memory (the file is sparse: it takes no disk space).
TEST(FirmwareFile, HugeFileOnDiskIsRefusedBeforeItIsRead) {
  CPlatformTempDir dir;
  const std::string path = dir.Path() + "/huge.bin";
  WriteBytes(path, DspFile(64));
  // resize_file pads the small two-mark file with zeros to 1 << 30 bytes (1 GiB), so the marks
  // stay in place and only the size is wrong.
  std::filesystem::resize_file(path, std::uintmax_t{1} << 30);
  CFirmwareFile file;
  EXPECT_FALSE(file.Read(path));
  EXPECT_EQ(file.Error(), FirmwareFileError::TooLarge);
  EXPECT_TRUE(file.DspImage().empty() && file.McuImage().empty());
}

TEST(FirmwareFile, ReadsFromDiskAndRefusesMissingFile) {
  CPlatformTempDir dir;
  const std::string path = dir.Path() + "/fw.bin";
  WriteBytes(path, McuFile(200));
  CFirmwareFile file;
  ASSERT_TRUE(file.Read(path));
  EXPECT_EQ(file.McuImage().size(), 200u);
  CFirmwareFile missing;
  EXPECT_FALSE(missing.Read(dir.Path() + "/none.bin"));
  EXPECT_EQ(missing.Error(), FirmwareFileError::Unreadable);
  // A directory path is refused as well; its error code is not checked.
  CFirmwareFile directory;
  EXPECT_FALSE(directory.Read(dir.Path()));
}

// ---- Steps -------------------------------------------------------------------

TEST(FirmwareSteps, FrameBytesOfApplyRequestInfoAndEnd) {
  // Frames are compared as hex text, so a mismatch prints both byte strings. The two 16-byte
  // frames differ in the step byte (36 or 3A) and in the byte before the closing AA. The end frame
  // carries a single byte, the 0x12 of an empty checksum.
  const BYTE zeros[16] = {};
  EXPECT_EQ(LinkToHex(CFirmwareUpdate::BuildStepFrame(HEXApply, zeros, 16)->GetFrame()),
            LinkToHex(LinkHex("6B 6B 6B EE A1 01 00 09 36 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                              "00 00 00 8F AA")));
  EXPECT_EQ(LinkToHex(CFirmwareUpdate::BuildStepFrame(IAP_DSP_REQUEST_INFO, zeros, 16)->GetFrame()),
            LinkToHex(LinkHex("6B 6B 6B EE A1 01 00 09 3A 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                              "00 00 00 83 AA")));
  const BYTE sum = 0x12;
  EXPECT_EQ(LinkToHex(CFirmwareUpdate::BuildStepFrame(HEXEnd, &sum, 1)->GetFrame()),
            LinkToHex(LinkHex("6B 6B 6B EE A1 01 00 09 39 00 00 00 01 00 12 83 AA")));
}

// 0x3FFFF / 44 is 5957 with a remainder, so the DSP image takes 5958 blocks, each a 4-byte offset
// plus 44 image bytes. Adding the preamble, apply, info and end frames makes 5962.
TEST(FirmwareSteps, DspOnlySequence) {
  Bytes bytes = DspFile(0);
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(bytes));
  CFirmwareUpdate update;
  update.Start(file);
  Generated g = GenerateAll(update);
  // preamble, apply, info, 5958 blocks, end
  ASSERT_EQ(g.frames.size(), 1u + 2u + 5958u + 1u);
  const std::string steps = Steps(g);
  EXPECT_EQ(steps.substr(0, 4), "P6:;");
  EXPECT_EQ(steps.back(), '9');
  EXPECT_EQ(std::count(steps.begin(), steps.end(), ';'), 5958);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), '6'), 1);

  // Blocks carry offsets 0, 44, ... and the image bytes; the last one 35 bytes and zeros.
  Bytes rebuilt;
  for (size_t i = 3; i < 3 + 5958; ++i) {
    Bytes p = Payload(*g.frames[i]);
    ASSERT_EQ(p.size(), 48u);
    // Offsets are 32-bit little-endian, with block k at k * 44.
    const uint32_t offset = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    ASSERT_EQ(offset, (i - 3) * 44u);
    rebuilt.insert(rebuilt.end(), p.begin() + 4, p.end());
  }
  // The last block starts at 5957 * 44 = 262108 = 0x3FFDC, hence DC FF 03 00. It holds 262143 -
  // 262108 = 35 image bytes, zero-filled to 44.
  Bytes last = Payload(*g.frames[3 + 5957]);
  EXPECT_EQ(LinkToHex(Bytes(last.begin(), last.begin() + 4)), LinkToHex(LinkHex("DC FF 03 00")));
  EXPECT_EQ(Bytes(last.begin() + 4 + 35, last.end()), Bytes(9, 0));
  // Trimming drops the last block's zero fill, so the joined blocks can be compared with the
  // image.
  rebuilt.resize(0x3FFFF);
  EXPECT_EQ(rebuilt, file.DspImage());
  EXPECT_EQ(Payload(*g.frames.back()), Bytes{0x12});

  // Never more than three records in one batch; progress positions nonzero except the preamble.
  for (int n : g.batchSizes) EXPECT_LE(n, 3);
  EXPECT_EQ(g.frames[0]->GetProgressPos(), 0);
  for (size_t i = 1; i < g.frames.size(); ++i) ASSERT_GT(g.frames[i]->GetProgressPos(), 0);
  EXPECT_EQ(update.DspStep(), CFirmwareUpdate::DSP_FINISHED);
}

// The 96 bytes split three ways: the four skipped bytes go with the start step '7', one full block
// covers bytes 8 to 56, and a last block of 44 bytes is padded with four 0xFF. MCU blocks pad with
// 0xFF where DSP blocks pad with zeros. Every frame carries address 1.
TEST(FirmwareSteps, HundredByteMcuFile) {
  Bytes bytes = McuFile(96);
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(bytes));
  CFirmwareUpdate update;
  update.Start(file);
  Generated g = GenerateAll(update);
  EXPECT_EQ(Steps(g), "P67889");
  ASSERT_GE(g.batchSizes.size(), 2u);
  EXPECT_EQ(g.batchSizes[1], 3);  // apply, start and the first block together
  EXPECT_EQ(Payload(*g.frames[2]), Bytes(bytes.begin() + 4, bytes.begin() + 8));
  EXPECT_EQ(Payload(*g.frames[3]), Bytes(bytes.begin() + 8, bytes.begin() + 56));
  Bytes lastExpected(bytes.begin() + 56, bytes.end());
  lastExpected.insert(lastExpected.end(), 4, 0xFF);
  EXPECT_EQ(Payload(*g.frames[4]), lastExpected);
  EXPECT_EQ(Payload(*g.frames[5]), Bytes{XorFrom(bytes, 8)});
  for (auto& r : g.frames) EXPECT_EQ(r->GetFrame()[FRAME_POS_ADDRESS], 1);
}

// Here 96 data bytes follow the four skipped ones, exactly two 48-byte blocks, so the last block
// is the file's last 48 bytes with no padding.
TEST(FirmwareSteps, McuDataMultipleOfBlockEndsWithFullBlock) {
  Bytes bytes = McuFile(4 + 96);
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(bytes));
  CFirmwareUpdate update;
  update.Start(file);
  Generated g = GenerateAll(update);
  EXPECT_EQ(Steps(g), "P67889");
  EXPECT_EQ(Payload(*g.frames[4]), Bytes(bytes.end() - 48, bytes.end()));
}

// An MCU image of one block: the end step waits for the next batch, so no
// batch holds more than three records.
TEST(FirmwareSteps, OneBlockMcuImageKeepsBatchesSmall) {
  // The 20 data bytes fit one block padded with 28 0xFF. The batches run: the preamble alone, then
  // apply, start and the block, then the end.
  Bytes bytes = McuFile(4 + 20);
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(bytes));
  CFirmwareUpdate update;
  update.Start(file);
  Generated g = GenerateAll(update);
  EXPECT_EQ(Steps(g), "P6789");
  EXPECT_EQ(g.batchSizes, (std::vector<int>{1, 3, 1}));
  Bytes last(bytes.begin() + 8, bytes.end());
  last.insert(last.end(), 28, 0xFF);
  EXPECT_EQ(Payload(*g.frames[3]), last);
}

// With both images there is still one apply and one end. The MCU start follows the last DSP block
// directly, and the end carries the MCU checksum taken from 0x4000C.
TEST(FirmwareSteps, DspAndMcuHaveOneApplyAndOneEnd) {
  Bytes bytes = DspFile(100);
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(bytes));
  CFirmwareUpdate update;
  update.Start(file);
  Generated g = GenerateAll(update);
  const std::string steps = Steps(g);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), '6'), 1);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), '9'), 1);
  const size_t start = steps.find('7');
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(steps.substr(start), "7889");
  EXPECT_EQ(steps.find_last_of(';') + 1, start);
  EXPECT_EQ(Payload(*g.frames.back()), Bytes{XorFrom(bytes, 0x40008 + 4)});
  for (int n : g.batchSizes) EXPECT_LE(n, 3);
}

TEST(FirmwareSteps, RestartAndClear) {
  CFirmwareFile file;
  ASSERT_TRUE(file.Parse(McuFile(60)));
  CFirmwareUpdate update;
  update.Start(file);
  Generated first = GenerateAll(update);
  // A second Start on the same file gives the same steps, so generation begins again from the
  // preamble. After Clear, NextFrames returns 0.
  update.Start(file);
  Generated second = GenerateAll(update);
  EXPECT_EQ(Steps(first), Steps(second));
  update.Clear();
  std::vector<std::unique_ptr<CSendData>> none;
  EXPECT_EQ(update.NextFrames(none), 0);
}

}  // namespace

}  // namespace KTV_SUITE_ID
