// The little-endian byte layout of the program's own binary files: what the
// writer writes reads back, and a reader never reads past its bytes.
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

namespace KTV_SUITE_ID {

TEST(ByteReader, WhatTheWriterWritesReadsBackLeastSignificantByteFirst) {
  CByteWriter out;
  out.U8(7);
  out.U32(0x01020304u);
  out.I32(-2);
  out.U64(0x1122334455667788ull);
  out.Text("name");
  out.Count(2);
  const std::vector<std::uint8_t> bytes = out.Take();
  ASSERT_EQ(bytes.size(), 1u + 4 + 4 + 8 + 4 + 4 + 4);
  EXPECT_EQ(bytes[1], 0x04);  // the least significant byte first
  EXPECT_EQ(bytes[4], 0x01);

  CByteReader in(bytes.data(), bytes.size());
  std::uint8_t u8 = 0;
  std::uint32_t u32 = 0, count = 0;
  int i32 = 0;
  std::uint64_t u64 = 0;
  std::string text;
  ASSERT_TRUE(in.U8(&u8) && in.U32(&u32) && in.I32(&i32) && in.U64(&u64) && in.Text(&text));
  EXPECT_EQ(u8, 7);
  EXPECT_EQ(u32, 0x01020304u);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(u64, 0x1122334455667788ull);
  EXPECT_EQ(text, "name");
  ASSERT_TRUE(in.U32(&count));
  EXPECT_EQ(count, 2u);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_TRUE(in.Error().empty());
}

// The first failure is kept with its offset, and nothing reads after it.
TEST(ByteReader, AReadPastTheEndFailsAndEveryReadAfterItToo) {
  CByteWriter out;
  out.U32(5);      // a text of 5 bytes...
  out.U8('a');     // ...of which 1 is there
  out.U32(99999);  // a count of records
  const std::vector<std::uint8_t> bytes = out.Take();

  CByteReader text(bytes.data(), 5);
  std::string read;
  EXPECT_FALSE(text.Text(&read));
  EXPECT_EQ(text.Error(), "a text longer than the bytes left (at byte 4)");
  std::uint8_t byte = 0;
  EXPECT_FALSE(text.U8(&byte)) << "a read after a failure";
  EXPECT_EQ(text.Error(), "a text longer than the bytes left (at byte 4)");

  CByteReader count(bytes.data() + 5, 4);
  std::uint32_t n = 0;
  EXPECT_FALSE(count.Count(1, &n));
  EXPECT_NE(count.Error().find("99999"), std::string::npos) << count.Error();

  CByteReader empty(nullptr, 0);
  const std::uint8_t* at = nullptr;
  EXPECT_TRUE(empty.Take(0, &at));
  EXPECT_FALSE(empty.U32(&n));
  EXPECT_EQ(empty.Error(), "cut short (at byte 0)");
}

}  // namespace KTV_SUITE_ID
