// The simulated device answering requests directly (no transport): byte-exact
// replies, state changes, protocol violations, faults and firmware steps.
#include "support/DevsimClient.h"
#include "tools/devsim/DevsimDevice.h"

#include <gtest/gtest.h>

#include <numeric>
#include <tuple>

namespace KTV_SUITE_ID {

namespace {

// Checks that a request is well formed before wrapping it, so a helper that built a bad frame
// fails here with its bytes in hex rather than as a puzzling device answer.
DevsimFrame Frame(const std::vector<BYTE>& bytes) {
  EXPECT_TRUE(DevsimIsWellFormed(bytes)) << DevsimHex(bytes);
  return DevsimMakeFrame(bytes);
}

// Everything the device would send for one request, in order, as one byte string.
std::vector<BYTE> Reply(CDevsimDevice& device, const std::vector<BYTE>& request) {
  // Only Send actions add bytes; delays, closes and unplugs are dropped. So an empty result means
  // the device sent nothing, and RecordsEveryProtocolViolation reads that as not answered.
  std::vector<BYTE> bytes;
  for (const auto& action : device.Handle(Frame(request), DevsimTransport::Direct))
    if (action.kind == DevsimAction::Kind::Send) bytes.insert(bytes.end(), action.bytes.begin(), action.bytes.end());
  return bytes;
}

// A read request. For block reads, flag is 0 or kDevsimStoredFlag and preset picks the stored
// preset; system reads use sub as the request.
std::vector<BYTE> Read(BYTE type, BYTE sub, BYTE flag = 0, BYTE preset = 0) {
  return DevsimRequest(kDevsimRead, type, sub, flag, preset);
}

std::vector<BYTE> SystemRead(BYTE sub, BYTE preset = 0) { return Read(kDevsimTypeSystem, sub, 0, preset); }

// A write request with data. For item writes the flag field holds the item index, as 35 for an
// output item and 33 for a music one; link sets the request's link flag.
std::vector<BYTE> Write(BYTE type, BYTE sub, std::vector<BYTE> data, BYTE flag = 0, BYTE preset = 0, BYTE link = 0) {
  return DevsimRequest(kDevsimWrite, type, sub, flag, preset, std::move(data), link);
}

// Byte offset of one 8-byte item of an output record in an image. Output records start at 2024 and
// take 296 bytes each, so eight of them end at 4392, the image size that LoadsAnAllPresetsFile
// implies. Channel 2, item 35: 2024 + 592 + 280 = 2896.
std::size_t OutputItemOffset(int channel, int item) {
  return 2024 + 296 * static_cast<std::size_t>(channel) + 8 * static_cast<std::size_t>(item);
}

// A request and the exact reply that a fresh device must give it, in DevsimHex's spaced upper-case
// form.
struct ExactCase {
  const char* name;
  std::vector<BYTE> request;
  const char* reply;
};

// Writes are listed too, and each must get its acknowledgement byte for byte. The item write and
// the current preset write are given as raw hex, so their request bytes are fixed exactly.
TEST(Devsim, AnswersEveryReadByteExact) {
  const std::vector<ExactCase> cases = {
      {"connect test", SystemRead(kDevsimSubConnectTest), "6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA"},
      {"version", SystemRead(kDevsimSubVersion),
       "6B 6B 6B EE 53 01 00 09 04 00 00 00 0B 00 44 41 5A 55 2D 5A 45 32 2E 30 30 70 AA"},
      {"idle poll", SystemRead(kDevsimSubStatus),
       "6B 6B 6B EE 53 01 00 09 03 00 00 00 10 00 00 00 00 00 00 00 35 35 35 35 35 35 35 35 01 FF B6 AA"},
      {"stored name", SystemRead(kDevsimSubName, 3),
       "6B 6B 6B EE 53 01 03 09 00 00 00 00 10 00 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 00 68 AA"},
      {"current preset", SystemRead(kDevsimSubCurrentPreset), "6B 6B 6B EE 53 01 00 09 34 00 00 00 01 00 00 6E AA"},
      {"block A", SystemRead(kDevsimSubBlockA),
       "6B 6B 6B EE 53 01 00 09 02 00 00 00 08 00 01 00 03 00 FF 00 00 02 AE AA"},
      {"block B", SystemRead(kDevsimSubBlockB),
       "6B 6B 6B EE 53 01 00 09 05 00 00 00 08 00 3C 00 00 00 00 00 01 00 6B AA"},
      {"roles", SystemRead(kDevsimSubRoles), "6B 6B 6B EE 53 01 00 09 06 00 00 00 08 00 06 0C 0F 12 16 17 00 00 43 AA"},
      {"item write", DevsimParseHex("6B 6B 6B EE A1 01 00 04 02 05 01 00 08 00 E8 03 58 02 00 00 00 00 1B AA"),
       "6B 6B 6B EE 51 01 00 04 02 05 00 00 00 00 53 AA"},
      {"name write",
       Write(kDevsimTypeSystem, kDevsimSubName, {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 2),
       "6B 6B 6B EE 51 01 02 09 00 00 00 00 00 00 5B AA"},
      {"current preset write", DevsimParseHex("6B 6B 6B EE A1 01 00 09 34 00 00 00 01 00 03 9F AA"),
       "6B 6B 6B EE 51 01 00 09 34 00 00 00 00 00 6D AA"},
      {"block B write", Write(kDevsimTypeSystem, kDevsimSubBlockB, {60, 0, 0, 0, 0, 0, 0, 0}),
       "6B 6B 6B EE 51 01 00 09 05 00 00 00 00 00 5C AA"},
      {"roles write", Write(kDevsimTypeSystem, kDevsimSubRoles, {6, 12, 15, 18, 22, 23, 0, 0}),
       "6B 6B 6B EE 51 01 00 09 06 00 00 00 00 00 5F AA"},
      {"mode table write", Write(kDevsimTypeSystem, kDevsimSubModeTable, std::vector<BYTE>(66, 1)),
       "6B 6B 6B EE 51 01 00 09 40 00 00 00 00 00 19 AA"},
      {"factory reset", Write(kDevsimTypeSystem, kDevsimSubFactoryReset, std::vector<BYTE>(8, 0)),
       "6B 6B 6B EE 51 01 00 09 41 00 00 00 00 00 18 AA"},
      {"music block write to preset 3", Write(kDevsimTypeMusic, 0, std::vector<BYTE>(288, 0), 0, 3),
       "6B 6B 6B EE 51 01 03 03 00 00 00 00 00 00 50 AA"},
      {"DSP request info", Write(kDevsimTypeSystem, kDevsimStepDspInfo, std::vector<BYTE>(16, 0)),
       "6B 6B 6B EE 51 01 00 09 3A 00 00 00 00 00 63 AA"},
  };
  // Every case starts from a fresh device, so no case sees another's changes, and none may record
  // a violation.
  for (const auto& c : cases) {
    CDevsimDevice device;
    EXPECT_EQ(DevsimHex(Reply(device, c.request)), c.reply) << c.name;
    EXPECT_TRUE(device.Recorder().Violations().empty()) << c.name;
  }
}

TEST(Devsim, AnswersTheModeTableAndBlockReadsWithTheirHeadersEchoed) {
  CDevsimDevice device;
  // A fresh device's mode table is 66 zero bytes; the expected frame is the 14-byte header, then
  // the data, then the check byte and trailer.
  std::string mode = "6B 6B 6B EE 53 01 00 09 40 00 00 00 42 00";
  for (int i = 0; i < 66; ++i) mode += " 00";
  EXPECT_EQ(DevsimHex(Reply(device, SystemRead(kDevsimSubModeTable))), mode + " 59 AA");

  // The lengths are the 14-byte header, the record and two closing bytes: 14 + 296 + 2 = 312 for
  // an output record and 14 + 288 + 2 = 304 for a music one.
  const struct {
    const char* request;
    const char* header;
    std::size_t length;
  } blocks[] = {
      {"6B 6B 6B EE A2 01 00 04 07 77 00 00 08 00 00 00 00 00 00 00 00 00 DF AA",
       "6B 6B 6B EE 53 01 00 04 07 77 00 00 28 01", 312},
      {"6B 6B 6B EE A2 01 03 03 00 00 00 00 08 00 00 00 00 00 00 00 00 00 AB AA",
       "6B 6B 6B EE 53 01 03 03 00 00 00 00 20 01", 304},
  };
  for (const auto& block : blocks) {
    const auto reply = Reply(device, DevsimParseHex(block.request));
    ASSERT_EQ(reply.size(), block.length) << block.request;
    EXPECT_TRUE(DevsimIsWellFormed(reply));
    // Only the 14 header bytes, which must echo the request, are pinned; the record data is not
    // checked here.
    EXPECT_EQ(DevsimHex({reply.begin(), reply.begin() + 14}), block.header);
  }
}

// With firmware needed, the version reply is the same frame with no data and a new check byte;
// other requests are not affected.
TEST(Devsim, NeedsFirmwareAnswersTheVersionReadWithNoData) {
  CDevsimDevice device;
  device.SetNeedsFirmware(true);
  EXPECT_EQ(DevsimHex(Reply(device, SystemRead(kDevsimSubVersion))), "6B 6B 6B EE 53 01 00 09 04 00 00 00 00 00 5F AA");
  // The connect test is still answered normally.
  EXPECT_EQ(DevsimHex(Reply(device, SystemRead(kDevsimSubConnectTest))),
            "6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA");
}

// Each text must come back unchanged as the reply's data, whatever its prefix or length.
TEST(Devsim, OddVersionTextsGoOutAsGiven) {
  for (const std::string version : {"DAZU-ZE2.57", "QAZU-ZE2.00", "DAZU-", "DAZU-ZE2.00-LONGER"}) {
    CDevsimDevice device;
    device.SetVersion(version);
    const DevsimFrame reply = Frame(Reply(device, SystemRead(kDevsimSubVersion)));
    const auto data = reply.DataBytes();
    EXPECT_EQ(std::string(data.begin(), data.end()), version);
  }
}

// ackDataLength makes acknowledgements carry that many zero bytes; by default an ack has none, as
// the block B write case above shows.
TEST(Devsim, AcknowledgementsCanCarryEightZeroBytes) {
  CDevsimDevice device;
  DevsimOptions options = device.Options();
  options.ackDataLength = 8;
  device.SetOptions(options);
  EXPECT_EQ(DevsimHex(Reply(device, Write(kDevsimTypeSystem, kDevsimSubBlockA, {1, 0, 3, 0, 255, 0, 0, 2}))),
            "6B 6B 6B EE 51 01 00 09 02 00 00 00 08 00 00 00 00 00 00 00 00 00 53 AA");
}

// The 25 system bytes begin with block A's eight bytes, as the ack test above writes them. Next
// come block B and, at 16 to 23, the eight roles as in the roles write, then one more byte. Every
// stored name is 15 spaces and a zero.
TEST(Devsim, DefaultStateIsTheFreshDevice) {
  const CDevsimState state;
  const std::vector<BYTE> sys(state.sys.begin(), state.sys.end());
  EXPECT_EQ(sys,
            (std::vector<BYTE>{1, 0, 3, 0, 255, 0, 0, 2, 60, 0, 0, 0, 0, 0, 1, 0, 6, 12, 15, 18, 22, 23, 0, 0, 0}));
  for (int preset = 1; preset <= 6; ++preset) {
    const auto name = state.Name(preset);
    EXPECT_EQ(std::string(name.begin(), name.begin() + 15), std::string(15, ' '));
    EXPECT_EQ(name[15], 0);
  }
  // Band 30 of output 8: 20000 Hz, flat (gain field 600).
  const std::size_t at = OutputItemOffset(7, 30);
  EXPECT_EQ(state.current[at] | (state.current[at + 1] << 8), 20000);
  EXPECT_EQ(state.current[at + 2] | (state.current[at + 3] << 8), 600);
}

// Channel 2, item 35 of the outputs lands at bytes 2896 to 2903 of the current image.
TEST(Devsim, ItemWriteStoresTheEightBytesOfThatItem) {
  CDevsimDevice device;
  const std::vector<BYTE> item = {1, 2, 3, 4, 5, 6, 7, 8};
  // The flag argument 35 is the item index. Preset 0 means the current image; an item write to a
  // stored preset is refused in RecordsEveryProtocolViolation.
  Reply(device, Write(kDevsimTypeOutput, 2, item, 35));
  const auto state = device.State();
  EXPECT_EQ(std::vector<BYTE>(state.current.begin() + 2896, state.current.begin() + 2904), item);
  // Music 1, item 33 (noise gate) lands at 296 + 288 + 264.
  Reply(device, Write(kDevsimTypeMusic, 1, item, 33));
  const auto after = device.State();
  EXPECT_EQ(std::vector<BYTE>(after.current.begin() + 848, after.current.begin() + 856), item);
  EXPECT_TRUE(device.Recorder().Violations().empty());
}

// Seed 11 makes stored preset 3 differ from the current image, so a load can be seen; the first
// assert guards that precondition.
TEST(Devsim, BlockReadOfAStoredPresetWithFlagZeroLoadsItIntoTheCurrentImage) {
  CDevsimDevice device;
  device.ModifyState([](CDevsimState& state) { state.SeedNonDefault(11); });
  const auto before = device.State();
  ASSERT_NE(before.Record(3, kDevsimTypeOutput, 4), before.Record(0, kDevsimTypeOutput, 4));

  // 0x77: the stored record, current image untouched.
  DevsimFrame stored = Frame(Reply(device, Read(kDevsimTypeOutput, 4, kDevsimStoredFlag, 3)));
  EXPECT_EQ(stored.Preset(), 3);
  EXPECT_EQ(stored.Flag(), kDevsimStoredFlag);
  EXPECT_EQ(stored.DataBytes(), before.Record(3, kDevsimTypeOutput, 4));
  // A stored-flag read must leave the current image as it was.
  EXPECT_EQ(device.State().current, before.current);

  // Flag 0: the device loads the stored record and answers with it.
  DevsimFrame loaded = Frame(Reply(device, Read(kDevsimTypeOutput, 4, 0, 3)));
  EXPECT_EQ(loaded.Preset(), 3);
  EXPECT_EQ(loaded.Flag(), 0);
  EXPECT_EQ(loaded.DataBytes(), before.Record(3, kDevsimTypeOutput, 4));
  // Flag 0 copies only the requested record into the current image: output 4 now matches preset 3,
  // while its neighbour output 5 keeps its old bytes.
  EXPECT_EQ(device.State().Record(0, kDevsimTypeOutput, 4), before.Record(3, kDevsimTypeOutput, 4));
  EXPECT_EQ(device.State().Record(0, kDevsimTypeOutput, 5), before.Record(0, kDevsimTypeOutput, 5));

  // Preset 0 with 0x77: the current record.
  DevsimFrame current = Frame(Reply(device, Read(kDevsimTypeMusic, 5, kDevsimStoredFlag, 0)));
  // 288 bytes is the length of a music record.
  EXPECT_EQ(current.DataLength(), 288u);
  EXPECT_EQ(current.DataBytes(), before.Record(0, kDevsimTypeMusic, 5));
}

// Block writes name their preset in the request. Preset 2's stored record takes the ramp 0, 1, 2
// and so on, wrapping after 255 as bytes, while the current image keeps its own.
TEST(Devsim, BlockWritesGoToTheNamedPreset) {
  CDevsimDevice device;
  std::vector<BYTE> record(288);
  std::iota(record.begin(), record.end(), 0);
  EXPECT_EQ(Frame(Reply(device, Write(kDevsimTypeMusic, 1, record, 0, 2))).Command(), kDevsimAck);
  const auto state = device.State();
  EXPECT_EQ(state.Record(2, kDevsimTypeMusic, 1), record);
  EXPECT_NE(state.Record(0, kDevsimTypeMusic, 1), record);
  // Effect block writes carry 96 bytes.
  EXPECT_EQ(Frame(Reply(device, Write(kDevsimTypeEffect, 0, std::vector<BYTE>(96, 7)))).Command(), kDevsimAck);
  EXPECT_TRUE(device.Recorder().Violations().empty());
}

// Each write is followed by a read of the same thing, so the test pins what reads return and not
// how the state stores it.
TEST(Devsim, SystemWritesChangeWhatLaterReadsReturn) {
  CDevsimDevice device;
  std::vector<BYTE> name(16, 0);
  // copy_n takes the six letters only; the other ten of the 16 bytes stay zero, which gives the
  // name its terminator.
  std::copy_n("Studio", 6, name.begin());
  Reply(device, Write(kDevsimTypeSystem, kDevsimSubName, name, 0, 2));
  EXPECT_EQ(Frame(Reply(device, SystemRead(kDevsimSubName, 2))).DataBytes(), name);

  Reply(device, Write(kDevsimTypeSystem, kDevsimSubBlockA, {4, 1, 3, 0, 2, 0, 0, 2}));
  const auto status = Frame(Reply(device, SystemRead(kDevsimSubStatus))).DataBytes();
  EXPECT_EQ(status[14], 4);  // the device's current input follows block A byte 0
  EXPECT_EQ(status[15], 2);  // and its source follows byte 4

  // The current preset write carries one byte; 5 is in range, while 7 is refused in
  // RecordsEveryProtocolViolation.
  Reply(device, Write(kDevsimTypeSystem, kDevsimSubCurrentPreset, {5}));
  EXPECT_EQ(Frame(Reply(device, SystemRead(kDevsimSubCurrentPreset))).DataBytes(), std::vector<BYTE>{5});

  // Mode table values run from 1 to 66, so any shift or cut in storage shows on the read back.
  std::vector<BYTE> mode(66);
  std::iota(mode.begin(), mode.end(), 1);
  Reply(device, Write(kDevsimTypeSystem, kDevsimSubModeTable, mode));
  EXPECT_EQ(Frame(Reply(device, SystemRead(kDevsimSubModeTable))).DataBytes(), mode);
  EXPECT_TRUE(device.Recorder().Violations().empty());
}

// SetStatusByte changes one byte of the status data, and the next poll shows it. With animateLamps
// on, bytes 6 to 13 must change between two polls in a row.
TEST(Devsim, StatusByteKnobsShowInTheNextIdlePoll) {
  CDevsimDevice device;
  device.SetStatusByte(14, 3);
  EXPECT_EQ(Frame(Reply(device, SystemRead(kDevsimSubStatus))).DataBytes()[14], 3);
  DevsimOptions options = device.Options();
  options.animateLamps = true;
  device.SetOptions(options);
  const auto first = Frame(Reply(device, SystemRead(kDevsimSubStatus))).DataBytes();
  const auto second = Frame(Reply(device, SystemRead(kDevsimSubStatus))).DataBytes();
  EXPECT_NE(std::vector<BYTE>(first.begin() + 6, first.begin() + 14),
            std::vector<BYTE>(second.begin() + 6, second.begin() + 14));
}

// The same reset request gives different actions per transport. Over Hid it is one Send held back
// 100 ms; over Tcp it is only a FIN close with no reply. Both count as resets, so the count is 2.
TEST(Devsim, FactoryResetIsAcknowledgedLateOverUsbAndClosesTcp) {
  CDevsimDevice device;
  const auto request = Frame(Write(kDevsimTypeSystem, kDevsimSubFactoryReset, std::vector<BYTE>(8, 0)));
  auto usb = device.Handle(request, DevsimTransport::Hid);
  ASSERT_EQ(usb.size(), 1u);
  EXPECT_EQ(usb[0].kind, DevsimAction::Kind::Send);
  EXPECT_EQ(usb[0].delayMs, 100);
  auto tcp = device.Handle(request, DevsimTransport::Tcp);
  ASSERT_EQ(tcp.size(), 1u);
  EXPECT_EQ(tcp[0].kind, DevsimAction::Kind::CloseFin);
  EXPECT_EQ(device.FactoryResets(), 2);
}

// A bad request, the one kind of violation it must record, and whether the device still sends
// anything back.
struct ViolationCase {
  const char* name;
  std::vector<BYTE> request;
  DevsimViolationKind kind;
  bool answered;
};

// Some bad requests are still answered: a link flag where none belongs, a read with data, a name
// without its zero, role 25 and address 2. Each records its violation and gets a reply, while the
// others get no reply bytes.
TEST(Devsim, RecordsEveryProtocolViolation) {
  const std::vector<ViolationCase> cases = {
      {"reply command from the host", DevsimRequest(kDevsimAck, kDevsimTypeSystem, 0),
       DevsimViolationKind::UnknownCommand, false},
      {"item write of 7 bytes", Write(kDevsimTypeOutput, 0, std::vector<BYTE>(7, 0), 3), DevsimViolationKind::BadLength,
       false},
      {"output channel 8", Read(kDevsimTypeOutput, 8, kDevsimStoredFlag), DevsimViolationKind::OutOfRange, false},
      {"music channel 6", Write(kDevsimTypeMusic, 6, std::vector<BYTE>(8, 0), 1), DevsimViolationKind::OutOfRange,
       false},
      {"preset 7", Read(kDevsimTypeMusic, 0, kDevsimStoredFlag, 7), DevsimViolationKind::OutOfRange, false},
      {"item 37 of an output", Write(kDevsimTypeOutput, 0, std::vector<BYTE>(8, 0), 37),
       DevsimViolationKind::OutOfRange, false},
      {"link flag on item 31", Write(kDevsimTypeOutput, 1, std::vector<BYTE>(8, 0), 31, 0, 1),
       DevsimViolationKind::BadField, true},
      {"link flag on item 34", Write(kDevsimTypeOutput, 1, std::vector<BYTE>(8, 0), 34, 0, 1),
       DevsimViolationKind::BadField, true},
      {"link flag on music", Write(kDevsimTypeMusic, 1, std::vector<BYTE>(8, 0), 3, 0, 1),
       DevsimViolationKind::BadField, true},
      {"unknown system read", SystemRead(0x10), DevsimViolationKind::UnknownRequest, false},
      {"version written", Write(kDevsimTypeSystem, kDevsimSubVersion, std::vector<BYTE>(8, 0)),
       DevsimViolationKind::UnknownRequest, false},
      {"unknown type", Read(5, 0), DevsimViolationKind::UnknownRequest, false},
      {"read with 4 bytes", DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubBlockA, 0, 0, {0, 0, 0, 0}),
       DevsimViolationKind::BadLength, true},
      {"block read flag 5", Read(kDevsimTypeMusic, 0, 5, 1), DevsimViolationKind::BadField, false},
      {"name without terminator", Write(kDevsimTypeSystem, kDevsimSubName, std::vector<BYTE>(16, 0x41)),
       DevsimViolationKind::BadField, true},
      {"block B of 7 bytes", Write(kDevsimTypeSystem, kDevsimSubBlockB, std::vector<BYTE>(7, 0)),
       DevsimViolationKind::BadLength, false},
      {"role 25", Write(kDevsimTypeSystem, kDevsimSubRoles, {25, 0, 0, 0, 0, 0, 0, 0}), DevsimViolationKind::OutOfRange,
       true},
      {"current preset 7", Write(kDevsimTypeSystem, kDevsimSubCurrentPreset, {7}), DevsimViolationKind::OutOfRange,
       false},
      {"item write to a stored preset", Write(kDevsimTypeOutput, 0, std::vector<BYTE>(8, 0), 3, 2),
       DevsimViolationKind::BadField, false},
      {"address 2", DevsimParseHex("6B 6B 6B EE A2 02 00 09 CC 00 00 00 08 00 00 00 00 00 00 00 00 00 6D AA"),
       DevsimViolationKind::BadField, true},
  };
  // Each case uses a fresh device, so each must record exactly one violation; the detail text is
  // printed when the kind does not match.
  for (const auto& c : cases) {
    CDevsimDevice device;
    const auto reply = Reply(device, c.request);
    const auto violations = device.Recorder().Violations();
    ASSERT_EQ(violations.size(), 1u) << c.name;
    EXPECT_EQ(violations[0].kind, c.kind) << c.name << ": " << violations[0].detail;
    EXPECT_EQ(!reply.empty(), c.answered) << c.name;
  }
}

// The recorder notes each handled request with its transport and a time that does not go
// backwards.
TEST(Devsim, RecorderKeepsFramesInOrderWithTransportAndTime) {
  CDevsimDevice device;
  device.Handle(Frame(SystemRead(kDevsimSubConnectTest)), DevsimTransport::Tcp);
  device.Handle(Frame(SystemRead(kDevsimSubVersion)), DevsimTransport::Hid);
  const auto frames = device.Recorder().Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].transport, DevsimTransport::Tcp);
  EXPECT_EQ(frames[0].frame.Sub(), kDevsimSubConnectTest);
  EXPECT_EQ(frames[1].transport, DevsimTransport::Hid);
  EXPECT_EQ(frames[1].frame.Sub(), kDevsimSubVersion);
  EXPECT_LE(frames[0].time, frames[1].time);
}

