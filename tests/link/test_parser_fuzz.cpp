// Random and hostile byte streams through every entry point of the reply
// parser. Fixed seeds, so a failure repeats.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>

#include "model/DataDefine.h"

#include "model/FrameBuilders.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/ProgressState.h"
#include "link/StatusTextSink.h"
#include "protocol/WireFrame.h"
#include "support/LinkParserFuzz.h"
#include "support/LinkTestUtil.h"
#include "support/PlatformFuzzSeeds.h"

namespace KTV_SUITE_ID {

namespace {

// Counts notices without keeping them (a million chunks would pile up).
struct CountingTarget : CMessageTarget {
  BOOL Post(UINT, WPARAM, LPARAM) override {
    ++posted;
    return TRUE;
  }
  LRESULT Send(UINT, WPARAM, LPARAM) override {
    ++sent;
    return 0;
  }
  std::atomic<long> posted{0};
  std::atomic<long> sent{0};
};

struct NullText : IStatusTextSink {
  void SetText(const std::string&) override {}
};

class ParserFuzz : public ::testing::Test {
protected:
  void SetUp() override {
    LinkResetGlobals();
    cmd.SetNotifyWnd(UnownedTarget(target));
  }
  void TearDown() override { LinkResetGlobals(); }

  // Keeps a written request at the head: the idle poll, or a read or write
  // of a random header that random replies answer now and then.
  void KeepHead(std::mt19937& rng) {
    if (cmd.GetSendCount() > 0) return;
    std::uniform_int_distribution<int> pick(0, 9);
    std::unique_ptr<CSendData> r;
    if (pick(rng) < 5) {
      r = BuildSystemReadFrame(3, 0);
    } else {
      r = std::make_unique<CSendData>();
      r->SetBuffer(LinkReply(pick(rng) < 8 ? CMD_READ : CMD_WRITE, static_cast<BYTE>(pick(rng) % 8), RandomType(rng),
                             static_cast<BYTE>(pick(rng)), 0, LinkBytes(8, 0)));
    }
    static const int steps[] = {0, 0, 0, 0, '6', '7', '8', '9', ':', ';'};
    r->SetStepCmd(steps[pick(rng)]);
    r->SetProgressPos(pick(rng));
    r->SetLongWait(pick(rng) == 0);
    r->SetLastInBatch(pick(rng) < 2);
    r->SetStepNotify(pick(rng) < 2);
    cmd.OnRequestWritten(*r);
    cmd.AddSendData(std::move(r));
  }

  static BYTE RandomType(std::mt19937& rng) {
    static const BYTE types[] = {1, 2, 3, 4, 9, 9, 0, 5};
    return types[std::uniform_int_distribution<int>(0, 7)(rng)];
  }

  // A reply of random content; half of them carry the header of the request
  // at the head, so they answer it.
  LinkBytes RandomFrame(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    LinkBytes frame = RandomHeaderFrame(rng);
    const CSendData* head = cmd.GetHeadSendData();
    if (head && byte(rng) < 128) {
      const std::vector<BYTE>& request = head->GetFrame();
      for (int pos : {FRAME_POS_PRESET, FRAME_POS_TYPE, FRAME_POS_CHANNEL}) frame[pos] = request[pos];
      frame[frame.size() - 2] = LinkCheckOf(frame);
    }
    return frame;
  }

  LinkBytes RandomHeaderFrame(std::mt19937& rng) {
    std::uniform_int_distribution<int> byte(0, 255);
    static const BYTE commands[] = {0x51, 0x52, 0x53, 0x53, 0x53, 0x00};
    static const BYTE subs[] = {0, 2, 3, 4, 5, 6, 52, 64, 65, 0xCC, 0x99};
    BYTE type = static_cast<BYTE>(std::uniform_int_distribution<int>(0, 10)(rng));
    BYTE channel = type == 9 ? subs[std::uniform_int_distribution<int>(0, 10)(rng)]
                             : static_cast<BYTE>(std::uniform_int_distribution<int>(0, 9)(rng));
    size_t length = std::uniform_int_distribution<size_t>(0, 400)(rng);
    LinkBytes data(length);
    for (auto& b : data) b = static_cast<BYTE>(byte(rng));
    return LinkReply(commands[std::uniform_int_distribution<int>(0, 5)(rng)],
                     static_cast<BYTE>(std::uniform_int_distribution<int>(0, 8)(rng)), type, channel,
                     std::uniform_int_distribution<int>(0, 1)(rng) ? 0x77 : 0, data);
  }

