// Properties of the simulator's frame handling over random input: the
// scanner finds every well-formed frame however the stream is cut, never
// reads out of bounds on garbage, and the device survives any frame.
#include "support/DevsimClient.h"
#include "tools/devsim/DevsimDevice.h"

#include <gtest/gtest.h>

#include <random>

namespace KTV_SUITE_ID {

namespace {

// Builds an encoded request with 0 to 300 random data bytes and random header fields. Read and
// write each have about even odds, preset is below 8, type below 10, and link is 0 or 1.
std::vector<BYTE> RandomRequest(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 300);
  std::vector<BYTE> data(static_cast<std::size_t>(length(rng)));
  for (auto& b : data) b = static_cast<BYTE>(byte(rng));
  DevsimHeader header;
  header.command = static_cast<BYTE>(byte(rng) < 128 ? kDevsimRead : kDevsimWrite);
  header.preset = static_cast<BYTE>(byte(rng) % 8);
  header.type = static_cast<BYTE>(byte(rng) % 10);
  header.sub = static_cast<BYTE>(byte(rng));
  header.flag = static_cast<BYTE>(byte(rng));
  header.link = static_cast<BYTE>(byte(rng) % 2);
  return DevsimEncodeFrame(header, data);
}

// The fixed seed 1234 makes every run cut the streams the same way, so a failure can be
// reproduced.
TEST(DevsimProperty, ScannerFindsEveryFrameWhateverTheCuts) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::vector<BYTE>> frames;
    std::vector<BYTE> stream;
    const int count = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < count; ++i) {
      // Filler that cannot start a frame: zeros and preamble bytes.
      const std::size_t filler = rng() % 70;
      // The filler cycles through 0x00, 0x43 and 0x11, none of which opens a frame, so any frame
      // the scanner reports must come from a request.
      for (std::size_t f = 0; f < filler; ++f) stream.push_back(f % 3 == 0 ? 0x00 : (f % 2 ? 0x43 : 0x11));
      frames.push_back(RandomRequest(rng));
      stream.insert(stream.end(), frames.back().begin(), frames.back().end());
    }
    CDevsimFrameScanner scanner;
    std::vector<DevsimScanned> out;
    for (std::size_t at = 0; at < stream.size();) {
      // Pieces of 1 to 80 bytes, with the last one cut to what remains, so frames often span
      // several Feed calls.
      const std::size_t piece = std::min<std::size_t>(1 + rng() % 80, stream.size() - at);
      scanner.Feed(stream.data() + at, piece, out);
      at += piece;
    }
    // Each frame must come out exactly once and in order, with nothing extra produced from the
    // filler.
    ASSERT_EQ(out.size(), frames.size()) << "round " << round;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      ASSERT_TRUE(out[i].ok) << "round " << round;
      EXPECT_EQ(out[i].frame.bytes, frames[i]);
    }
  }
}

// One scanner takes 20 rounds of 64 KiB, so partial frames carry over from one Feed call to the
// next.
TEST(DevsimProperty, GarbageNeverYieldsAFrameWithABadCheckByte) {
  std::mt19937 rng(99);
  CDevsimFrameScanner scanner;
  std::vector<DevsimScanned> out;
  std::vector<BYTE> bytes(1 << 16);
  for (int round = 0; round < 20; ++round) {
    for (auto& b : bytes) {
      const unsigned r = rng() % 8;
      // 3 in 8 bytes are 0x6B and 1 in 8 is 0xEE, the bytes that open the frames these tests
      // expect, so the scanner meets many near-starts.
      b = r < 3 ? 0x6B : (r == 3 ? 0xEE : static_cast<BYTE>(rng()));
    }
    scanner.Feed(bytes.data(), bytes.size(), out);
  }
  for (const auto& item : out) {
    // Items reported not ok are allowed; only frames the scanner marks ok must be well formed and
    // within the length limit.
    if (!item.ok) continue;
    EXPECT_TRUE(DevsimIsWellFormed(item.frame.bytes));
    EXPECT_LE(item.frame.DataLength(), CDevsimFrameScanner::kMaxDataLength);
  }
}

// 5000 random frames go through one device, so state left by earlier writes carries into later
// requests. Only Send actions are checked.
TEST(DevsimProperty, DeviceAnswersAnyWellFormedFrameWithWellFormedReplies) {
  std::mt19937 rng(7);
  CDevsimDevice device;
  for (int i = 0; i < 5000; ++i) {
    const auto request = RandomRequest(rng);
    for (const auto& action : device.Handle(DevsimMakeFrame(request), DevsimTransport::Direct)) {
      if (action.kind != DevsimAction::Kind::Send) continue;
      ASSERT_TRUE(DevsimIsWellFormed(action.bytes)) << DevsimHex(request);
      const DevsimFrame reply = DevsimMakeFrame(action.bytes);
      // Bytes 5-9 echo the request.
      EXPECT_EQ(std::vector<BYTE>(action.bytes.begin() + 5, action.bytes.begin() + 10),
                std::vector<BYTE>(request.begin() + 5, request.begin() + 10));
      // Replies may only be an ack, a resend or data, whatever the request was.
      EXPECT_TRUE(reply.Command() == kDevsimAck || reply.Command() == kDevsimResend || reply.Command() == kDevsimData);
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
