#include "model/FixedText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "model/DataDefine.h"
#include "model/IShellServices.h"

namespace {

// Code page 936 through iconv. Kept here until the platform layer offers
// the same; fields are short, so one converter per call is cheap enough.
class CGbkConverter {
public:
  CGbkConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~CGbkConverter() {
    if (Ok()) iconv_close(m_cd);
  }
  CGbkConverter(const CGbkConverter&) = delete;
  CGbkConverter& operator=(const CGbkConverter&) = delete;

  bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; an invalid sequence in lenient mode becomes
  // '?' and the converter goes on after one byte; an unfinished sequence at
  // the end is dropped.
  std::optional<std::string> Convert(const std::string& in, bool lenient) {
    if (!Ok()) return std::nullopt;
    std::string out;
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[256];
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      size_t rc = iconv(m_cd, &src, &left, &dst, &room);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (rc != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      if (!lenient) return std::nullopt;
      if (errno == EINVAL) break;
      out.push_back('?');
      ++src;
      --left;
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

private:
  iconv_t m_cd;
};

std::string GbkToUtf8(const std::string& gbk) {
  CGbkConverter conv("UTF-8", "GBK");
  return conv.Convert(gbk, true).value_or(std::string());
}

std::optional<std::string> Utf8ToGbk(const std::string& utf8) {
  CGbkConverter conv("GBK", "UTF-8");
  return conv.Convert(utf8, false);
}

bool IsTrimSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string FieldText(const BYTE* bytes, int n) {
  if (!bytes || n <= 0) return std::string();
  const char* p = reinterpret_cast<const char*>(bytes);
  size_t len = strnlen(p, static_cast<size_t>(n));
  return TrimText(GbkToUtf8(std::string(p, len)));
}

}  // namespace

std::string TrimText(const std::string& text) {
  auto first = std::find_if_not(text.begin(), text.end(), IsTrimSpace);
  auto last = std::find_if_not(text.rbegin(), text.rend(), IsTrimSpace).base();
  return first < last ? std::string(first, last) : std::string();
}

std::string BytesToString(const BYTE* bytes, int size) { return FieldText(bytes, size - 1); }

std::string BytesToStringAll(const BYTE* bytes, int n) { return FieldText(bytes, n); }

BOOL TextFitsField(const std::string& text, int size) {
  auto gbk = Utf8ToGbk(text);
  return gbk && static_cast<int>(gbk->size()) < size;
}

BOOL WriteTextField(BYTE* dest, int size, const std::string& text) {
  if (!dest || size <= 0) return FALSE;
  auto gbk = Utf8ToGbk(text);
  if (!gbk || static_cast<int>(gbk->size()) >= size) return FALSE;
  std::memset(dest, 0, static_cast<size_t>(size));
  std::memcpy(dest, gbk->data(), gbk->size());
  return TRUE;
}

void ShowCharLenError() {
  if (g_bChinese)
    ShellMessageBox(CHAR_LEN_ERROR_CN, MSGBOX_TYPE_OK, MSG_PROMPT_CN);
  else
    ShellMessageBox(CHAR_LEN_ERROR_EN, MSGBOX_TYPE_OK, MSG_PROMPT_EN);
}

BOOL StringToBytes(BYTE* dest, int size, const std::string& text) {
  if (!dest || size <= 0) return FALSE;
  if (WriteTextField(dest, size, text)) return TRUE;
  ShowCharLenError();
  return FALSE;
}

BOOL StringToField(BYTE* dest, const std::string& text, int size) { return StringToBytes(dest, size, text); }

BOOL IsNameUsed(int selfIndex, const BYTE* name, BOOL bStoredPresets, int len) {
  if (!bStoredPresets || !name || len <= 0) return FALSE;
  len = std::min(len, PRESET_NAME_SIZE);
  for (int i = 0; i < STORED_PRESET_COUNT; ++i) {
    if (i == selfIndex) continue;
    if (std::memcmp(g_Presets[i].abyName, name, static_cast<size_t>(len)) == 0) return TRUE;
  }
  return FALSE;
}

BOOL IsBlank(const std::string& text) { return TrimText(text).empty(); }