// After 25 frames with a limit of 10, the test accepts 10 to 19 kept frames, not exactly 10. What
// is kept must be the newest run, in order.
TEST(Devsim, RecorderWithALimitKeepsTheNewestFrames) {
  CDevsimRecorder recorder;
  recorder.SetFrameLimit(10);
  for (BYTE i = 0; i < 25; ++i)
    recorder.AddFrame(DevsimTransport::Direct, DevsimMakeFrame(DevsimRequest(kDevsimRead, kDevsimTypeSystem, i)));
  const auto frames = recorder.Frames();
  ASSERT_GE(frames.size(), 10u);
  ASSERT_LT(frames.size(), 20u);
  EXPECT_EQ(frames.back().frame.Sub(), 24);
  // With n frames kept, the first must be sub 25 - n, so the kept run has no gap.
  EXPECT_EQ(frames.front().frame.Sub(), 25 - frames.size());
}

// ---- frame scanner -------------------------------------------------------

std::vector<DevsimScanned> Scan(CDevsimFrameScanner& scanner, const std::vector<BYTE>& bytes) {
  // Feeds the whole buffer at once and returns every frame or error the scanner completed from it.
  std::vector<DevsimScanned> out;
  scanner.Feed(bytes.data(), bytes.size(), out);
  return out;
}

