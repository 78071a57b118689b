// Text conversion between the UI's UTF-8 and the device's code page 936
// (GBK), in which names inside device images and preset files are stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct TextConversion {
  bool ok = false;
  std::string text;   // the converted bytes when ok
  std::string error;  // why not, when !ok
  explicit operator bool() const { return ok; }
};

// Fails (never throws) on input that is not valid in its encoding, or on a
// character GBK cannot hold: nothing is dropped, so text that Utf8ToGbk
// accepts comes back from GbkToUtf8 as it was.
TextConversion Utf8ToGbk(std::string_view utf8);
TextConversion GbkToUtf8(std::string_view gbk);

// Bytes `utf8` takes once converted to GBK; -1 when it cannot be converted.
int GbkByteLength(std::string_view utf8);

// The characters of `utf8` that GBK has a form for, in order, while they fit
// in `maxBytes` GBK bytes together: a character without a form (or a byte
// that starts no UTF-8 character) is left out, and the text ends before the
// first character that would not fit whole, so no GBK character is ever cut
// in half. Returns UTF-8, which Utf8ToGbk carries whole.
std::string Utf8KeptInGbk(std::string_view utf8, std::size_t maxBytes);
