// libFuzzer target: arbitrary bytes through both directions of the GBK codec.
// Whatever converts must convert back to the same bytes: text the codec
// accepts is carried whole, never with a character dropped; the part kept
// for a byte budget is carried whole and keeps to the budget.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TextConversion utf8 = GbkToUtf8(bytes);
  if (utf8.ok) {
    TextConversion back = Utf8ToGbk(utf8.text);
    if (!back.ok || back.text != bytes) std::abort();
  }
  TextConversion gbk = Utf8ToGbk(bytes);
  if (gbk.ok) {
    TextConversion back = GbkToUtf8(gbk.text);
    if (!back.ok || back.text != bytes) std::abort();
    if (GbkByteLength(bytes) != static_cast<int>(gbk.text.size())) std::abort();
  } else if (GbkByteLength(bytes) != -1) {
    std::abort();
  }
  const std::size_t budget = size == 0 ? 0 : data[0] % 20;
  TextConversion kept = Utf8ToGbk(Utf8KeptInGbk(bytes, budget));
  if (!kept.ok || kept.text.size() > budget) std::abort();
  return 0;
}