// A fourth sync byte in front must keep the scanner from finding the frame at all. A stray zero
// before the three sync bytes, and zero padding after to 64 bytes in all, must not.
TEST(DevsimScanner, SynchronisesOnExactlyThreeSyncBytes) {
  const auto frame = SystemRead(kDevsimSubVersion);
  std::vector<BYTE> four = {0x6B};
  four.insert(four.end(), frame.begin(), frame.end());
  CDevsimFrameScanner scanner;
  EXPECT_TRUE(Scan(scanner, four).empty());

  std::vector<BYTE> padded = {0x00};
  padded.insert(padded.end(), frame.begin(), frame.end());
  padded.resize(64, 0);
  CDevsimFrameScanner second;
  const auto out = Scan(second, padded);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].ok);
  EXPECT_EQ(out[0].frame.bytes, frame);
}

// A 296-byte output write, fed one byte at a time, must give one good frame once its last byte
// arrives.
TEST(DevsimScanner, CompletesAFrameFedOneByteAtATime) {
  const auto frame = Write(kDevsimTypeOutput, 7, std::vector<BYTE>(296, 0x3C));
  CDevsimFrameScanner scanner;
  std::vector<DevsimScanned> out;
  for (BYTE byte : frame) scanner.Feed(&byte, 1, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].ok);
  EXPECT_EQ(out[0].frame.DataLength(), 296u);
}

