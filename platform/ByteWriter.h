// Fields appended to a byte buffer, least significant byte first: the
// layout of the program's own binary files (the kept image pack, the
// compiled resource script).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CByteWriter {
public:
  void Bytes(const std::uint8_t* data, std::size_t size);
  void U8(std::uint8_t value) { m_bytes.push_back(value); }
  void U32(std::uint32_t value);
  void U64(std::uint64_t value);
  void I32(int value) { U32(static_cast<std::uint32_t>(value)); }
  // A count, in 32 bits.
  void Count(std::size_t count) { U32(static_cast<std::uint32_t>(count)); }
  // A text: its length in 32 bits, then its bytes.
  void Text(const std::string& text);

  // What was written so far.
  const std::vector<std::uint8_t>& Written() const { return m_bytes; }
  std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
  std::vector<std::uint8_t> m_bytes;
};
