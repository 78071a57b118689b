// Fields read in order from a byte buffer, least significant byte first
// (what CByteWriter writes). Every read is checked against the bytes left:
// a read that does not fit fails, the first failure is kept with the offset
// it happened at, and every read after it fails too. Nothing is copied or
// reserved for a length or a count before it is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CByteReader {
public:
  CByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  // Records `what` (with the offset) as the reason, unless one is kept
  // already; always false.
  bool Fail(const std::string& what);
  const std::string& Error() const { return m_error; }
  std::size_t Left() const { return m_size - m_pos; }
  bool AtEnd() const { return m_pos == m_size; }

  bool Bytes(std::uint8_t* out, std::size_t count);
  // The next `count` bytes where they lie.
  bool Take(std::size_t count, const std::uint8_t** at);
  bool U8(std::uint8_t* value) { return Bytes(value, 1); }
  bool U32(std::uint32_t* value);
  bool U64(std::uint64_t* value);
  bool I32(int* value);
  // A count of records of at least `recordBytes` each, all of which must
  // fit in what is left.
  bool Count(std::size_t recordBytes, std::uint32_t* count);
  // A text: its length in 32 bits, then its bytes.
  bool Text(std::string* text);

private:
  template <typename T>
  bool Little(T* value);

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  std::string m_error;
};