TEST(DevsimScanner, ReportsBadCheckByteTrailerAndLengthThenFindsTheNextFrame) {
  auto badCheck = SystemRead(kDevsimSubStatus);
  // Flips the low bit of the check byte, which sits just before the trailer.
  badCheck[badCheck.size() - 2] ^= 1;
  auto badTrailer = SystemRead(kDevsimSubStatus);
  badTrailer.back() = 0xAB;
  // A bare header that the scanner must report as BadLength before it moves on.
  const auto huge = DevsimParseHex("6B 6B 6B EE A2 01 00 09 03 00 00 00 FF FF");
  const auto good = SystemRead(kDevsimSubVersion);
  std::vector<BYTE> stream;
  // The four pieces go back to back. After each bad one the scanner must find the next sync, so
  // the good frame still comes out last.
  for (const std::vector<BYTE>* part :
       std::initializer_list<const std::vector<BYTE>*>{&badCheck, &badTrailer, &huge, &good})
    stream.insert(stream.end(), part->begin(), part->end());
  CDevsimFrameScanner scanner;
  const auto out = Scan(scanner, stream);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].kind, DevsimViolationKind::BadCheckByte);
  EXPECT_EQ(out[1].kind, DevsimViolationKind::BadTrailer);
  EXPECT_EQ(out[2].kind, DevsimViolationKind::BadLength);
  ASSERT_TRUE(out[3].ok);
  EXPECT_EQ(out[3].frame.bytes, good);
}

TEST(DevsimScanner, CountsPreambleChunksAndSkipsThem) {
  std::vector<BYTE> stream;
  // Five chunks, each a zero and then 32 two-byte pairs, 65 bytes in all; then a zero and a
  // firmware apply step. The scanner counts the five chunks and still yields the frame.
  for (int chunk = 0; chunk < 5; ++chunk) {
    stream.push_back(0x00);
    for (int pair = 0; pair < 32; ++pair) {
      stream.push_back(0x43);
      stream.push_back(0x11);
    }
  }
  const auto frame = Write(kDevsimTypeSystem, kDevsimStepApply, std::vector<BYTE>(16, 0));
  stream.push_back(0x00);
  stream.insert(stream.end(), frame.begin(), frame.end());
  CDevsimFrameScanner scanner;
  const auto out = Scan(scanner, stream);
  EXPECT_EQ(scanner.PreambleChunks(), 5u);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].ok);
}

// ---- fault plan ----------------------------------------------------------

TEST(DevsimFaults, FireOnTheChosenWindowOfMatchingRequestsOnly) {
  // first counts from 1 and times is the number of firings: first 3 with times 2 fires on the
  // third and fourth matching poll.
  CDevsimFaultPlan plan;
  DevsimFaultRule rule;
  rule.match = DevsimMatch::IdlePoll();
  rule.fault = DevsimFault::NoReply;
  rule.first = 3;
  rule.times = 2;
  const int index = plan.Add(rule);
  const DevsimFrame poll = Frame(SystemRead(kDevsimSubStatus));
  const DevsimFrame version = Frame(SystemRead(kDevsimSubVersion));
  std::vector<bool> fired;
  // Version requests between the polls don't match the rule and don't move its count, so firing
  // follows the poll number alone.
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(plan.Take(version, DevsimTransport::Tcp).has_value());
    fired.push_back(plan.Take(poll, DevsimTransport::Tcp).has_value());
  }
  EXPECT_EQ(fired, (std::vector<bool>{false, false, true, true, false, false}));
  EXPECT_EQ(plan.Fired(index), 2);
}

// times 0 fires on every match without end. The HidOnly mask keeps the rule off Tcp, and item 33
// fails the match.
TEST(DevsimFaults, TimesZeroMeansEveryOneAndTransportMasksApply) {
  CDevsimFaultPlan plan;
  DevsimFaultRule rule;
  // -1 leaves the channel open, so channel 3 matches; the item must be 34.
  rule.match = DevsimMatch::ItemWrite(kDevsimTypeOutput, -1, 34);
  rule.fault = DevsimFault::Resend;
  rule.times = 0;
  rule.transports = DevsimTransportMask::HidOnly;
  plan.Add(rule);
  const DevsimFrame item34 = Frame(Write(kDevsimTypeOutput, 3, std::vector<BYTE>(8, 0), 34));
  const DevsimFrame item33 = Frame(Write(kDevsimTypeOutput, 3, std::vector<BYTE>(8, 0), 33));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(plan.Take(item34, DevsimTransport::Hid).has_value());
  EXPECT_FALSE(plan.Take(item34, DevsimTransport::Tcp).has_value());
  EXPECT_FALSE(plan.Take(item33, DevsimTransport::Hid).has_value());
}

// A fault and a check of the actions it gives, compared with the reply of a device without faults.
struct FaultCase {
  DevsimFault fault;
  std::function<void(const std::vector<DevsimAction>&, const std::vector<BYTE>& normal)> check;
};

