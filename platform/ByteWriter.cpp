/*
 * Appends little-endian fields to a growing buffer in the layout CByteReader reads back; a text is
 * written as a 32-bit length followed by its bytes.
 */
#include "platform/ByteWriter.h"

namespace {

template <typename T>
void PutLittle(std::vector<std::uint8_t>& out, T value) {
  // Byte i holds bits 8*i upward, so 513 is written as 01 02 00 00.
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void CByteWriter::Bytes(const std::uint8_t* data, std::size_t size) {
  // Skipped when empty, so a null pointer with size zero is never used.
  if (size != 0) m_bytes.insert(m_bytes.end(), data, data + size);
}

void CByteWriter::U32(std::uint32_t value) { PutLittle(m_bytes, value); }

void CByteWriter::U64(std::uint64_t value) { PutLittle(m_bytes, value); }

void CByteWriter::Text(const std::string& text) {
  Count(text.size());
  Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
