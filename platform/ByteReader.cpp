/*
 * Reads little-endian fields in order from a borrowed buffer by advancing one position; every read
 * goes through Take, which checks the bytes left and refuses all reads once Fail has kept a first
 * error.
 */
#include "platform/ByteReader.h"

#include <cstring>

bool CByteReader::Fail(const std::string& what) {
  // Only the first failure is kept, with the offset reached before the failing read, so later
  // failures cannot hide its cause.
  if (m_error.empty()) m_error = what + " (at byte " + std::to_string(m_pos) + ")";
  return false;
}

bool CByteReader::Take(std::size_t count, const std::uint8_t** at) {
  if (!m_error.empty()) return false;
  // A short read fails without moving the position.
  if (count > Left()) return Fail("cut short");
  *at = m_data ? m_data + m_pos : nullptr;
  m_pos += count;
  return true;
}

bool CByteReader::Bytes(std::uint8_t* out, std::size_t count) {
  const std::uint8_t* at = nullptr;
  if (!Take(count, &at)) return false;
  if (count != 0) std::memcpy(out, at, count);
  return true;
}

template <typename T>
bool CByteReader::Little(T* value) {
  const std::uint8_t* at = nullptr;
  if (!Take(sizeof(T), &at)) return false;
  T read = 0;
  // Byte i lands at bits 8*i, so the bytes 01 02 00 00 read as 513.
  for (std::size_t i = 0; i < sizeof(T); ++i) read |= static_cast<T>(at[i]) << (8 * i);
  *value = read;
  return true;
}

bool CByteReader::U32(std::uint32_t* value) { return Little(value); }

bool CByteReader::U64(std::uint64_t* value) { return Little(value); }

bool CByteReader::I32(int* value) {
  std::uint32_t read = 0;
  if (!U32(&read)) return false;
  *value = static_cast<int>(read);
  return true;
}

bool CByteReader::Count(std::size_t recordBytes, std::uint32_t* count) {
  if (!U32(count)) return false;
  // Dividing rather than multiplying cannot overflow: with 8-byte records and 20 bytes left, at
  // most 2 fit, and a count of 3 fails.
  if (*count > Left() / recordBytes) {
    return Fail("a count of " + std::to_string(*count) + " that the bytes left cannot hold");
  }
  return true;
}

bool CByteReader::Text(std::string* text) {
  std::uint32_t length = 0;
  if (!U32(&length)) return false;
  if (length > Left()) return Fail("a text longer than the bytes left");
  const std::uint8_t* at = nullptr;
  // This Take cannot fail, since the length was checked against the bytes left just above.
  Take(length, &at);
  text->assign(reinterpret_cast<const char*>(at), length);
  return true;
}