// One rule on version reads per case, each with delayMs 1500 and splitBytes 5, so each check sees
// those numbers only where its fault uses them.
TEST(DevsimFaults, EachFaultShapesTheReply) {
  const auto request = SystemRead(kDevsimSubVersion);
  CDevsimDevice plain;
  const auto normal = Reply(plain, request);
  const std::vector<FaultCase> cases = {
      {DevsimFault::NoReply, [](const auto& actions, const auto&) { EXPECT_TRUE(actions.empty()); }},
      {DevsimFault::Resend,
       [](const auto& actions, const auto&) {
         // Resend gives a single frame with the resend command and no data instead of the reply.
         ASSERT_EQ(actions.size(), 1u);
         EXPECT_EQ(DevsimHex(actions[0].bytes), "6B 6B 6B EE 52 01 00 09 04 00 00 00 00 00 5E AA");
       }},
      {DevsimFault::ResendThenAck,
       [](const auto& actions, const auto& normal) {
         // With a delay the reply comes once more that long after.
         ASSERT_EQ(actions.size(), 3u);
         // First the resend, with kDevsimResend in byte 4; then the normal reply at once, and
         // again after the delay.
         EXPECT_EQ(actions[0].bytes[4], kDevsimResend);
         EXPECT_EQ(actions[1].bytes, normal);
         EXPECT_EQ(actions[1].delayMs, 0);
         EXPECT_EQ(actions[2].bytes, normal);
         EXPECT_EQ(actions[2].delayMs, 1500);
       }},
      {DevsimFault::BadCheckByte,
       [](const auto& actions, const auto& normal) {
         ASSERT_EQ(actions.size(), 1u);
         EXPECT_FALSE(DevsimIsWellFormed(actions[0].bytes));
         EXPECT_EQ(actions[0].bytes.back(), 0xAA);
         // Only the check byte changes while the trailer stays 0xAA, so the frame fails only its
         // check.
         EXPECT_NE(actions[0].bytes[normal.size() - 2], normal[normal.size() - 2]);
       }},
      {DevsimFault::BadTrailer,
       [](const auto& actions, const auto&) {
         ASSERT_EQ(actions.size(), 1u);
         EXPECT_NE(actions[0].bytes.back(), 0xAA);
       }},
      {DevsimFault::FourByteSync,
       [](const auto& actions, const auto& normal) {
         ASSERT_EQ(actions.size(), 1u);
         // One more sync byte in front of the normal frame makes four before 0xEE.
         EXPECT_EQ(actions[0].bytes.size(), normal.size() + 1);
         EXPECT_EQ(std::vector<BYTE>(actions[0].bytes.begin(), actions[0].bytes.begin() + 5),
                   (std::vector<BYTE>{0x6B, 0x6B, 0x6B, 0x6B, 0xEE}));
       }},
      {DevsimFault::Split,
       [](const auto& actions, const auto& normal) {
         ASSERT_EQ(actions.size(), 1u);
         // Split leaves the bytes as they are and passes on the rule's splitBytes, 5.
         EXPECT_EQ(actions[0].splitBytes, 5);
         EXPECT_EQ(actions[0].bytes, normal);
       }},
      {DevsimFault::GarbageBeforeSync,
       [](const auto& actions, const auto& normal) {
         ASSERT_EQ(actions.size(), 1u);
         const auto& bytes = actions[0].bytes;
         ASSERT_GT(bytes.size(), normal.size());
         // Extra bytes come first and the normal reply ends the buffer, which is flagged
         // noisyPadding.
         EXPECT_EQ(std::vector<BYTE>(bytes.end() - static_cast<std::ptrdiff_t>(normal.size()), bytes.end()), normal);
         EXPECT_TRUE(actions[0].noisyPadding);
       }},
      {DevsimFault::Delay,
       [](const auto& actions, const auto& normal) {
         ASSERT_EQ(actions.size(), 1u);
         EXPECT_EQ(actions[0].delayMs, 1500);
         EXPECT_EQ(actions[0].bytes, normal);
       }},
      {DevsimFault::ZeroLengthData,
       [](const auto& actions, const auto&) {
         ASSERT_EQ(actions.size(), 1u);
         // The same frame as the version reply of a device that needs firmware.
         EXPECT_EQ(DevsimHex(actions[0].bytes), "6B 6B 6B EE 53 01 00 09 04 00 00 00 00 00 5F AA");
       }},
  };
  for (const auto& c : cases) {
    CDevsimDevice device;
    DevsimFaultRule rule;
    rule.match = DevsimMatch::Version();
    rule.fault = c.fault;
    rule.delayMs = 1500;
    rule.splitBytes = 5;
    device.AddFault(rule);
    SCOPED_TRACE(DevsimFaultName(c.fault));
    c.check(device.Handle(Frame(request), DevsimTransport::Tcp), normal);
  }
}

// Connection faults become a transport action and no reply. A fault that has no meaning on the
// given transport, Rst over Hid or Unplug over Tcp, gives no action at all.
TEST(DevsimFaults, ConnectionFaultsBecomeTransportActions) {
  const struct {
    DevsimFault fault;
    DevsimTransport transport;
    std::vector<DevsimAction::Kind> kinds;
  } cases[] = {
      {DevsimFault::DropFin, DevsimTransport::Tcp, {DevsimAction::Kind::CloseFin}},
      {DevsimFault::DropRst, DevsimTransport::Tcp, {DevsimAction::Kind::CloseRst}},
      {DevsimFault::DropRst, DevsimTransport::Hid, {}},
      {DevsimFault::Unplug, DevsimTransport::Hid, {DevsimAction::Kind::Unplug}},
      {DevsimFault::Unplug, DevsimTransport::Tcp, {}},
  };
  for (const auto& c : cases) {
    CDevsimDevice device;
    device.AddFault({DevsimMatch::IdlePoll(), c.fault});
    std::vector<DevsimAction::Kind> kinds;
    for (const auto& action : device.Handle(Frame(SystemRead(kDevsimSubStatus)), c.transport))
      kinds.push_back(action.kind);
    EXPECT_EQ(kinds, c.kinds) << DevsimFaultName(c.fault) << " over " << DevsimTransportName(c.transport);
  }
}

// Coalesce holds the connect reply back, so nothing goes out for it. It then leaves in one Send
// with the next reply, the held one first.
TEST(DevsimFaults, CoalescedReplyGoesOutWithTheNextOne) {
  CDevsimDevice device;
  device.AddFault({DevsimMatch::ConnectTest(), DevsimFault::Coalesce});
  EXPECT_TRUE(device.Handle(Frame(SystemRead(kDevsimSubConnectTest)), DevsimTransport::Tcp).empty());
  const auto actions = device.Handle(Frame(SystemRead(kDevsimSubVersion)), DevsimTransport::Tcp);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(DevsimHex(actions[0].bytes),
            "6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA "
            "6B 6B 6B EE 53 01 00 09 04 00 00 00 0B 00 44 41 5A 55 2D 5A 45 32 2E 30 30 70 AA");
}

// Two rules: the first connect test gets both copies in a single Send. The second, over Hid, gets
// two Sends, the copy 40 ms after the first.
TEST(DevsimFaults, DuplicateSendsTheReplyTwiceInOneWriteOrLater) {
  const std::string connect = "6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA";
  CDevsimDevice device;
  device.AddFault({DevsimMatch::ConnectTest(), DevsimFault::Duplicate, 1, 1});
  device.AddFault({DevsimMatch::ConnectTest(), DevsimFault::Duplicate, 2, 1, 40});
  auto actions = device.Handle(Frame(SystemRead(kDevsimSubConnectTest)), DevsimTransport::Tcp);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(DevsimHex(actions[0].bytes), connect + " " + connect);
  actions = device.Handle(Frame(SystemRead(kDevsimSubConnectTest)), DevsimTransport::Hid);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(DevsimHex(actions[0].bytes), connect);
  EXPECT_EQ(actions[0].delayMs, 0);
  EXPECT_EQ(DevsimHex(actions[1].bytes), connect);
  EXPECT_EQ(actions[1].delayMs, 40);
}

// Patch pairs are an offset and a byte. Offset 7 changes from 09 to 04 and offset 16 from 0F to
// 06, while offset 200 lies past the frame and changes nothing. The check byte is worked out
// again, so 43 becomes 47.
TEST(DevsimFaults, PatchedRepliesKeepAGoodCheckByte) {
  CDevsimDevice device;
  DevsimFaultRule rule;
  rule.match = DevsimMatch::SystemRead(kDevsimSubRoles);
  rule.fault = DevsimFault::Patch;
  rule.patch = {{16, 6}, {7, 4}, {200, 1}};  // duplicate role, wrong type, an offset past the frame
  device.AddFault(rule);
  EXPECT_EQ(DevsimHex(Reply(device, SystemRead(kDevsimSubRoles))),
            "6B 6B 6B EE 53 01 00 04 06 00 00 00 08 00 06 0C 06 12 16 17 00 00 47 AA");
}