  BOOL FeedVia(int route, const LinkBytes& chunk) {
    switch (route) {
      case 0: {
        size_t n = std::min<size_t>(chunk.size(), NET_IN_SIZE);
        std::memcpy(g_abyNetIn, chunk.data(), n);
        return cmd.OnNetData(static_cast<int>(n));
      }
      case 1: {
        g_bUsbOpen = 1;
        std::memset(g_abyUsbIn, 0, sizeof g_abyUsbIn);
        std::memcpy(g_abyUsbIn + 1, chunk.data(), std::min<size_t>(chunk.size(), 64));
        return cmd.OnUsbReport(HID_REPORT_SIZE);
      }
      case 2: {
        BOOL any = FALSE;
        for (BYTE b : chunk) any |= cmd.OnSerialByte(b);
        return any;
      }
      default: return cmd.ParseBytes(chunk.data(), static_cast<int>(chunk.size()));
    }
  }

  CountingTarget target;
  CKTVCommand cmd;
};

TEST_F(ParserFuzz, MillionRandomChunksStayInsideTheBuffers) {
  std::mt19937 rng(20261212);
  CProgressState transfer(0, 30), update(0, 100);
  NullText tip;
  g_pProgressCtrl = &transfer;
  g_pUpdateProgress = &update;
  g_pCurHexUpTip = &tip;
  // Bytes biased towards the sync values so the receiver spends time in every state.
  std::uniform_int_distribution<int> kind(0, 99), byte(0, 255), size(1, 64), route(0, 3);
  LinkBytes chunk;
  long handled = 0;
  for (int i = 0; i < 1000000; ++i) {
    KeepHead(rng);
    chunk.clear();
    if (kind(rng) < 3) {
      LinkBytes frame = RandomFrame(rng);
      if (kind(rng) < 30) frame[12 + kind(rng) % 2] = static_cast<BYTE>(byte(rng));  // lie about the length
      chunk = frame;
    } else {
      int n = size(rng);
      for (int k = 0; k < n; ++k) {
        int k2 = kind(rng);
        chunk.push_back(k2 < 25 ? 0x6B : k2 < 35 ? 0xEE : k2 < 40 ? 0xAA : static_cast<BYTE>(byte(rng)));
      }
    }
    int r = route(rng);
    if (r == 1 && chunk.size() > 64) r = 3;
    if (FeedVia(r, chunk)) ++handled;
    ASSERT_GE(cmd.GetCollected(), 0);
    ASSERT_LE(cmd.GetCollected(), CKTVCommand::FRAME_BUFFER_SIZE);
    if (i % 1000 == 0) g_bConnectTest = (i / 1000) % 7 == 0;
  }
  EXPECT_GT(handled, 1000) << "the stream should contain frames the parser handled";
  EXPECT_GT(cmd.GetBadFrameCount(), 1000);
  EXPECT_EQ(target.sent.load(), 0) << "every notice is posted";
}

// A frame damaged anywhere past its sync and length (so its extent is known)
// either still checks out by chance or changes nothing at all.
TEST_F(ParserFuzz, DamagedFramesNeverChangeAnImage) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255), count(1, 3);
  int rejected = 0;
  for (int i = 0; i < 20000; ++i) {
    cmd.ClearSendQueue();
    KeepHead(rng);
    LinkBytes frame = RandomFrame(rng);
    if (frame.size() > CKTVCommand::FRAME_BUFFER_SIZE + 3) continue;
    int n = count(rng);
    for (int k = 0; k < n; ++k) {
      size_t pos = std::uniform_int_distribution<size_t>(4, frame.size() - 1)(rng);
      if (pos == 12 || pos == 13) continue;
      frame[pos] = static_cast<BYTE>(byte(rng));
    }
    bool stillValid = frame.back() == 0xAA && frame[frame.size() - 2] == LinkCheckOf(frame);
    if (stillValid) continue;
    ++rejected;
    LinkBytes before = LinkSnapshotImages();
    int headsBefore = cmd.GetSendCount();
    long postedBefore = target.posted.load();
    EXPECT_FALSE(cmd.ParseBytes(frame.data(), static_cast<int>(frame.size())));
    ASSERT_EQ(LinkSnapshotImages(), before) << "iteration " << i << ": " << LinkToHex(frame);
    ASSERT_EQ(cmd.GetSendCount(), headsBefore);
    ASSERT_EQ(target.posted.load(), postedBefore);
  }
  EXPECT_GT(rejected, 15000);
}

