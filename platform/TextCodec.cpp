#include "TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {
// Code page 936 as Windows has it (GBK plus the euro sign at 0x80).
constexpr const char* kGbkName = "CP936";
constexpr const char* kUtf8Name = "UTF-8";

// An iconv descriptor per thread and direction: iconv state is not shareable.
class CConverter {
public:
  CConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~CConverter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  CConverter(const CConverter&) = delete;
  CConverter& operator=(const CConverter&) = delete;

  TextConversion Convert(std::string_view input, const char* fromName, const char* toName) {
    TextConversion result;
    if (m_cd == reinterpret_cast<iconv_t>(-1)) {
      result.error = std::string("no converter from ") + fromName + " to " + toName;
      return result;
    }
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
    std::string out(input.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
      size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        size_t used = out.size() - outLeft;
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = out.size() - used;
        continue;
      }
      size_t offset = input.size() - inLeft;
      if (errno == EILSEQ)
        result.error = std::string("text is not valid ") + fromName + " or has no " + toName + " form (byte " +
                       std::to_string(offset) + ")";
      else if (errno == EINVAL)
        result.error =
            std::string("text ends inside a ") + fromName + " character (byte " + std::to_string(offset) + ")";
      else
        result.error = std::string("conversion from ") + fromName + " failed";
      return result;
    }
    out.resize(out.size() - outLeft);
    result.ok = true;
    result.text = std::move(out);
    return result;
  }

private:
  iconv_t m_cd;
};

// The system's converter may drop a character it has no form for (glibc
// skips the Unicode tag characters) and still report success: text that
// does not come back whole is refused, never stored short.
TextConversion RefusedUnlessItComesBack(TextConversion gbk, std::string_view utf8) {
  if (!gbk) return gbk;
  TextConversion back = GbkToUtf8(gbk.text);
  if (back && back.text == utf8) return gbk;
  const auto lost = std::mismatch(utf8.begin(), utf8.end(), back.text.begin(), back.text.end()).first;
  TextConversion refused;
  refused.error = "text has a character with no GBK form (byte " + std::to_string(lost - utf8.begin()) + ")";
  return refused;
}

// Bytes of the UTF-8 character `text` starts with; 1 for a byte that starts
// none, so the next byte is looked at on its own.
std::size_t Utf8CharacterLength(std::string_view text) {
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (need > text.size()) return 1;
  for (std::size_t i = 1; i < need; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return need;
}

}  // namespace

TextConversion Utf8ToGbk(std::string_view utf8) {
  thread_local CConverter converter(kGbkName, kUtf8Name);
  return RefusedUnlessItComesBack(converter.Convert(utf8, kUtf8Name, "GBK"), utf8);
}

TextConversion GbkToUtf8(std::string_view gbk) {
  thread_local CConverter converter(kUtf8Name, kGbkName);
  return converter.Convert(gbk, "GBK", kUtf8Name);
}

int GbkByteLength(std::string_view utf8) {
  TextConversion gbk = Utf8ToGbk(utf8);
  return gbk.ok ? static_cast<int>(gbk.text.size()) : -1;
}

std::string Utf8KeptInGbk(std::string_view utf8, std::size_t maxBytes) {
  std::string kept;
  std::size_t bytes = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::string_view character = utf8.substr(at, Utf8CharacterLength(utf8.substr(at)));
    at += character.size();
    const TextConversion gbk = Utf8ToGbk(character);
    if (!gbk) continue;
    if (gbk.text.size() > maxBytes - bytes) break;
    bytes += gbk.text.size();
    kept += character;
  }
  return kept;
}