// Fault rules as a person types them on the devsim command line.
TEST(DevsimFaultText, RulesReadAsWritten) {
  // The text is a fault name, an optional =value, an optional :match, @first and +times. Without a
  // match it matches anything; first defaults to 1, times to 0 and splitBytes to 4. Only delay has
  // a default value, 1000 ms.
  struct Case {
    const char* text;
    DevsimFault fault;
    DevsimMatch match;
    int first, times, delayMs, splitBytes;
  };
  // A match is a name such as poll, version, connect, read, write or step, or a slash list of
  // command, type, sub, flag and preset, where - leaves a field open. drop is the FIN close and
  // reset the RST one.
  const Case cases[] = {
      {"no-reply", DevsimFault::NoReply, DevsimMatch::Any(), 1, 0, 0, 4},
      {"no-reply:poll@20+1", DevsimFault::NoReply, DevsimMatch::IdlePoll(), 20, 1, 0, 4},
      {"resend:version", DevsimFault::Resend, DevsimMatch::Version(), 1, 0, 0, 4},
      {"resend-then-reply:connect@2", DevsimFault::ResendThenAck, DevsimMatch::ConnectTest(), 2, 0, 0, 4},
      {"resend-then-reply=100:write", DevsimFault::ResendThenAck, {kDevsimWrite, -1, -1, -1, -1}, 1, 0, 100, 4},
      {"delay:read", DevsimFault::Delay, {kDevsimRead, -1, -1, -1, -1}, 1, 0, 1000, 4},
      {"delay=250:write@3+2", DevsimFault::Delay, {kDevsimWrite, -1, -1, -1, -1}, 3, 2, 250, 4},
      {"split=7", DevsimFault::Split, DevsimMatch::Any(), 1, 0, 0, 7},
      {"duplicate=30:0xa1/4", DevsimFault::Duplicate, {kDevsimWrite, kDevsimTypeOutput, -1, -1, -1}, 1, 0, 30, 4},
      {"drop:0xA2/3/2/-/5", DevsimFault::DropFin, DevsimMatch::BlockRead(kDevsimTypeMusic, 2, 5), 1, 0, 0, 4},
      {"reset:step=9", DevsimFault::DropRst, DevsimMatch::Step('9'), 1, 0, 0, 4},
      {"wrong-step-echo:step", DevsimFault::WrongStepEcho, {kDevsimWrite, kDevsimTypeSystem, -1, -1, -1}, 1, 0, 0, 4},
      {"zero-data:version@1+1", DevsimFault::ZeroLengthData, DevsimMatch::Version(), 1, 1, 0, 4},
  };
  for (const Case& c : cases) {
    DevsimFaultRule rule;
    std::string error;
    ASSERT_TRUE(DevsimParseFault(c.text, rule, error)) << c.text << ": " << error;
    EXPECT_EQ(rule.fault, c.fault) << c.text;
    EXPECT_EQ(std::tie(rule.match.command, rule.match.type, rule.match.sub, rule.match.flag, rule.match.preset),
              std::tie(c.match.command, c.match.type, c.match.sub, c.match.flag, c.match.preset))
        << c.text;
    EXPECT_EQ(rule.first, c.first) << c.text;
    EXPECT_EQ(rule.times, c.times) << c.text;
    EXPECT_EQ(rule.delayMs, c.delayMs) << c.text;
    EXPECT_EQ(rule.splitBytes, c.splitBytes) << c.text;
  }
  // A patch value is a comma list of offset/byte pairs, with bytes in decimal or hex.
  DevsimFaultRule patch;
  std::string error;
  ASSERT_TRUE(DevsimParseFault("patch=8/3,9/0x77:0xa2/3/2", patch, error)) << error;
  EXPECT_EQ(patch.patch, (std::vector<std::pair<std::size_t, BYTE>>{{8, 3}, {9, 0x77}}));
}