// The same frames give the same result however the stream is cut, and with
// noise that cannot sync between them.
TEST_F(ParserFuzz, SplitAndNoisyStreamsMatchWholeDelivery) {
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::vector<LinkBytes> frames;
    int n = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int k = 0; k < n; ++k) {
      LinkBytes data(8);
      for (auto& b : data) b = static_cast<BYTE>(rng());
      BYTE sub = (k % 3 == 0) ? 2 : (k % 3 == 1) ? 5 : 0x99;
      frames.push_back(LinkReply(0x53, 0, 9, sub, 0, data));
    }
    // Each frame answers the read written just before it.
    auto run = [&](bool split) {
      LinkResetGlobals();
      cmd.ClearSendQueue();
      for (const auto& f : frames) cmd.AddSendData(BuildSystemReadFrame(f[FRAME_POS_CHANNEL], 0));
      cmd.AddSendData(BuildSystemReadFrame(2, 0));
      cmd.AddSendData(BuildSystemReadFrame(2, 0));
      for (const auto& f : frames) {
        cmd.OnRequestWritten(*cmd.GetHeadSendData());
        LinkBytes stream;
        if (split) {
          int noise = std::uniform_int_distribution<int>(0, 20)(rng);
          for (int z = 0; z < noise; ++z) {
            BYTE b = static_cast<BYTE>(rng());
            stream.push_back(b == 0x6B ? 0x00 : b);
          }
        }
        stream.insert(stream.end(), f.begin(), f.end());
        if (!split) {
          cmd.ParseBytes(stream.data(), static_cast<int>(stream.size()));
          continue;
        }
        for (size_t at = 0; at < stream.size();) {
          int route = static_cast<int>(rng() % 4);
          // A device fills every HID report but the last of a frame, so
          // USB pieces are whole reports (zero padding only at the end).
          size_t len = route == 1 ? 64 : std::uniform_int_distribution<size_t>(1, 40)(rng);
          len = std::min(len, stream.size() - at);
          FeedVia(route, LinkBytes(stream.begin() + at, stream.begin() + at + len));
          at += len;
        }
      }
      return std::make_pair(LinkSnapshotImages(), cmd.GetSendCount());
    };
    auto whole = run(false);
    auto pieces = run(true);
    EXPECT_EQ(whole.second, 2);
    EXPECT_EQ(pieces.second, 2);
    EXPECT_EQ(pieces.first, whole.first);
  }
}

// ---- Replies against the requests they answer ------------------------------

// A request of a kind the program sends, now and then of any header at all.
LinkFuzzRequest RandomRequest(std::mt19937& rng) {
  std::uniform_int_distribution<int> pick(0, 99);
  static const BYTE kSubs[] = {0, 2, 3, 4, 5, 6, 52, 64, 65, 0xCC};
  LinkFuzzRequest r;
  r.read = pick(rng) < 80;
  r.preset = static_cast<BYTE>(pick(rng) < 60 ? 0 : pick(rng) % 8);
  const int kind = pick(rng) % 4;
  r.type = static_cast<BYTE>(kind == 0   ? FRAME_TYPE_MUSIC
                             : kind == 1 ? FRAME_TYPE_OUTPUT
                             : kind == 2 ? 9
                                         : pick(rng) % 6);
  r.sub = r.type == 9 ? kSubs[pick(rng) % 10] : static_cast<BYTE>(pick(rng) % 9);
  r.flag = pick(rng) < 50 ? FRAME_FLAG_STORED : static_cast<BYTE>(pick(rng) < 80 ? 0 : pick(rng));
  return r;
}

