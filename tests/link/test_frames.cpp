/*
 * Checks the byte layout of the link frames the builders make. The layout is a four-byte sync,
 * command, device address, preset, type, three parameter bytes, a zero byte, a payload length
 * stored low byte first, the payload, an XOR check byte and a 0xAA trailer. Each test seeds the
 * current image, the stored presets, or the system or mode bytes it needs, calls a builder and
 * compares the record's bytes with literal hex or with slices of the image. Further tests cover
 * when builders refuse their arguments and return no record, and how they change the dirty flag.
 * The last tests cover the low-level FinishFrame, MakeFrame and FrameWellFormed helpers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "model/DataDefine.h"

#include "model/FrameBuilders.h"
#include "link/LinkGlobals.h"
#include "support/LinkTestUtil.h"

namespace KTV_SUITE_ID {

namespace {

class Frames : public ::testing::Test {
protected:
  // Resetting on both sides keeps one test's edits to presets, link groups or the device address
  // from reaching the next test.
  void SetUp() override { LinkResetGlobals(); }
  void TearDown() override { LinkResetGlobals(); }

  // Copies GetLength bytes from the record's buffer. A null record is reported as a failure and
  // gives an empty vector instead of a dereference.
  static LinkBytes Bytes(const std::unique_ptr<CSendData>& r) {
    EXPECT_TRUE(r);
    if (!r) return {};
    return LinkBytes(r->GetBuffer(), r->GetBuffer() + r->GetLength());
  }
  // Drops the 14 head bytes, the check and the trailer. A frame shorter than 16 bytes cannot hold
  // head and tail, so it gives an empty result. For the 17-byte current-preset write, only the
  // byte at index 14 is left.
  static LinkBytes Payload(const LinkBytes& f) {
    if (f.size() < 16) return {};
    return LinkBytes(f.data() + 14, f.data() + f.size() - 2);
  }
  // Returns image bytes from offset up to offset+size, for payloads that are copies of the current
  // image.
  static LinkBytes ImageSlice(int offset, int size) {
    return LinkBytes(g_CurPreset.Bytes() + offset, g_CurPreset.Bytes() + offset + size);
  }
  // Byte i becomes i*7+3 truncated to a byte, so offsets 0, 1 and 2 hold 3, 10 and 17. A payload
  // read from an offset shifted by fewer than 256 bytes then differs from the expected slice.
  static void FillImagePattern() {
    for (int i = 0; i < PRESET_IMAGE_SIZE; ++i) g_CurPreset.Bytes()[i] = static_cast<BYTE>(i * 7 + 3);
  }
  // Puts output 4 in output 2's link group, so output frames for either channel set the link flag
  // at byte 10.
  static void LinkOutputs2And4() { g_nOutLinkGroup[4] = g_nOutLinkGroup[2]; }
};

// One byte-exact expectation. setup edits globals after a reset, build makes the record, and hex
// spells the whole frame as space-separated bytes.
struct GoldenCase {
  const char* name;
  std::function<void()> setup;
  std::function<std::unique_ptr<CSendData>()> build;
  const char* hex;
};

TEST_F(Frames, GoldenFramesAreByteExact) {
  const GoldenCase cases[] = {
      {"connect test read", [] {}, [] { return BuildSystemReadFrame(0xCC, 0); },
       "6B 6B 6B EE A2 01 00 09 CC 00 00 00 08 00 00 00 00 00 00 00 00 00 6E AA"},
      {"version read", [] {}, [] { return BuildSystemReadFrame(4, 0); },
       "6B 6B 6B EE A2 01 00 09 04 00 00 00 08 00 00 00 00 00 00 00 00 00 A6 AA"},
      {"idle poll", [] {}, [] { return BuildItemWriteFrame(7, 0, 0); },
       "6B 6B 6B EE A2 01 00 09 03 00 00 00 08 00 00 00 00 00 00 00 00 00 A1 AA"},
      {"output 2 item 5, outputs 2 and 4 linked", [] { g_nOutLinkGroup[4] = g_nOutLinkGroup[2]; },
       [] { return BuildItemWriteFrame(4, 2, 5); },
       "6B 6B 6B EE A1 01 00 04 02 05 01 00 08 00 E8 03 58 02 00 00 00 00 1B AA"},
      {"current preset write (shortest frame)", [] { g_SysData[24] = 3; }, [] { return BuildSystemWriteFrame(52, 0); },
       "6B 6B 6B EE A1 01 00 09 34 00 00 00 01 00 03 9F AA"},
      {"block read output 7 of preset 0", [] {}, [] { return BuildBlockReadFrame(0, 4, 7, TRUE, TRUE); },
       "6B 6B 6B EE A2 01 00 04 07 77 00 00 08 00 00 00 00 00 00 00 00 00 DF AA"},
      {"block read music 0 of preset 3 into the current image", [] {},
       [] { return BuildBlockReadFrame(3, 3, 0, TRUE, TRUE); },
       "6B 6B 6B EE A2 01 03 03 00 00 00 00 08 00 00 00 00 00 00 00 00 00 AB AA"},
      {"system block A, defaults", [] {}, [] { return BuildSystemWriteFrame(2, 0); },
       "6B 6B 6B EE A1 01 00 09 02 00 00 00 08 00 01 00 03 00 FF 00 00 02 5C AA"},
      {"system block B, defaults", [] {}, [] { return BuildSystemWriteFrame(5, 0); },
       "6B 6B 6B EE A1 01 00 09 05 00 00 00 08 00 3C 00 00 00 00 00 01 00 99 AA"},
      {"output roles, defaults", [] {}, [] { return BuildSystemWriteFrame(6, 0); },
       "6B 6B 6B EE A1 01 00 09 06 00 00 00 08 00 06 0C 0F 12 16 17 00 00 B1 AA"},
      {"Wi-Fi factory reset", [] {}, [] { return BuildSystemWriteFrame(65, 0); },
       "6B 6B 6B EE A1 01 00 09 41 00 00 00 08 00 00 00 00 00 00 00 00 00 E0 AA"},
      {"name of stored preset 2",
       [] {
         // Clears all 16 name bytes of stored preset 2 (index 1), then sets a nonzero last byte.
         // The golden frame still sends 00 in that place, so at most 15 name bytes go out.
         std::memset(g_Presets[1].abyName, 0, 16);
         std::memcpy(g_Presets[1].abyName, "ABC", 3);
         g_Presets[1].abyName[15] = 'Z';
       },
       [] { return BuildSystemWriteFrame(0, 2); },
       "6B 6B 6B EE A1 01 02 09 00 00 00 00 10 00 41 42 43 00 00 00 00 00 00 00 00 00 00 00 00 00 FB AA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets per case, because each setup edits globals and SetUp runs only once per test.
    LinkResetGlobals();
    c.setup();
    auto record = c.build();
    ASSERT_TRUE(record);
    // Both sides go through LinkToHex so a mismatch prints as readable hex. Worked check for the
    // shortest frame: A1^01^00^09^34^00^00^00^01^00^03 = 9F, the byte before AA.
    EXPECT_EQ(LinkToHex(Bytes(record)), LinkToHex(LinkHex(c.hex)));
  }
}

// Expected header of one frame kind. byte8, byte9 and byte10 are frame bytes 8 to 10.
struct KindCase {
  const char* name;
  std::function<std::unique_ptr<CSendData>()> build;
  int length;
  BYTE command, preset, type, byte8, byte9, byte10;
  int imageOffset;  // payload = current image bytes from here, or -1
};

// Every frame kind: header bytes, length, payload source, check byte, trailer.
TEST_F(Frames, EveryKindHasItsHeaderPayloadAndCheck) {
  // The pattern makes the payload comparisons position-sensitive. The link makes output 2's block
  // write carry 1 at byte 10 while output 3's does not.
  FillImagePattern();
  LinkOutputs2And4();
  // An item write carries the 8 bytes at the record's base plus item*8. Output 7 item 36 is 2024 +
  // 7*296 + 36*8 = 4384, music 5 item 35 is 296 + 5*288 + 35*8 = 2016, and microphone item 13 is
  // 184 + 13*8 = 288.
  const KindCase cases[] = {
      {"item write microphone item 13", [] { return BuildItemWriteFrame(1, 0, 13); }, 24, 0xA1, 0, 1, 0, 13, 0, 288},
      {"item write effect item 18 (channel ignored)", [] { return BuildItemWriteFrame(2, 3, 18); }, 24, 0xA1, 0, 2, 3,
       18, 0, 176},
      {"item write music 5 item 35", [] { return BuildItemWriteFrame(3, 5, 35); }, 24, 0xA1, 0, 3, 5, 35, 0, 2016},
      {"item write output 2 item 35", [] { return BuildItemWriteFrame(4, 2, 35); }, 24, 0xA1, 0, 4, 2, 35, 0, 2896},
      {"item write output 7 item 36", [] { return BuildItemWriteFrame(4, 7, 36); }, 24, 0xA1, 0, 4, 7, 36, 0, 4384},
      {"block write microphone", [] { return BuildBlockWriteFrame(0, 1, 0, TRUE, FALSE); }, 128, 0xA1, 0, 1, 0, 0, 0,
       184},
      {"block write effect (first 96 bytes)", [] { return BuildBlockWriteFrame(0, 2, 0, TRUE, FALSE); }, 112, 0xA1, 0,
       2, 0, 0, 0, 32},
      {"block write music 4", [] { return BuildBlockWriteFrame(0, 3, 4, TRUE, FALSE); }, 304, 0xA1, 0, 3, 4, 0, 0,
       296 + 4 * 288},
      {"block write output 2 (linked)", [] { return BuildBlockWriteFrame(0, 4, 2, TRUE, FALSE); }, 312, 0xA1, 0, 4, 2,
       0, 1, 2024 + 2 * 296},
      {"block write output 3 (not linked)", [] { return BuildBlockWriteFrame(0, 4, 3, TRUE, FALSE); }, 312, 0xA1, 0, 4,
       3, 0, 0, 2024 + 3 * 296},
      {"block read output 5 stored 4", [] { return BuildBlockReadFrame(4, 4, 5, FALSE, TRUE); }, 24, 0xA2, 4, 4, 5,
       0x77, 0, -1},
      {"system read name of preset 6", [] { return BuildSystemReadFrame(0, 6); }, 24, 0xA2, 6, 9, 0, 0, 0, -1},
      {"idle poll", [] { return BuildItemWriteFrame(7, 5, 9); }, 24, 0xA2, 0, 9, 3, 0, 0, -1},
      {"current preset write", [] { return BuildSystemWriteFrame(52, 0); }, 17, 0xA1, 0, 9, 52, 0, 0, -1},
      {"mode table write", [] { return BuildSystemWriteFrame(64, 0); }, 82, 0xA1, 0, 9, 64, 0, 0, -1},
      {"Wi-Fi factory reset", [] { return BuildSystemWriteFrame(65, 0); }, 24, 0xA1, 0, 9, 65, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkBytes f = Bytes(c.build());
    ASSERT_EQ(static_cast<int>(f.size()), c.length);
    EXPECT_EQ(LinkToHex(LinkBytes(f.begin(), f.begin() + 4)), "6B 6B 6B EE");
    EXPECT_EQ(f[4], c.command);
    EXPECT_EQ(f[5], 1);
    EXPECT_EQ(f[6], c.preset);
    EXPECT_EQ(f[7], c.type);
    EXPECT_EQ(f[8], c.byte8);
    EXPECT_EQ(f[9], c.byte9);
    EXPECT_EQ(f[10], c.byte10);
    EXPECT_EQ(f[11], 0);
    // The length field is the frame size minus the 16 bytes of head, check and trailer, for
    // example 312 - 16 = 296 for an output block.
    EXPECT_EQ(f[12] | (f[13] << 8), c.length - 16);
    EXPECT_EQ(f[f.size() - 2], LinkCheckOf(f));
    EXPECT_EQ(f.back(), 0xAA);
    if (c.imageOffset >= 0) {
      EXPECT_EQ(Payload(f), ImageSlice(c.imageOffset, c.length - 16));
    }
  }
}

TEST_F(Frames, ModeTableAndIdlePollPayloads) {
  // The value 200 - i differs from the index for every byte, so a payload copied from somewhere
  // other than g_ModeData would not match.
  for (int i = 0; i < MODE_DATA_SIZE; ++i) g_ModeData[i] = static_cast<BYTE>(200 - i);
  EXPECT_EQ(Payload(Bytes(BuildSystemWriteFrame(64, 0))), LinkBytes(g_ModeData, g_ModeData + MODE_DATA_SIZE));
  // The idle poll's payload is defined: zeros, whatever was built before.
  Bytes(BuildBlockWriteFrame(0, 4, 0, TRUE, FALSE));
  EXPECT_EQ(Payload(Bytes(BuildItemWriteFrame(7, 0, 0))), LinkBytes(8, 0));
}

TEST_F(Frames, OutputLinkFlagByItem) {
  LinkOutputs2And4();
  for (int item = 0; item < OUT_ITEM_COUNT; ++item) {
    SCOPED_TRACE(item);
    // Items 0 to 30, 32 and 33 carry the flag, and item 31 and items from 34 up do not, on both
    // linked outputs.
    bool carries = item <= 30 || item == 32 || item == 33;
    EXPECT_EQ(Bytes(BuildItemWriteFrame(4, 2, item))[10], carries ? 1 : 0);
    EXPECT_EQ(Bytes(BuildItemWriteFrame(4, 4, item))[10], carries ? 1 : 0);
    EXPECT_EQ(Bytes(BuildItemWriteFrame(4, 3, item))[10], 0) << "output 3 is in no group";
  }
  // Other record types never carry it, even with the same channel number.
  EXPECT_EQ(Bytes(BuildItemWriteFrame(3, 2, 5))[10], 0);
  EXPECT_EQ(Bytes(BuildBlockWriteFrame(0, 3, 2, TRUE, FALSE))[10], 0);
  EXPECT_EQ(Bytes(BuildBlockReadFrame(0, 4, 2, TRUE, TRUE))[10], 0);
}

// Byte 9 of a block read is 0 only when a stored preset 1 to 6 is read into the current image.
// Preset 0, or any read not into the current image, gives 0x77.
TEST_F(Frames, BlockReadFlagByPresetAndTarget) {
  struct {
    int preset;
    BOOL intoCurrent;
    BYTE byte9;
  } const cases[] = {{0, TRUE, 0x77}, {0, FALSE, 0x77}, {1, TRUE, 0},    {3, TRUE, 0},
                     {6, TRUE, 0},    {3, FALSE, 0x77}, {6, FALSE, 0x77}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "preset " << c.preset << " into-current " << c.intoCurrent);
    LinkBytes f = Bytes(BuildBlockReadFrame(c.preset, 4, 1, c.intoCurrent, TRUE));
    EXPECT_EQ(f[6], c.preset);
    EXPECT_EQ(f[9], c.byte9);
  }
}

// The 32-byte frame is 16 bytes of overhead plus a 16-byte name. The stored name's 16th byte is
// replaced by 0 in the payload, not in the image.
TEST_F(Frames, NameWriteOfStoredPresetStopsAtFifteenBytes) {
  std::memcpy(g_Presets[1].abyName, "SecondPreset123Z", 16);  // 16th byte not 0
  std::memcpy(g_CurPreset.abyName, "Current", 8);
  LinkBytes f = Bytes(BuildSystemWriteFrame(0, 2));
  ASSERT_EQ(f.size(), 32u);
  EXPECT_EQ(f[6], 2);
  LinkBytes payload = Payload(f);
  EXPECT_EQ(std::string(payload.begin(), payload.begin() + 15), "SecondPreset123");
  EXPECT_EQ(payload[15], 0);
  EXPECT_EQ(g_Presets[1].abyName[15], 'Z') << "the image keeps its byte";

  LinkBytes current = Payload(Bytes(BuildSystemWriteFrame(0, 0)));
  // The 8-byte copy includes the terminator of "Current", so reading the payload as a C string
  // stops there.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(current.data())), "Current");
}

// While g_SysData[15] is 0, payload byte 3 goes out as 0 even though g_SysData[11] is 1. Once byte
// 15 is set, payload bytes 3 and 7 both go out as 1.
TEST_F(Frames, SystemBlockBSendsByte11OnlyWhileItsCopyIsSet) {
  g_SysData[11] = 1;
  g_SysData[15] = 0;
  LinkBytes masked = Payload(Bytes(BuildSystemWriteFrame(5, 0)));
  EXPECT_EQ(masked[3], 0);
  EXPECT_EQ(masked[7], 0);
  EXPECT_EQ(g_SysData[11], 1) << "the stored byte is not changed";

  g_SysData[15] = 1;
  LinkBytes sent = Payload(Bytes(BuildSystemWriteFrame(5, 0)));
  EXPECT_EQ(sent[3], 1);
  EXPECT_EQ(sent[7], 1);
}

// Stored preset 3 is read from g_Presets[2], one below the preset number, and the frame carries 3
// at byte 6. A write from a stored preset leaves g_bPresetDirty at 0. Writes from the current
// image set it only for types 3 and 4.
TEST_F(Frames, BlockWriteSourceAndDirtyFlag) {
  FillImagePattern();
  for (int i = 0; i < PRESET_IMAGE_SIZE; ++i) g_Presets[2].Bytes()[i] = static_cast<BYTE>(255 - i);

  auto fromStored = Bytes(BuildBlockWriteFrame(3, 3, 1, FALSE, TRUE));
  const BYTE* stored = g_Presets[2].Record(3, 1);
  EXPECT_EQ(Payload(fromStored), LinkBytes(stored, stored + 288));
  EXPECT_EQ(fromStored[6], 3);
  EXPECT_EQ(g_bPresetDirty, 0) << "a stored-preset write leaves the working preset clean";

  struct {
    int type;
    int dirty;
  } const cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    g_bPresetDirty = 0;
    ASSERT_TRUE(BuildBlockWriteFrame(0, c.type, 0, TRUE, FALSE));
    EXPECT_EQ(g_bPresetDirty, c.dirty);
  }
}

// Builders return null for out-of-range arguments. These are type 5, output channel 8 or -1,
// output item 37, music channel 6 or item 36, and microphone channel 1 or item 14. A block write
// needs one of its two sources, and the stored source needs preset 1 to 6. Reads refuse preset 7
// and type 9, and the name write refuses preset 7.
TEST_F(Frames, ArgumentsNamingNothingGiveNoFrame) {
  EXPECT_FALSE(BuildItemWriteFrame(5, 0, 0));
  EXPECT_FALSE(BuildItemWriteFrame(4, 8, 0));
  EXPECT_FALSE(BuildItemWriteFrame(4, -1, 0));
  EXPECT_FALSE(BuildItemWriteFrame(4, 0, 37));
  EXPECT_FALSE(BuildItemWriteFrame(3, 6, 0));
  EXPECT_FALSE(BuildItemWriteFrame(3, 0, 36));
  EXPECT_FALSE(BuildItemWriteFrame(1, 1, 0));
  EXPECT_FALSE(BuildItemWriteFrame(1, 0, 14));
  EXPECT_FALSE(BuildBlockWriteFrame(0, 4, 0, FALSE, FALSE));
  EXPECT_FALSE(BuildBlockWriteFrame(0, 4, 0, FALSE, TRUE)) << "stored source needs preset 1-6";
  EXPECT_FALSE(BuildBlockWriteFrame(7, 4, 0, FALSE, TRUE));
  EXPECT_FALSE(BuildBlockReadFrame(7, 4, 0, TRUE, TRUE));
  EXPECT_FALSE(BuildBlockReadFrame(1, 9, 0, TRUE, TRUE));
  EXPECT_FALSE(BuildSystemWriteFrame(0, 7));
  // Codes that are only read give no write frame; 4 and 0xCC are the version read and connect test
  // above.
  for (int readOnly : {3, 4, 0xCC, 1, 7}) EXPECT_FALSE(BuildSystemWriteFrame(readOnly, 0)) << readOnly;
  // 256 does not fit the one-byte code carried at frame byte 8.
  EXPECT_FALSE(BuildSystemReadFrame(256, 0));
}

// Byte 5 follows g_nDeviceAddr for both reads and writes. Only the Wi-Fi factory reset (code 65)
// of the two writes is marked for a long wait. A new record starts with its retry, progress, step
// and cursor fields at 0.
TEST_F(Frames, DeviceAddressAndLongWaitFlag) {
  g_nDeviceAddr = 5;
  EXPECT_EQ(Bytes(BuildSystemReadFrame(4, 0))[5], 5);
  EXPECT_EQ(Bytes(BuildItemWriteFrame(4, 0, 0))[5], 5);
  EXPECT_TRUE(BuildSystemWriteFrame(65, 0)->IsLongWait());
  EXPECT_FALSE(BuildSystemWriteFrame(5, 0)->IsLongWait());
  auto fresh = BuildItemWriteFrame(4, 0, 0);
  EXPECT_EQ(fresh->GetRetry(), 0);
  EXPECT_EQ(fresh->GetProgressPos(), 0);
  EXPECT_EQ(fresh->GetStepCmd(), 0);
  EXPECT_EQ(fresh->GetCursor(), 0);
}

// The hand-built frame has length 1 at byte 12 and one payload byte, 0x5A. FinishFrame writes the
// sync, check and trailer and returns the check, the XOR of bytes 4 to 14. Because byte 0 is
// overwritten and outside the XOR, the 0x11 changes nothing.
TEST_F(Frames, FinishFrameChecksCommandToLastPayloadByte) {
  // A firmware-style step frame filled by hand: A1 01 00 09 '9' with one byte.
  LinkBytes f(17, 0);
  f[4] = 0xA1;
  f[5] = 0x01;
  f[7] = 0x09;
  f[8] = '9';
  f[12] = 1;
  f[14] = 0x5A;
  f[0] = 0x11;  // sync bytes are rewritten and lie outside the check
  BYTE check = FinishFrame(f.data(), static_cast<int>(f.size()));
  EXPECT_EQ(check, 0xA1 ^ 0x01 ^ 0x09 ^ '9' ^ 0x01 ^ 0x5A);
  EXPECT_EQ(LinkToHex(f), "6B 6B 6B EE A1 01 00 09 39 00 00 00 01 00 5A " + LinkToHex({check}) + " AA");

  FrameHeader h;
  h.channel = '9';
  h.type = 9;
  const BYTE data = 0x5A;
  // Setting only channel '9' and type 9 must give the same 17 bytes, so a default FrameHeader
  // yields command A1, address 1 and preset 0.
  EXPECT_EQ(MakeFrame(h, &data, 1), f);
}

// Starts from a 19-byte frame (16 of overhead, 3 of payload) and breaks one rule per case. A frame
// with no payload is still well formed. A flipped payload byte fails because the check no longer
// matches it.
TEST_F(Frames, WellFormedNeedsSyncLengthCheckAndTrailer) {
  const BYTE payload[] = {0x10, 0x20, 0x30};
  const LinkBytes good = MakeFrame(RequestHeader(CMD_WRITE, 1, FRAME_TYPE_OUTPUT, 2), payload, 3);
  ASSERT_EQ(good.size(), 19u);
  const struct {
    const char* what;
    std::function<void(LinkBytes&)> change;
    bool wellFormed;
  } cases[] = {
      {"as made", [](LinkBytes&) {}, true},
      {"no payload", [](LinkBytes& f) { f = MakeFrame(FrameHeader{}, nullptr, 0); }, true},
      {"first sync byte", [](LinkBytes& f) { f[0] = 0x6A; }, false},
      {"third sync byte", [](LinkBytes& f) { f[2] = 0x00; }, false},
      {"start byte", [](LinkBytes& f) { f[3] = 0xEF; }, false},
      {"payload byte, check unchanged", [](LinkBytes& f) { f[FRAME_POS_PAYLOAD + 1] ^= 0x01; }, false},
      {"check byte", [](LinkBytes& f) { f[f.size() - 2] ^= 0x80; }, false},
      {"trailer", [](LinkBytes& f) { f.back() = 0xAB; }, false},
      {"length field one more", [](LinkBytes& f) { f[FRAME_POS_LENGTH] = 4; }, false},
      {"one byte short", [](LinkBytes& f) { f.pop_back(); }, false},
      {"shorter than a header", [](LinkBytes& f) { f.resize(FRAME_OVERHEAD - 1); }, false},
      {"empty", [](LinkBytes& f) { f.clear(); }, false},
  };
  for (const auto& c : cases) {
    LinkBytes f = good;
    // Each case edits its own copy of the good frame, so no case builds on an earlier one.
    c.change(f);
    EXPECT_EQ(FrameWellFormed(f), c.wellFormed) << c.what;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