// Each text must fail with a reason. Among them are an unknown fault, a value on a fault that
// takes none, split 0, a negative delay, a first of 0, and a patch without pairs or with a byte
// over 255. So are a command over one byte, a two-character step and a match made of letters.
TEST(DevsimFaultText, UnreadableRulesAreRefusedWithAReason) {
  const char* bad[] = {"",
                       "silence",
                       "no-reply=3",
                       "split=0",
                       "split=x",
                       "delay=-5",
                       "no-reply:sometimes",
                       "no-reply:poll@0",
                       "no-reply:poll@x",
                       "no-reply:0xa2",
                       "patch",
                       "patch=8",
                       "patch=8/300",
                       "no-reply:0x1a2/3",
                       "no-reply:step=99",
                       "no-reply:a/b/c"};
  for (const char* text : bad) {
    DevsimFaultRule rule;
    rule.delayMs = 77;
    std::string error;
    EXPECT_FALSE(DevsimParseFault(text, rule, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(rule.delayMs, 77) << text << ": a refused text leaves the rule alone";
  }
}

// A parsed rule acts as the same rule built in code.
TEST(DevsimFaultText, AParsedRuleShapesTheReply) {
  // The parsed rule hits only the second connect test: byte 8, the sub, becomes 5 and the check
  // byte follows. The first and third replies are unchanged.
  CDevsimDevice device;
  DevsimFaultRule rule;
  std::string error;
  ASSERT_TRUE(DevsimParseFault("patch=8/5:connect@2+1", rule, error)) << error;
  device.AddFault(rule);
  const std::string connect = "6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA";
  EXPECT_EQ(DevsimHex(Reply(device, SystemRead(kDevsimSubConnectTest))), connect);
  const DevsimFrame second = Frame(Reply(device, SystemRead(kDevsimSubConnectTest)));
  EXPECT_EQ(second.Sub(), 5);
  EXPECT_TRUE(DevsimIsWellFormed(second.bytes));
  EXPECT_EQ(DevsimHex(Reply(device, SystemRead(kDevsimSubConnectTest))), connect);
}

// After the apply step, the DSP info acknowledgement keeps the ack command, but its byte 8, the
// sub, no longer echoes the step sent.
TEST(DevsimFaults, WrongStepEchoChangesByteEightOfTheAcknowledgement) {
  CDevsimDevice device;
  device.AddFault({DevsimMatch::Step(':'), DevsimFault::WrongStepEcho});
  Reply(device, Write(kDevsimTypeSystem, kDevsimStepApply, std::vector<BYTE>(16, 0)));
  const DevsimFrame ack = Frame(Reply(device, Write(kDevsimTypeSystem, kDevsimStepDspInfo, std::vector<BYTE>(16, 0))));
  EXPECT_EQ(ack.Command(), kDevsimAck);
  EXPECT_NE(ack.Sub(), kDevsimStepDspInfo);
}

// ---- firmware ------------------------------------------------------------

std::vector<BYTE> Step(BYTE step, std::vector<BYTE> data) { return Write(kDevsimTypeSystem, step, std::move(data)); }

// The first four bytes give the block's offset, low byte first; then come kDevsimDspBlock image
// bytes from there, zero past the image's end.
std::vector<BYTE> DspBlock(std::uint32_t offset, const std::vector<BYTE>& image) {
  std::vector<BYTE> data = {static_cast<BYTE>(offset), static_cast<BYTE>(offset >> 8), static_cast<BYTE>(offset >> 16),
                            static_cast<BYTE>(offset >> 24)};
  for (std::size_t i = 0; i < kDevsimDspBlock; ++i) data.push_back(offset + i < image.size() ? image[offset + i] : 0);
  return Step(kDevsimStepDspData, data);
}

// Sends an MCU image as the program does: header, 48-byte blocks (last padded with FF), end.
BYTE SendMcu(CDevsimDevice& device, const std::vector<BYTE>& mcu, int checksumDelta = 0) {
  // The start step carries the image's first four bytes, its header.
  EXPECT_EQ(Frame(Reply(device, Step(kDevsimStepMcuStart, {mcu.begin(), mcu.begin() + 4}))).Command(), kDevsimAck);
  // The checksum is kDevsimChecksumSeed XORed with every image byte after the header; the 0xFF
  // fill is not part of it.
  BYTE checksum = kDevsimChecksumSeed;
  for (std::size_t at = 4; at < mcu.size(); at += kDevsimMcuBlock) {
    // Whatever part of a block the image does not fill keeps 0xFF.
    std::vector<BYTE> block(kDevsimMcuBlock, 0xFF);
    for (std::size_t i = 0; i < kDevsimMcuBlock && at + i < mcu.size(); ++i) {
      block[i] = mcu[at + i];
      checksum ^= mcu[at + i];
    }
    EXPECT_EQ(Frame(Reply(device, Step(kDevsimStepMcuData, block))).Command(), kDevsimAck);
  }
  // checksumDelta shifts the result, wrapping as a byte, so a test can send a wrong checksum.
  return static_cast<BYTE>(checksum + checksumDelta);
}

// Byte i is (7i + salt + i/256) mod 256. The i/256 term shifts each 256-byte run by one, since 7 x
// 256 is a multiple of 256 and would repeat otherwise. For salt 3 and i = 300: 2100 + 3 + 1 =
// 2104, byte 56.
std::vector<BYTE> Pattern(std::size_t size, BYTE salt) {
  std::vector<BYTE> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>((i * 7 + salt + (i >> 8)) & 0xFF);
  return bytes;
}

// The whole sequence: apply, DSP info, every DSP block from offset 0, the MCU start and blocks,
// then the end step with the right checksum.
TEST(DevsimFirmware, ReassemblesDspAndMcuImagesAndAcceptsTheChecksum) {
  CDevsimDevice device;
  const auto dsp = Pattern(kDevsimDspImageSize, 3);
  auto mcu = Pattern(4 + 100, 9);
  mcu.back() = 0xFF;  // a real 0xFF at the end must not confuse the fill rule
  EXPECT_EQ(DevsimHex(Reply(device, Step(kDevsimStepApply, std::vector<BYTE>(16, 0)))),
            "6B 6B 6B EE 51 01 00 09 36 00 00 00 00 00 6F AA");
  EXPECT_EQ(Frame(Reply(device, Step(kDevsimStepDspInfo, std::vector<BYTE>(16, 0)))).Command(), kDevsimAck);
  // One block per kDevsimDspBlock step, in order; a last block that runs past the image is
  // zero-filled.
  for (std::uint32_t offset = 0; offset < kDevsimDspImageSize; offset += kDevsimDspBlock)
    ASSERT_EQ(Frame(Reply(device, DspBlock(offset, dsp))).Command(), kDevsimAck) << offset;
  const BYTE checksum = SendMcu(device, mcu);
  EXPECT_EQ(DevsimHex(Reply(device, Step(kDevsimStepEnd, {checksum}))),
            "6B 6B 6B EE 51 01 00 09 39 00 00 00 00 00 60 AA");

  const auto firmware = device.Firmware();
  EXPECT_EQ(firmware.DspBlocks(), 5958u);
  EXPECT_EQ(firmware.DspImage(), dsp);
  EXPECT_EQ(firmware.McuHeader(), std::vector<BYTE>(mcu.begin(), mcu.begin() + 4));
  // 104 bytes are a 4-byte header and 100 data bytes, sent as three 48-byte blocks. So 144 bytes
  // are kept, the last 44 of them the 0xFF fill.
  ASSERT_EQ(firmware.McuData().size(), 144u);
  EXPECT_EQ(std::vector<BYTE>(firmware.McuData().begin(), firmware.McuData().begin() + 100),
            std::vector<BYTE>(mcu.begin() + 4, mcu.end()));
  EXPECT_EQ(firmware.ReceivedChecksum(), checksum);
  EXPECT_EQ(firmware.Completed(), 1);
  EXPECT_TRUE(device.Recorder().Violations().empty());
}

TEST(DevsimFirmware, WrongChecksumIsRefusedWithResendOrSilence) {
  // silentOnBadChecksum decides between no reply and a resend; either way the update counts as
  // failed and not completed.
  for (bool silent : {false, true}) {
    CDevsimDevice device;
    DevsimOptions options = device.Options();
    options.silentOnBadChecksum = silent;
    device.SetOptions(options);
    Reply(device, Step(kDevsimStepApply, std::vector<BYTE>(16, 0)));
    // A delta of 1 makes the end step's checksum one more than the right one.
    const BYTE checksum = SendMcu(device, Pattern(4 + 96, 1), 1);
    const auto reply = Reply(device, Step(kDevsimStepEnd, {checksum}));
    if (silent)
      EXPECT_TRUE(reply.empty());
    else
      EXPECT_EQ(DevsimHex(reply), "6B 6B 6B EE 52 01 00 09 39 00 00 00 00 00 63 AA");
    EXPECT_EQ(device.Firmware().Failed(), 1);
    EXPECT_EQ(device.Firmware().Completed(), 0);
  }
}

// After DSP data alone, the end step accepts 0x12 and answers 0x13 with a resend.
TEST(DevsimFirmware, DspOnlyUpdateEndsWithTheEmptyChecksum) {
  CDevsimDevice device;
  Reply(device, Step(kDevsimStepApply, std::vector<BYTE>(16, 0)));
  Reply(device, Step(kDevsimStepDspInfo, std::vector<BYTE>(16, 0)));
  Reply(device, DspBlock(0, Pattern(100, 5)));
  EXPECT_EQ(Frame(Reply(device, Step(kDevsimStepEnd, {0x12}))).Command(), kDevsimAck);
  EXPECT_EQ(Frame(Reply(device, Step(kDevsimStepEnd, {0x13}))).Command(), kDevsimResend);
}

TEST(DevsimFirmware, AnMcuBlockWhoseAcknowledgementWasLostIsTakenOnceWhenSentAgain) {
  for (DevsimFault fault : {DevsimFault::NoReply, DevsimFault::Resend}) {
    CDevsimDevice device;
    // With first at 2, the fault hits the second MCU data step, which loses its acknowledgement to
    // either no reply or a resend.
    device.AddFault({DevsimMatch::Step('8'), fault, 2});
    Reply(device, Step(kDevsimStepApply, std::vector<BYTE>(16, 0)));
    Reply(device, Step(kDevsimStepMcuStart, {1, 2, 3, 4}));
    const auto first = Pattern(48, 1), second = Pattern(48, 2);
    Reply(device, Step(kDevsimStepMcuData, first));
    Reply(device, Step(kDevsimStepMcuData, second));  // acknowledgement lost
    // The same block sent again is acknowledged but stored once, so the data is the two blocks, 96
    // bytes.
    EXPECT_EQ(Frame(Reply(device, Step(kDevsimStepMcuData, second))).Command(), kDevsimAck);
    std::vector<BYTE> expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(device.Firmware().McuData(), expected) << DevsimFaultName(fault);
  }
}

// Each sequence ends in a step out of order. Its reply is a resend, and exactly one FirmwareOrder
// violation is recorded.
TEST(DevsimFirmware, OutOfOrderStepsAreViolations) {
  const struct {
    const char* name;
    std::vector<std::vector<BYTE>> steps;
  } cases[] = {
      {"DSP block before request info",
       {Step(kDevsimStepApply, std::vector<BYTE>(16, 0)), DspBlock(0, Pattern(44, 0))}},
      {"DSP block skipped",
       {Step(kDevsimStepApply, std::vector<BYTE>(16, 0)), Step(kDevsimStepDspInfo, std::vector<BYTE>(16, 0)),
        DspBlock(0, Pattern(200, 0)), DspBlock(88, Pattern(200, 0))}},
      {"MCU data before start",
       {Step(kDevsimStepApply, std::vector<BYTE>(16, 0)), Step(kDevsimStepMcuData, std::vector<BYTE>(48, 0))}},
      {"end before apply", {Step(kDevsimStepEnd, {0x12})}},
      {"apply with 8 bytes", {Step(kDevsimStepApply, std::vector<BYTE>(8, 0))}},
  };
  for (const auto& c : cases) {
    CDevsimDevice device;
    std::vector<BYTE> last;
    for (const auto& step : c.steps) last = Reply(device, step);
    EXPECT_EQ(Frame(last).Command(), kDevsimResend) << c.name;
    const auto violations = device.Recorder().Violations();
    ASSERT_EQ(violations.size(), 1u) << c.name;
    EXPECT_EQ(violations[0].kind, DevsimViolationKind::FirmwareOrder) << c.name;
  }
}

// Over Hid the apply step is acknowledged, then the device unplugs and comes back, in that order;
// over Tcp only one action comes.
TEST(DevsimFirmware, ApplyOverUsbRestartsTheDevice) {
  CDevsimDevice device;
  const auto actions = device.Handle(Frame(Step(kDevsimStepApply, std::vector<BYTE>(16, 0))), DevsimTransport::Hid);
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].kind, DevsimAction::Kind::Send);
  EXPECT_EQ(actions[1].kind, DevsimAction::Kind::Unplug);
  EXPECT_EQ(actions[2].kind, DevsimAction::Kind::Replug);
  // Over TCP the connection stays.
  EXPECT_EQ(device.Handle(Frame(Step(kDevsimStepApply, std::vector<BYTE>(16, 0))), DevsimTransport::Tcp).size(), 1u);
}

// ---- seeded state and files ----------------------------------------------