// The replies a device gives a request, right or wrong in one field.
LinkBytes RepliesTo(const LinkFuzzRequest& r, std::mt19937& rng) {
  std::uniform_int_distribution<int> pick(0, 99);
  if (!r.read) return LinkReply(pick(rng) < 80 ? CMD_ACK : CMD_RESEND, r.preset, r.type, r.sub, 0, {});
  size_t length = r.type == FRAME_TYPE_MUSIC ? MUSIC_RECORD_SIZE : r.type == FRAME_TYPE_OUTPUT ? OUT_RECORD_SIZE : 16;
  if (pick(rng) < 10) length = static_cast<size_t>(pick(rng));
  LinkBytes data(length);
  for (auto& b : data) b = static_cast<BYTE>(pick(rng) * 2 + 1);
  LinkBytes header = {r.preset, r.type, r.sub, r.flag};
  if (pick(rng) < 30) header[static_cast<size_t>(pick(rng) % 4)] = static_cast<BYTE>(pick(rng) % 10);
  if (pick(rng) < 10) return LinkReply(CMD_ACK, r.preset, r.type, r.sub, 0, {});
  return LinkReply(CMD_DATA, header[0], header[1], header[2], header[3], data);
}

// Random requests and their replies, wrong ones and noise among them: no
// reply ever stores anything its request did not ask for.
TEST_F(ParserFuzz, RepliesStoreOnlyWhatTheirRequestAskedFor) {
  std::mt19937 rng(34);
  std::uniform_int_distribution<int> pick(0, 255);
  CLinkParserFuzzRun run;
  int answered = 0;
  for (int n = 0; n < 20000; ++n) {
    std::vector<LinkFuzzRequest> requests(static_cast<size_t>(pick(rng) % 4 + 1));
    LinkBytes device;
    for (auto& r : requests) {
      r = RandomRequest(rng);
      for (int k = pick(rng) % 3; k >= 0; --k) {
        const LinkBytes reply = RepliesTo(r, rng);
        device.insert(device.end(), reply.begin(), reply.end());
      }
      if (pick(rng) < 20) device.push_back(static_cast<BYTE>(pick(rng)));
    }
    const int settings = pick(rng) & ~1;  // the connect test has its own case below
    const LinkBytes input = CLinkParserFuzzRun::Input(settings, pick(rng) & 0x18, requests, device);
    ASSERT_TRUE(run.Run(input.data(), input.size())) << run.Fault() << " in " << LinkToHex(input);
    answered += run.Answered();
  }
  EXPECT_GT(answered, 20000) << "replies answered their requests";
}

// The input of one seed per kind of reply, each answering its request.
struct ParserSeed {
  const char* name;
  LinkFuzzRequest request;
  LinkBytes reply;
  bool answers = true;   // the reply ends the request
  bool changes = false;  // ... and changes an image, a block or a link flag
  int settings = 0;
  int shape = 0;
};