TEST(DevsimState, SeededStateIsDeterministicAndDiffersFromTheDefaultsInEveryItemKindAPageShows) {
  // The same seed gives the same stored and current images, and a different seed, 43, gives a
  // different current image.
  CDevsimState a, b, defaults;
  a.SeedNonDefault(42);
  b.SeedNonDefault(42);
  EXPECT_EQ(a.current, b.current);
  EXPECT_EQ(a.stored, b.stored);
  // A shown band, basic, cuts, compressor and limiter.
  for (int channel = 0; channel < 8; ++channel) {
    // Each item is compared as its eight bytes, found through OutputItemOffset.
    for (int item : {0, 31, 32, 34, 35}) {
      const std::size_t at = OutputItemOffset(channel, item);
      EXPECT_NE(std::vector<BYTE>(a.current.begin() + at, a.current.begin() + at + 8),
                std::vector<BYTE>(defaults.current.begin() + at, defaults.current.begin() + at + 8))
          << "output " << channel << " item " << item;
    }
  }
  // Music records must differ from the defaults, and also between the current image (0) and stored
  // preset 1.
  for (int channel = 0; channel < 6; ++channel) {
    EXPECT_NE(a.Record(0, kDevsimTypeMusic, channel), defaults.Record(0, kDevsimTypeMusic, channel));
    EXPECT_NE(a.Record(0, kDevsimTypeMusic, channel), a.Record(1, kDevsimTypeMusic, channel));
  }
  // The output's speaker-type byte agrees with the role in the system bytes.
  for (int channel = 0; channel < 8; ++channel)
    EXPECT_EQ(a.current[OutputItemOffset(channel, 31) + 7], a.sys[16 + static_cast<std::size_t>(channel)]);
  CDevsimState other;
  other.SeedNonDefault(43);
  EXPECT_NE(a.current, other.current);
}

// Bytes of the filled device that no page or window shows or changes.
struct HiddenBytes {
  const char* what;
  int type;              // kDevsimType*, or -1: the mode table
  int item;              // first item of the record
  int items;             // items in a row from `item`
  std::size_t from, to;  // bytes [from, to) of each item
  bool narrowOutputsOnly = false;
};

// The [from, to) slice of one 8-byte item, in a record at offset within an image.
std::vector<BYTE> Bytes(const BYTE* base, std::size_t offset, const HiddenBytes& h, int item) {
  const BYTE* at = base + offset + 8 * static_cast<std::size_t>(item);
  return {at + h.from, at + h.to};
}

// For four seeds, every hidden range must keep the factory bytes in every preset image from 0 to 6
// and every channel. The mode table is compared once, since it belongs to no preset.
TEST(DevsimState, TheFillLeavesWhatNoWindowShowsAsTheFactorySetsIt) {
  const std::vector<HiddenBytes> hidden = {
      {"music polarity", kDevsimTypeMusic, 31, 1, 1, 2},
      {"music delay", kDevsimTypeMusic, 31, 1, 4, 6},
      {"music cut filters", kDevsimTypeMusic, 32, 1, 0, 8},
      {"music extra value and bytes", kDevsimTypeMusic, 34, 1, 0, 8},
      {"music name", kDevsimTypeMusic, 35, 1, 0, 8},
      {"music bands 16-31", kDevsimTypeMusic, 15, 16, 0, 8},
      {"output bands 11-31", kDevsimTypeOutput, 10, 21, 0, 8},
      {"bands 9 and 10 of outputs 5 and 6", kDevsimTypeOutput, 8, 2, 0, 8, true},
      {"output name", kDevsimTypeOutput, 36, 1, 0, 8},
      {"mode table records", -1, 0, 8, 0, 8},
  };
  const CDevsimState factory;
  for (std::uint32_t seed : {1u, 7u, 42u, 1000u}) {
    CDevsimState filled;
    filled.SeedNonDefault(seed);
    for (const HiddenBytes& h : hidden) {
      // ChannelCount gives the number of records of that type; the mode table counts as one.
      const int channels = h.type < 0 ? 1 : CDevsimState::ChannelCount(h.type);
      const int lastPreset = h.type < 0 ? 0 : 6;  // the mode table is the device's, not a preset's
      for (int preset = 0; preset <= lastPreset; ++preset) {
        for (int channel = 0; channel < channels; ++channel) {
          // narrowOutputsOnly limits the check to channels 4 and 5, printed as 5 and 6.
          if (h.narrowOutputsOnly && channel != 4 && channel != 5) continue;
          const BYTE* got = h.type < 0 ? filled.mode.data() : filled.Image(preset).data();
          const BYTE* want = h.type < 0 ? factory.mode.data() : factory.Image(preset).data();
          const std::size_t offset = h.type < 0 ? 0 : CDevsimState::RecordOffset(h.type, channel);
          for (int item = h.item; item < h.item + h.items; ++item)
            EXPECT_EQ(Bytes(got, offset, h, item), Bytes(want, offset, h, item))
                << h.what << ": seed " << seed << ", preset " << preset << ", channel " << channel + 1 << ", item "
                << item;
        }
      }
    }
  }
}

// An all-presets file: a length byte, the magic, the six stored images, the current image, then a
// tail of system bytes.
std::vector<BYTE> AllPresetsFile(const CDevsimState& from, const std::string& magic, const std::vector<BYTE>& tail) {
  std::vector<BYTE> bytes;
  bytes.reserve(1 + magic.size() + 7 * kDevsimImageSize + tail.size());
  bytes.push_back(static_cast<BYTE>(magic.size()));
  for (char c : magic) bytes.push_back(static_cast<BYTE>(c));
  for (const auto& image : from.stored) bytes.insert(bytes.end(), image.begin(), image.end());
  bytes.insert(bytes.end(), from.current.begin(), from.current.end());
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

TEST(DevsimState, LoadsAnAllPresetsFile) {
  CDevsimState source;
  source.SeedNonDefault(5);
  const std::vector<BYTE> tail = {0, 7, 50, 1, 2, 9, 4, 1, 3, 11, 12, 13, 1, 14, 0, 1, 7, 13, 16, 19, 22, 5, 6};
  const auto file = AllPresetsFile(source, "MQ-T3_ALLFile_1.0", tail);
  // 1 + 17 for the magic + 7 x 4392 = 30744 for the images + 23 tail bytes = 30785.
  ASSERT_EQ(file.size(), 30785u);
  CDevsimState state;
  std::string error;
  ASSERT_TRUE(state.LoadPresetFileBytes(file, error)) << error;
  EXPECT_EQ(state.stored, source.stored);
  EXPECT_EQ(state.current, source.current);
  EXPECT_EQ(state.sys[0], 4);  // the second copy of the input channel counts
  // 306 is 50 + 1 x 256: system bytes 8 and 9, low first, take the tail's 50 and 1.
  EXPECT_EQ(state.sys[8] | (state.sys[9] << 8), 306);
  EXPECT_EQ(state.sys[10], 7);
  EXPECT_EQ(state.sys[11], 9);
  EXPECT_EQ(state.sys[4], 3);
  EXPECT_EQ(state.sys[14], 0);
  EXPECT_EQ(std::vector<BYTE>(state.sys.begin() + 16, state.sys.begin() + 24),
            (std::vector<BYTE>{1, 7, 13, 16, 19, 22, 5, 6}));
  // Status byte 14 follows sys[0], as in SystemWritesChangeWhatLaterReadsReturn.
  EXPECT_EQ(state.status[14], 4);

  CDevsimState alternate;
  // A second magic is accepted as well.
  EXPECT_TRUE(alternate.LoadPresetFileBytes(AllPresetsFile(source, "QRB517_ALLFile_1.0", tail), error)) << error;
}

// An empty file, a name length of 40 with only two characters, a wrong magic and a file one byte
// short must each fail with a reason. Each must leave the current image and the system bytes as
// they were.
TEST(DevsimState, RefusesBadFilesAndChangesNothing) {
  CDevsimState source;
  source.SeedNonDefault(5);
  const std::vector<BYTE> tail(23, 0);
  auto shortFile = AllPresetsFile(source, "MQ-T3_ALLFile_1.0", tail);
  shortFile.pop_back();
  const std::vector<std::vector<BYTE>> bad = {
      {},
      {40, 'M', 'Q'},
      AllPresetsFile(source, "MQ-T3_Map", tail),
      shortFile,
  };
  for (const auto& file : bad) {
    CDevsimState state;
    const CDevsimState before = state;
    std::string error;
    EXPECT_FALSE(state.LoadPresetFileBytes(file, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(state.current, before.current);
    EXPECT_EQ(state.sys, before.sys);
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