std::vector<ParserSeed> ParserSeeds() {
  const LinkBytes music(MUSIC_RECORD_SIZE, 0x21), output(OUT_RECORD_SIZE, 0x32), name = LinkHex("53 74 61 67 65");
  auto data = [](BYTE preset, BYTE type, BYTE sub, BYTE flag, const LinkBytes& bytes) {
    return LinkReply(CMD_DATA, preset, type, sub, flag, bytes);
  };
  std::vector<ParserSeed> seeds = {
      {"music_current", {true, 0, 3, 2, 0x77}, data(0, 3, 2, 0x77, music), true, true},
      {"music_stored", {true, 4, 3, 5, 0x77}, data(4, 3, 5, 0x77, music), true, true},
      {"music_into_current", {true, 4, 3, 1, 0}, data(4, 3, 1, 0, music), true, true},
      {"output_last_current", {true, 0, 4, 7, 0x77}, data(0, 4, 7, 0x77, output), true, true},
      {"output_last_stored", {true, 6, 4, 7, 0x77}, data(6, 4, 7, 0x77, output), true, true},
      {"output_short", {true, 0, 4, 3, 0x77}, data(0, 4, 3, 0x77, LinkBytes(20, 0x44)), true, true},
      {"mic", {true, 0, 1, 0, 0x77}, data(0, 1, 0, 0x77, LinkBytes(112, 1))},
      {"effect", {true, 0, 2, 0, 0x77}, data(0, 2, 0, 0x77, LinkBytes(152, 2))},
      {"name_current", {true, 0, 9, 0, 0}, data(0, 9, 0, 0, name), true, true},
      {"name_stored", {true, 3, 9, 0, 0}, data(3, 9, 0, 0, name), true, true},
      {"block_a", {true, 0, 9, 2, 0}, data(0, 9, 2, 0, LinkHex("02 01 03 01 02 00 00 02")), true, true},
      {"status", {true, 0, 9, 3, 0}, data(0, 9, 3, 0, LinkBytes(16, 0x35)), true, true},
      {"version", {true, 0, 9, 4, 0}, data(0, 9, 4, 0, LinkHex("44 41 5A 55 2D 5A 45 32 2E 30 30")), true, true},
      {"version_needs_firmware", {true, 0, 9, 4, 0}, data(0, 9, 4, 0, {}), false, true},
      {"block_b", {true, 0, 9, 5, 0}, data(0, 9, 5, 0, LinkHex("3C 00 00 01 00 00 01 01")), true, true},
      {"roles", {true, 0, 9, 6, 0}, data(0, 9, 6, 0, LinkHex("06 0C 01 02 00 00 00 00")), true, true},
      {"current_preset", {true, 0, 9, 52, 0}, data(0, 9, 52, 0, LinkHex("03")), true, true},
      {"mode_table", {true, 0, 9, 64, 0}, data(0, 9, 64, 0, LinkBytes(66, 3)), true, true},
      {"connect_test", {true, 0, 9, 0xCC, 0}, data(0, 9, 0xCC, 0, LinkHex("00")), true, false, 1},
      {"write_acknowledged", {false, 0, 4, 1, 5}, LinkReply(CMD_ACK, 0, 4, 1, 0, {})},
      {"write_resend", {false, 0, 4, 1, 5}, LinkReply(CMD_RESEND, 0, 4, 1, 0, {}), false},
      {"wifi_reset", {false, 0, 9, 65, 0}, LinkReply(CMD_ACK, 0, 9, 65, 0, {}), true, false, 0, 0x20},
  };
  // Firmware steps, each shape of the head, acknowledged.
  const char* const steps[] = {"step_apply", "step_mcu_start", "step_mcu_data",
                               "step_end",   "step_dsp_info",  "step_dsp_data"};
  for (int k = 0; k < 6; ++k) {
    const BYTE step = static_cast<BYTE>("6789:;"[k]);
    // The end step's acknowledge raises the update-done flag.
    seeds.push_back({steps[k],
                     {false, 0, 9, step, 0},
                     LinkReply(CMD_ACK, 0, 9, step, 0, {}),
                     true,
                     step == '9',
                     0,
                     (k + 1) | 0x08});
  }
  return seeds;
}

// Every seed is answered as its kind is: data lands where its read asked,
// an acknowledge ends its write, over every way the bytes arrive.
TEST_F(ParserFuzz, EverySeedIsAnsweredOverEveryDelivery) {
  CLinkParserFuzzRun run;
  for (const ParserSeed& seed : ParserSeeds()) {
    for (int delivery = 0; delivery < 4; ++delivery) {
      SCOPED_TRACE(std::string(seed.name) + " delivery " + std::to_string(delivery));
      LinkResetGlobals();
      const LinkBytes before = LinkSnapshotImages();
      const LinkBytes input =
          CLinkParserFuzzRun::Input(seed.settings | (delivery << 3), seed.shape, {seed.request}, seed.reply);
      ASSERT_TRUE(run.Run(input.data(), input.size())) << run.Fault();
      EXPECT_EQ(run.Answered(), seed.answers ? 1 : 0);
      EXPECT_EQ(LinkSnapshotImages() != before, seed.changes);
    }
  }
}

// Seeds of fuzz_parser: one input per kind of reply (see ParserSeeds), and
// the whole start-up read's replies in one input.
TEST(ParserFuzzSeeds, WrittenWhenAsked) {
  const std::optional<std::string> folder = FuzzSeedFolder("fuzz_parser");
  if (!folder) GTEST_SKIP() << "KTV_FUZZ_SEEDS names no folder";
  for (const ParserSeed& seed : ParserSeeds()) {
    for (int delivery = 0; delivery < 4; ++delivery) {
      const LinkBytes input =
          CLinkParserFuzzRun::Input(seed.settings | (delivery << 3), seed.shape, {seed.request}, seed.reply);
      EXPECT_TRUE(WriteFuzzSeed(*folder, std::string(seed.name) + "_" + std::to_string(delivery), input));
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
